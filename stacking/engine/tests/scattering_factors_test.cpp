// The scattering-factor file: the generated data.sfc against cctbx's it1992 rows, reading back every
// type it holds, the legal-type listing, the field rules and the reader's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "peer_values.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
// Generates the scattering-factor file in memory and feeds it back to the reader, comparing the
// results with reference rows, neutron lengths and a golden listing. Most cases name the wanted
// atom types through with_types(), call Read_Scatt_Factor_File and inspect the per-type arrays,
// which count from 1. Passing a stream tests the parsing alone; leaving it out makes the reader
// open sfc_path, which the file-level failures need. The remaining tests cover single fields, the
// reciprocal constants, the banner and the search for the data file.
std::string generated() {
    std::ostringstream o;
    Write_Data_Sfc(o);
    return o.str();
}

// The caller deletes the folder through the returned path's parent_path(). The unnamed stream
// closes at the end of its statement, so the text is fully written before the path is returned.
std::filesystem::path temp_file(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / ("stacking_sfc_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    std::ofstream(p) << text;
    return p;
}

// A one-definition model whose atoms carry the given labels.
void with_types(Fixture& f, std::initializer_list<const char*> labels) {
    f.s.def(1).atoms.clear();
    for (const char* l : labels) f.s.def(1).atoms.push_back(Layer_Atom{l, {0, 0, 0}, 0, 1});
}

// The type fills exactly four columns, padded with blanks or cut, so the numbers in rest begin in
// the fifth column.
std::string data_line(const std::string& type, const std::string& rest) {
    std::string t = type;
    t.resize(4, ' ');
    return t + rest + "\n";
}
} // namespace

TEST(Data_Sfc, SampleRowsEqualCctbxIt1992AndNeutronLengths) {
    const std::string text = generated();
    std::istringstream in(text);
    std::string line;
    // Comment lines first; the first data line is "H   ".
    std::getline(in, line);
    EXPECT_EQ(line[0], '!');
    while (line[0] == '!') std::getline(in, line);
    EXPECT_EQ(line.substr(0, 4), "H   ");
    for (const auto& row : peer::it1992_rows) {
        // The library's O2- row is another fit (two Gaussians), not it1992's: not compared.
        if (std::string(row.type) == "O2- ") continue;
        Fixture f(1);
        with_types(f, {row.type});
        // Reading uses up a stream, so each type gets a new one over the same text.
        std::istringstream again(text);
        ASSERT_TRUE(Read_Scatt_Factor_File(f.s, again)) << row.type << f.text();
        // With one type per model its coefficients are in slot 1, nine of them in the order of the
        // reference row.
        for (std::size_t q = 0; q < 9; ++q) EXPECT_NEAR(f.s.x_sf(1)[q], row.coeff[q], 1e-4) << row.type << q;
    }
    const std::pair<const char*, double> neutron_b[] = {{"H", -0.3739}, {"C", 0.6646}, {"O", 0.5803}};
    for (auto [type, b] : neutron_b) {
        Fixture f(1);
        f.s.radiation = neutron;
        with_types(f, {type});
        std::istringstream again(text);
        ASSERT_TRUE(Read_Scatt_Factor_File(f.s, again));
        EXPECT_NEAR(f.s.n_sf(1), b, 1e-4) << type;
    }
}

TEST(Data_Sfc, EveryTypeReadsBackAndTheListingMatchesItsGolden) {
    const std::string text = generated();
    std::istringstream in(text);
    std::string line;
    int types = 0;
    while (std::getline(in, line)) {
        if (line[0] == '!') continue;
        Fixture f(1);
        f.s.radiation = electron;
        // The first four columns are used as the label just as they stand, trailing blanks
        // included, so padded labels must match too.
        with_types(f, {line.substr(0, 4).c_str()});
        std::istringstream again(text);
        ASSERT_TRUE(Read_Scatt_Factor_File(f.s, again)) << line;
        EXPECT_GT(f.s.e_z(1), 0) << line;
        ++types;
    }
    // Guards against a pass in which the loop met few data lines or none.
    EXPECT_GT(types, 200);
    // The listing of a missing type, compared with its golden file.
    const auto path = temp_file("data.sfc", text);
    Fixture f(1);
    f.s.sfc_path = path.string();
    with_types(f, {"Xx"});
    ASSERT_FALSE(Read_Scatt_Factor_File(f.s));
    const std::string out = f.text();
    std::ifstream g(std::string(TESSERA_TEST_DATA) + "/legal_types.txt");
    std::stringstream golden;
    golden << g.rdbuf();
    // The message before this heading names the temporary file, whose folder changes with the
    // process id, so only the text from here on can be compared.
    const std::string listing = out.substr(out.find(" Legal atom types are: "));
    // The golden file was read before this point, so an updating run still compares with the old
    // content; a changed listing passes from the next run on.
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(std::string(TESSERA_TEST_DATA) + "/legal_types.txt") << listing;
    EXPECT_EQ(listing, golden.str());
    std::filesystem::remove_all(path.parent_path());
}

TEST(Read_Sfc_Field, PointsImpliedDecimalsAndBlanks) {
    struct Case { const char* field; bool ok; double value; };
    // Without a decimal point the last six digits are decimals: 2310000 is 2.31. Blanks between
    // digits are skipped, so "1 2 3" is 123, or 0.000123, and an all-blank field is 0.
    const Case cases[] = {{"   2.310000", true, 2.31}, {"    2310000", true, 2.31}, {"           ", true, 0.0},
                          {" -0.3739   ", true, -0.3739}, {"  1 2 3    ", true, 0.000123}, {"  1.5E-2   ", true, 0.015},
                          {"   abc     ", false, 0.0}, {"  1.2.3    ", false, 0.0}, {"   -       ", false, 0.0},
                          {"  1.0E     ", false, 0.0}};
    for (const Case& c : cases) {
        // Starting from -1 shows that a blank field really stores 0 and does not just leave the
        // variable alone.
        double v = -1;
        EXPECT_EQ(Read_Sfc_Field(c.field, v), c.ok) << c.field;
        // After a refused field only the return value is checked; v carries no promise.
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.field;
        }
    }
}

TEST(Read_Scatt_Factor_File, CaseFirstLineOnlyAndReadingStopsWhenAllFound) {
    const std::string rest1 = "    1.00000    2.00000    3.00000    4.00000    5.00000    6.00000    7.00000    8.00000    9.00000    0.50000  6";
    const std::string rest2 = "    9.00000    9.00000    9.00000    9.00000    9.00000    9.00000    9.00000    9.00000    9.00000    0.90000  9";
    // The two iron rows differ in every coefficient, so the first one tells which row was taken:
    // 1.0 from "fe", 9.0 from "FE". The last line has no numbers and follows after the wanted type
    // has been found.
    std::string text = "! comment\n" + data_line("H", rest1) + data_line("fe", rest1) + data_line("FE", rest2) + "garbage line\n";
    Fixture f(1);
    with_types(f, {"Fe"});
    std::istringstream in(text);
    ASSERT_TRUE(Read_Scatt_Factor_File(f.s, in));
    EXPECT_EQ(f.s.x_sf(1)[0], 1.0); // lower case in the file matches, the first line wins
    // The stored name is in upper case and padded to four characters, whatever the spelling in the
    // model.
    EXPECT_EQ(f.s.atom_types(1), "FE  ");
    // A model without atoms reads nothing and is true.
    Fixture none(1);
    none.s.def(1).atoms.clear();
    std::istringstream in2(text);
    EXPECT_TRUE(Read_Scatt_Factor_File(none.s, in2));
}

TEST(Read_Scatt_Factor_File, FailuresNameTheLineOrTheTypes) {
    const std::string bad = "    1.00000    x.00000    3.00000    4.00000    5.00000    6.00000    7.00000    8.00000    9.00000    0.50000  6";
    Fixture f(1);
    f.s.sfc_path = "my data.sfc";
    with_types(f, {"C"});
    std::istringstream in("! c\nH   \n" + data_line("C", bad));
    EXPECT_FALSE(Read_Scatt_Factor_File(f.s, in));
    EXPECT_NE(f.text().find(" => ERROR reading scattering factor data. (file my, line 3)"), std::string::npos);
    // 21 types: the type-limit messages.
    Fixture m(1);
    m.s.def(1).atoms.clear();
    // The labels T0 to T20 are all different, one more than the 20 types allowed.
    for (int i = 0; i < 21; ++i) m.s.def(1).atoms.push_back(Layer_Atom{"T" + std::to_string(i), {0, 0, 0}, 0, 1});
    std::istringstream in3("");
    EXPECT_FALSE(Read_Scatt_Factor_File(m.s, in3));
    const std::string t = m.text();
    EXPECT_NE(t.find(" => There are too many types of atoms in layer  1\n => Atoms recorded so far are:\n       Atom type  1   T0  \n"), std::string::npos) << t;
    EXPECT_NE(t.find(" => Maximum number of types allowed is 20\n"), std::string::npos);
    // Two missing types: two messages, each followed by the listing (here of a file without "H   ": nothing).
    const auto path = temp_file("nolist.sfc", "! only comments\n");
    Fixture two(1);
    two.s.sfc_path = path.string();
    with_types(two, {"Q1", "Q2"});
    EXPECT_FALSE(Read_Scatt_Factor_File(two.s));
    const std::string u = two.text();
    EXPECT_NE(u.find(" => ERROR: Data for atom 'Q1  ' NOT FOUND IN FILE '"), std::string::npos);
    EXPECT_NE(u.find(" => ERROR: Data for atom 'Q2  ' NOT FOUND IN FILE '"), std::string::npos);
    const auto first = u.find(" Legal atom types are: \n");
    ASSERT_NE(first, std::string::npos); // listed twice, with nothing in it
    // Searching from first + 1 finds a second heading, which shows that the listing is repeated
    // for each missing type.
    EXPECT_NE(u.find(" Legal atom types are: \n", first + 1), std::string::npos);
    // No quoted entry may follow either heading, as the file holds comments only.
    EXPECT_EQ(u.find("\n  '"), std::string::npos);
    std::filesystem::remove_all(path.parent_path());
    Fixture missing(1);
    missing.s.sfc_path = "/nonexistent/data.sfc";
    EXPECT_FALSE(Read_Scatt_Factor_File(missing.s));
    EXPECT_EQ(missing.text(), " => Scattering factor file not found: /nonexistent/data.sfc\n");
    // A named pipe or a folder in its place is refused at once, named (a pipe would hold the run for ever).
    const auto scratch = std::filesystem::temp_directory_path() / ("sfc_kinds_" + std::to_string(::getpid()));
    // Here data.sfc is itself a folder. The call also creates scratch, which the pipe below needs.
    std::filesystem::create_directories(scratch / "folder" / "data.sfc");
    const std::string pipe = (scratch / "data.sfc").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string at : {pipe, (scratch / "folder" / "data.sfc").string()}) {
        Fixture f(1);
        f.s.sfc_path = at;
        EXPECT_FALSE(Read_Scatt_Factor_File(f.s));
        EXPECT_EQ(f.text(), " => Scattering factor file not read: The file " + at + " is " +
                                (at == pipe ? "a named pipe" : "a folder") + ", not a regular file\n");
    }
    std::filesystem::remove_all(scratch);
}

TEST(Set_Recip_Constants, OrthogonalAndHexagonalCells) {
    Fixture f;
    f.s.cell_a = 2;
    f.s.cell_b = 4;
    f.s.cell_c = 5;
    f.s.cell_gamma = 3.141592653589793 / 2;
    Set_Recip_Constants(f.s);
    // For axes at right angles the constants are plain inverse squares: 1 / 2² = 0.25, 1 / 4² = 1
    // / 16 and 1 / 5² = 1 / 25. ab0 is the root of the first two multiplied, 0.125.
    EXPECT_NEAR(f.s.a0, 0.25, 1e-15);
    EXPECT_NEAR(f.s.b0, 1.0 / 16, 1e-15);
    EXPECT_NEAR(f.s.c0, 1.0 / 25, 1e-15);
    // The cosine of the rounded right angle is about 6e-17, not 0, hence a tolerance and not an
    // exact comparison.
    EXPECT_NEAR(f.s.d0, 0.0, 1e-16);
    EXPECT_NEAR(f.s.ab0, std::sqrt(0.25 / 16), 1e-15);
}

TEST(Write_Lamellor_Banner, LineLayoutNamesNoPerson) {
    std::ostringstream o;
    Write_Lamellor_Banner(o);
    std::istringstream in(o.str());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (n <= 21) EXPECT_EQ(line.size(), n == 20 ? 56u : 55u) << n;
        else EXPECT_TRUE(line.empty());
    }
    EXPECT_EQ(n, 23);
    EXPECT_NE(o.str().find("Lamellor"), std::string::npos);
}

// The install layout of the build tree holds the generated file; CORVALIN names it, and an unset or
// blank CORVALIN falls back to the per-user folder, then the current directory.
TEST(Locate_Scatt_Factor_File, CorvalinFirstThenHomeThenHere) {
    const char* old = std::getenv("CORVALIN");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("CORVALIN", STACKING_INSTALL_LAYOUT, 1);
    const std::string p = Locate_Scatt_Factor_File();
    EXPECT_EQ(p, std::string(STACKING_INSTALL_LAYOUT) + "/data.sfc");
    Fixture f(1);
    f.s.sfc_path = p;
    with_types(f, {"Fe3+"});
    EXPECT_TRUE(Read_Scatt_Factor_File(f.s)) << f.text();
    setenv("CORVALIN", "  ", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string q = Locate_Scatt_Factor_File();
    // Which of the two comes back depends on the machine running the test, so both are accepted.
    EXPECT_TRUE(q == "data.sfc" || q == home + "/.zevra/data.sfc") << q;
    // A variable that was set but empty is put back as empty, and one that was not set is removed,
    // so later tests see the environment they started with.
    if (old) setenv("CORVALIN", saved.c_str(), 1);
    else unsetenv("CORVALIN");
}
