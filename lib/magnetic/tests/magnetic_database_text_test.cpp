// Reading the magnetic data base from synthetic text files: the layout, the list-directed forms,
// the reader's messages and the failures of damaged files.
#include <gtest/gtest.h>

#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Database;

namespace {

// Frees the global tables around each test, so the allocated and loaded flags start out false.
// message() trims the text, so the expected strings need no padding.
class MagDbText : public ::testing::Test {
protected:
    void SetUp() override { Free_Magnetic_Database(); }
    void TearDown() override { Free_Magnetic_Database(); }
    static std::string message() { return Err_Mag_Db_Mess.trimmed(); }
};

TEST_F(MagDbText, LoadsEveryBlockOfASyntheticFile) {
    Synthetic_Db::Install_Dir dir("load");
    dir.write(Synthetic_Db::standard_file());
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db) << message();
    EXPECT_TRUE(Mag_Db_Allocated);
    EXPECT_TRUE(Mag_Db_Loaded);
    const auto& db = Magnetic_Database;
    // Fatal, because the checks below index up to 1650. Group n is at index n - 1 throughout.
    ASSERT_EQ(db.Groups.size(), 1651u);

    // Point operators: row order.
    EXPECT_EQ(db.Nonhex_Op_Label[1].trimmed(), "2x");
    EXPECT_EQ(db.Nonhex_Op_Xyz[4].trimmed(), "y,z,x");
    // Each row holds the coefficients of one coordinate: y, z, x gives 0 1 0, then 0 0 1, then 1 0
    // 0.
    EXPECT_EQ(db.Nonhex_Op_Rot[4], (Rot3{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}));
    EXPECT_EQ(db.Hex_Op_Rot[1], (Rot3{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
    EXPECT_EQ(db.Hex_Op_Label[23].trimmed(), "H24");

    const auto& last = db.Groups[1650];
    EXPECT_EQ(last.Bns_Number[0], 1651);
    EXPECT_EQ(last.Bns_Symbol.trimmed(), "P1651");

    const auto& grey = db.Groups[4];
    EXPECT_EQ(grey.Bns_Number_Text.trimmed(), "2.5");
    EXPECT_EQ(grey.Bns_Symbol.trimmed(), "P-11'");
    EXPECT_EQ(grey.Og_Number, (std::array<int, 3>{2, 2, 5}));
    EXPECT_EQ(grey.Mag_Type, 2);
    ASSERT_EQ(grey.Op_Count, 4);
    // Point operator 25 is the inversion; with time -1 it is the inversion combined with time
    // reversal, the fourth operator of this grey group.
    EXPECT_EQ(grey.Bns.Op_Point[3], 25);
    EXPECT_EQ(grey.Bns.Op_Time[3], -1);
    EXPECT_EQ(grey.Wyck_Site_Count, 2);
    EXPECT_EQ(grey.Wyck_Letter[0], 'b');
    EXPECT_EQ(grey.Wyck_Mult[1], 1);
    // Indices are site, then position. The translation is kept as integers over one common
    // denominator: (1,1,1) over 2 is the point 1/2,1/2,1/2.
    EXPECT_EQ(grey.Bns.Wyck_Trans[1][0], (Vec3i{1, 1, 1}));
    EXPECT_EQ(grey.Bns.Wyck_Den[1][0], 2);
    EXPECT_EQ(grey.Bns.Wyck_Rot[0][1], TSML_Symmetry::Inversion_Rotation);

    const auto& c = db.Groups[11];
    ASSERT_EQ(c.Op_Count, 4);
    EXPECT_EQ(c.Bns.Op_Point, (std::vector<int>{1, 3, 25, 28}));
    EXPECT_EQ(c.Bns.Latt_Count, 4);
    // With its denominator 2 this is the centring vector (1/2,1/2,0), fourth in the list.
    EXPECT_EQ(c.Bns.Latt_Vec[3], (Vec3i{1, 1, 0}));
    EXPECT_EQ(c.Bns.Latt_Den[3], 2);
    EXPECT_EQ(c.Wyck_Letter[0], 'j');
    EXPECT_EQ(c.Bns.Wyck_Mag[0][3], TSML_Symmetry::Inversion_Rotation);

    const auto& e = db.Groups[19];
    EXPECT_EQ(e.Mag_Type, 3);
    // A count of zero means that no entries follow it in the file. Reading one anyway would take
    // values from group 21, which is why that block is checked below.
    EXPECT_EQ(e.Op_Count, 0);
    EXPECT_EQ(e.Bns.Latt_Count, 0);
    EXPECT_EQ(e.Wyck_Site_Count, 0);
    EXPECT_EQ(db.Groups[20].Bns_Number[0], 21); // the block after the empty steps

    const auto& t4 = db.Groups[99];
    EXPECT_EQ(t4.Mag_Type, 4);
    EXPECT_EQ(t4.Og_Bns_Rot, (Rot3{{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}})); // column order in the file
    // Over the denominator 2 the origin is (1/2,0,1/2).
    EXPECT_EQ(t4.Og_Bns_Origin, (Vec3i{1, 0, 1}));
    EXPECT_EQ(t4.Og_Bns_Origin_Den, 2);
    EXPECT_EQ(t4.Op_Count, 3);
    EXPECT_EQ(t4.Bns.Op_Point[1], 14);
    EXPECT_EQ(t4.Og.Op_Trans[1], (Vec3i{0, 0, 1}));
    // The BNS and OG settings keep separate lattice counts, 3 and 4 here, while the operator count
    // is shared by both.
    EXPECT_EQ(t4.Bns.Latt_Count, 3);
    EXPECT_EQ(t4.Og.Latt_Count, 4);
    EXPECT_EQ(t4.Wyck_Pos_Count[0], 3);
    // Multiplicity and position count are separate values: 6 and 3 for this site.
    EXPECT_EQ(t4.Wyck_Mult[0], 6);
    EXPECT_EQ(t4.Og.Wyck_Rot[0][1], (Rot3{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
    EXPECT_EQ(t4.Bns.Wyck_Rot[0][2], t4.Og.Wyck_Rot[0][2]);

    // More operators and positions in the OG block: its counts are kept and the BNS entries beyond
    // the BNS block exist, as neutral entries (identity, denominator 1), never undefined ones.
    const auto& mm = db.Groups[100];
    EXPECT_EQ(mm.Op_Count, 3);
    EXPECT_EQ(mm.Og.Op_Point[2], 4);
    // The vectors are as long as the shared count of 3, so a loop up to Op_Count stays inside the
    // BNS entries as well.
    ASSERT_EQ(mm.Bns.Op_Point.size(), 3u);
    EXPECT_EQ(mm.Bns.Op_Point[2], 1);
    EXPECT_EQ(mm.Bns.Op_Trans_Den[2], 1);
    EXPECT_EQ(mm.Wyck_Pos_Count[0], 3);
    ASSERT_EQ(mm.Bns.Wyck_Den[0].size(), 3u);
    EXPECT_EQ(mm.Bns.Wyck_Den[0][2], 1);
}

TEST_F(MagDbText, ListDirectedFormsReadTheSameValues) {
    Synthetic_Db::Install_Dir dir("forms");
    // Group 7 in four spellings: one line per step, commas and a null value kept from the last read,
    // a step split over lines, and a slash that leaves the rest of a step unchanged.
    const std::string plain = "7 1 \"7.1\" \"Pc\" 7 1 7 \"7.1.7\" \"Pc\"\n1\n2\n1 0 0 0 1 1 27 0 0 1 2 1\n3\n"
                              "1 0 0 1 0 1 0 1 0 0 1 1\n1\n2 2 \"a\"\n"
                              "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
                              "0 0 1 2 1 0 0 0 1 0 0 0 -1 -1 0 0 0 -1 0 0 0 1\n";
    // The block reads as header, type 1, two operators, three lattice vectors and one site with
    // two positions. An operator is point number, translation, denominator and time, so 27 0 0 1 2
    // 1 is operator 27 with (0,0,1/2) and time 1. A position has 22 values: translation 3,
    // denominator 1, rotation 9, moment matrix 9. In the second spelling 3*0 stands for three
    // zeros, the translation.
    const std::string variants[] = {
        plain,
        "7,1,'7.1','Pc',7,1,7,'7.1.7','Pc'\n1\n2\n1,0,0,0,1,1,27,0,0,1,2,1\n3\n"
        "1,0,0,1,0,1,0,1,0,0,1,1\n1\n2,2,a\n"
        "3*0,1,1,0,0,0,1,0,0,0,1,1,0,0,0,1,0,0,0,1\n"
        "0 0 1 2 1 0 0 0 1 0 0 0 -1 -1 0 0 0 -1 0 0 0 1\n",
        "7 1\n \"7.1\"\n\"Pc\" 7 1 7 \"7.1.7\" \"Pc\"\n1\n2\n1 0 0 0 1 1\n27 0 0\n1 2 1\n3\n"
        "1 0 0 1\n0 1 0 1\n0 0 1 1\n1\n2 2 \"a\"\n"
        "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
        "0 0 1 2 1 0 0 0 1 0 0 0 -1 -1 0 0 0 -1 0 0 0 1\n",
        "7 1 \"7.1\" \"Pc\" 7 1 7 \"7.1.7\" \"Pc\"\n1\n2\n1 0 0 0 1 1 27 0 0 1 2 1\n3\n"
        "1 0 0 1 0 1 0 1 0 0 1 1\n1\n2 2 \"a\"\n"
        "0 0 0 1 1 0 0 0 1 0 0 0 1 / the moment matrix is not read\n"
        "0 0 1 2 1 0 0 0 1 0 0 0 -1 -1 0 0 0 -1 0 0 0 1\n",
    };
    // A copy and not a reference into the tables, because each later read overwrites group 7.
    Mag_Db_Group reference;
    for (int v = 0; v < 4; ++v) {
        dir.write(Synthetic_Db::file_text([&](int g) { return g == 7 ? variants[v] : std::string(); }));
        Read_Magnetic_Database();
        ASSERT_FALSE(Err_Mag_Db) << "variant " << v << ": " << message();
        const Mag_Db_Group& g = Magnetic_Database.Groups[6];
        // The plain spelling is checked against literal values first; the others are then compared
        // with what it gave.
        if (v == 0) {
            reference = g;
            EXPECT_EQ(g.Bns.Op_Trans[1], (Vec3i{0, 0, 1}));
            EXPECT_EQ(g.Bns.Wyck_Mag[0][1], (Rot3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
            continue;
        }
        EXPECT_EQ(g.Bns_Symbol.str(), reference.Bns_Symbol.str()) << v;
        EXPECT_EQ(g.Bns.Op_Point, reference.Bns.Op_Point) << v;
        EXPECT_EQ(g.Bns.Op_Trans, reference.Bns.Op_Trans) << v;
        EXPECT_EQ(g.Bns.Latt_Vec, reference.Bns.Latt_Vec) << v;
        // The letter is quoted in three spellings and bare in the second; all give the same
        // character.
        EXPECT_EQ(g.Wyck_Letter[0], 'a') << v;
        EXPECT_EQ(g.Bns.Wyck_Trans, reference.Bns.Wyck_Trans) << v;
        EXPECT_EQ(g.Bns.Wyck_Rot, reference.Bns.Wyck_Rot) << v;
        // The last spelling stops after 13 of the 22 values of position 1, so its moment matrix
        // differs on purpose and is checked after the loop.
        if (v != 3) {
            EXPECT_EQ(g.Bns.Wyck_Mag, reference.Bns.Wyck_Mag) << v;
        }
    }
    // The slash left the moment matrix of position 1 as the fresh slot had it.
    EXPECT_EQ(Magnetic_Database.Groups[6].Bns.Wyck_Mag[0][0], Rot3{});
}

TEST_F(MagDbText, EnvironmentAndOpeningMessages) {
    Synthetic_Db::Install_Dir dir("env");
    ::unsetenv("CORVALIN");
    const Synthetic_Db::Home_Dir no_home({}); // with HOME, $HOME/.zevra would be the install folder
    Read_Magnetic_Database();
    ASSERT_TRUE(Err_Mag_Db);
    // The line ends inside the message are CR LF pairs, and they are part of the compared text.
    const std::string expected = " => The CORVALIN environment variable is not defined! \r\n"
                                 "    This is needed for localizing the data base: magnetic_data.txt\r\n"
                                 "    that should be within the %CORVALIN%/Docs directory";
    EXPECT_EQ(expected.size(), 179u);
    EXPECT_EQ(message(), expected);
    EXPECT_FALSE(Mag_Db_Allocated); // failures before opening leave the tables alone

    ::setenv("CORVALIN", "   ", 1);
    // A value of blanks alone counts as not defined and gives the same message.
    Read_Magnetic_Database();
    EXPECT_TRUE(Err_Mag_Db);
    EXPECT_EQ(message(), expected);

    const std::string root = dir.root().string();
    // A slash or backslash at the end of the value is used as the separator, and a slash is added
    // when there is neither. The separator before the file name is a slash in each case.
    const struct {
        std::string value, path;
    } cases[] = {
        {root, root + "/Docs/magnetic_data.txt"},            // the file is missing
        {root + "/", root + "/Docs/magnetic_data.txt"},       // no second separator
        {root + "\\", root + "\\Docs/magnetic_data.txt"},
    };
    for (const auto& c : cases) {
        ::setenv("CORVALIN", c.value.c_str(), 1);
        Read_Magnetic_Database();
        EXPECT_TRUE(Err_Mag_Db);
        EXPECT_EQ(message(), "     Error opening the data base: " + c.path);
        // The file is opened before the tables are allocated, so a failed opening leaves them
        // unallocated.
        EXPECT_FALSE(Mag_Db_Allocated);
    }
}

// Without CORVALIN the data base is read from $HOME/.zevra/Docs, where the generator writes it.
TEST_F(MagDbText, HomeZevraWhenCorvalinIsUnset) {
    Synthetic_Db::Install_Dir dir("home");
    const std::filesystem::path home = dir.root() / "home";
    std::filesystem::create_directories(home / ".zevra" / "Docs");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before it is read.
    std::ofstream(home / ".zevra" / "Docs" / "magnetic_data.txt", std::ios::binary) << Synthetic_Db::standard_file();
    ::unsetenv("CORVALIN");
    const Synthetic_Db::Home_Dir at(home);
    Read_Magnetic_Database();
    EXPECT_FALSE(Err_Mag_Db) << message();
    EXPECT_TRUE(Mag_Db_Loaded);

    ::setenv("CORVALIN", dir.root().string().c_str(), 1); // a CORVALIN that is set wins, file or not
    // Nothing was written under dir.root()/Docs, so the read must fail there; falling back to the
    // good file in the home folder would hide a wrong setting.
    Read_Magnetic_Database();
    EXPECT_TRUE(Err_Mag_Db);
    EXPECT_EQ(message(), "     Error opening the data base: " + dir.root().string() + "/Docs/magnetic_data.txt");
}

TEST_F(MagDbText, NumberingOfPointOperators) {
    Synthetic_Db::Install_Dir dir("numbering");
    std::string text = Synthetic_Db::standard_file();
    std::string bad = text;
    // Changes just the number in front of the label, so the second record calls itself 3. The
    // records must be numbered in sequence.
    bad.replace(bad.find("2 \"2x\""), 1, "3");
    dir.write(bad);
    Read_Magnetic_Database();
    EXPECT_TRUE(Err_Mag_Db);
    EXPECT_EQ(message(), "Error in numbering of nonhexagonal point operators");
    // The numbering is checked while reading, after the allocation, so the tables exist but do not
    // count as loaded.
    EXPECT_TRUE(Mag_Db_Allocated);
    EXPECT_FALSE(Mag_Db_Loaded);
    EXPECT_TRUE(Magnetic_Database.Hex_Op_Label[1].blank()); // the hexagonal table was not read

    // Starts again from the good text: the first table now passes and the error has to come from
    // the hexagonal one.
    bad = text;
    bad.replace(bad.find("2 \"6z\""), 1, "9");
    dir.write(bad);
    Read_Magnetic_Database();
    EXPECT_EQ(message(), "Error in numbering of hexagonal point operators");
}

TEST_F(MagDbText, DamagedFilesFailWithGroupAndLine) {
    Synthetic_Db::Install_Dir dir("damaged");
    const std::string good = Synthetic_Db::standard_file();
    const std::size_t block12 = good.find("12 58 ");
    // The newlines before the block plus one give the line number of its header, counted from 1.
    const int line12 = 1 + static_cast<int>(std::count(good.begin(), good.begin() + block12, '\n'));
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Edits a fresh copy of the good file, so damages do not add up. The text to replace must
    // occur in it, since replace throws when find has found nothing, and the first match is the
    // one changed; the longer patterns take in neighbouring text to hit group 12.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Lines of block 12 from its header: type +1, operator count +2, operators +3, lattice count
    // +4, vectors +5, site count +6, site +7, four positions +8 to +11. Count errors name the line
    // of the count. The denominators are checked once the block is complete, so that message names
    // +11. An empty expected text means that only the failure is checked.
    const Case cases[] = {
        {"operator count above 96", replaced("\"C2/m\"\n1\n4\n", "\"C2/m\"\n1\n97\n"),
         "Error reading the data base, group 12: operator count 97 outside 0..96 at line " +
             std::to_string(line12 + 2)},
        {"lattice count above 6", replaced("28 0 0 0 1 1 ! four operators\n4\n", "28 0 0 0 1 1\n7\n"),
         "Error reading the data base, group 12: lattice count 7 outside 0..6 at line " +
             std::to_string(line12 + 4)},
        {"negative position count", replaced("4 8 'j'", "-1 8 'j'"),
         "Error reading the data base, group 12: position count -1 outside 0..96 at line " +
             std::to_string(line12 + 7)},
        {"text for an integer", replaced("\"C2/m\"\n1\n4\n", "\"C2/m\"\n1\nfour\n"),
         "Error reading the data base, group 12: integer expected, found \"four\" at line " +
             std::to_string(line12 + 2)},
        {"magnetic type 5", replaced("\"C2/m\"\n1\n", "\"C2/m\"\n5\n"),
         "Error reading the data base, group 12: magnetic type 5 outside 1..4 at line " +
             std::to_string(line12 + 1)},
        {"zero denominator", replaced("1 1 0 2\n1\n4 8", "1 1 0 0\n1\n4 8"),
         "Error reading the data base, group 12: a denominator that is not positive, in the block ending at line " +
             std::to_string(line12 + 11)},
        {"point operator 49", replaced("28 0 0 0 1 1 ! four", "49 0 0 0 1 1 ! four"), ""},
        {"truncated in group 1651", good.substr(0, good.size() - 30), ""},
        {"truncated after the point operators", Synthetic_Db::point_ops(), ""},
        {"unterminated text", replaced("\"C2/m\" 12 1", "\"C2/m 12 1"), ""},
    };
    for (const Case& c : cases) {
        dir.write(c.text);
        Read_Magnetic_Database();
        // Each case must raise the error by itself and leave the tables marked as not loaded,
        // however far the read got.
        EXPECT_TRUE(Err_Mag_Db) << c.what;
        EXPECT_FALSE(Mag_Db_Loaded) << c.what;
        if (!c.expected.empty()) {
            EXPECT_EQ(message(), c.expected) << c.what;
        }
    }
    dir.write(good.substr(0, good.size() - 30));
    Read_Magnetic_Database();
    // rfind with position 0 tests for a prefix; the line number behind it is left open because it
    // depends on the length of the whole file.
    EXPECT_EQ(message().rfind("Error reading the data base, group 1651: unexpected end of file after line", 0), 0u)
        << message();
    dir.write(Synthetic_Db::point_ops());
    Read_Magnetic_Database();
    EXPECT_EQ(message(), "Error reading the data base, group 1: unexpected end of file after line 72");
}

TEST_F(MagDbText, SecondReadRewritesTheTables) {
    Synthetic_Db::Install_Dir dir("reread");
    dir.write(Synthetic_Db::standard_file());
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db);
    EXPECT_EQ(Magnetic_Database.Groups[11].Op_Count, 4);
    // Now no group has a block of its own, so group 12 shrinks from four operators to one.
    dir.write(Synthetic_Db::file_text([](int) { return std::string(); }));
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db);
    EXPECT_EQ(Magnetic_Database.Groups[11].Op_Count, 1);
    // The vector must shrink along with the count, or operators of the first file would remain
    // behind the new end.
    EXPECT_EQ(Magnetic_Database.Groups[11].Bns.Op_Point.size(), 1u);
}

TEST(MagDbMemory, AllocAndFreeAreIdempotent) {
    Free_Magnetic_Database();
    Mxmymz_Op = true;
    Alloc_Magnetic_Database();
    ASSERT_TRUE(Mag_Db_Allocated);
    // A mark that a second creation of the tables would wipe out.
    Magnetic_Database.Groups[3].Op_Count = 9;
    Alloc_Magnetic_Database(); // no second creation
    EXPECT_EQ(Magnetic_Database.Groups[3].Op_Count, 9);
    EXPECT_FALSE(Mag_Db_Loaded);
    // Group 4 has its slot, but allocated tables without loaded data do not make a group ready.
    EXPECT_FALSE(Mag_Db_Group_Ready(4));
    Free_Magnetic_Database();
    // Freeing tables that are already freed changes nothing.
    Free_Magnetic_Database();
    EXPECT_FALSE(Mag_Db_Allocated);
    EXPECT_TRUE(Magnetic_Database.Groups.empty());
    Alloc_Magnetic_Database();
    EXPECT_EQ(Magnetic_Database.Groups.size(), 1651u);
    // Neither allocating nor freeing touches the moment-letter choice, so the test resets it
    // itself at the end.
    EXPECT_TRUE(Mxmymz_Op);
    Free_Magnetic_Database();
    Mxmymz_Op = false;
}

} // namespace

namespace {

// The caller's own tables hold what the module's load holds, and neither load touches the other's.
TEST_F(MagDbText, ReadsIntoTheCallersTablesAlone) {
    Synthetic_Db::Install_Dir dir("own");
    dir.write(Synthetic_Db::standard_file());
    Magnetic_Database_Tables own;
    ASSERT_TRUE(Read_Magnetic_Database(dir.data_file(), own)) << message();
    // The module's flags describe its own tables only; filling the caller's leaves both false.
    EXPECT_FALSE(Mag_Db_Allocated);
    EXPECT_FALSE(Mag_Db_Loaded);
    Read_Magnetic_Database();
    ASSERT_TRUE(Mag_Db_Loaded) << message();
    ASSERT_EQ(own.Groups.size(), Magnetic_Database.Groups.size());
    EXPECT_EQ(own.Nonhex_Op_Rot, Magnetic_Database.Nonhex_Op_Rot);
    EXPECT_EQ(own.Hex_Op_Label[23].trimmed(), "H24");
    for (std::size_t g = 0; g < own.Groups.size(); ++g) {
        EXPECT_EQ(own.Groups[g].Bns_Symbol, Magnetic_Database.Groups[g].Bns_Symbol) << g + 1;
        EXPECT_EQ(own.Groups[g].Bns.Op_Point, Magnetic_Database.Groups[g].Bns.Op_Point) << g + 1;
        // The form with tables takes them as an extra argument; both must class every group alike,
        // from 1 to 1651.
        EXPECT_EQ(Mag_Db_Hexagonal_Group(own, int(g) + 1), Mag_Db_Hexagonal_Group(int(g) + 1)) << g + 1;
    }
    EXPECT_TRUE(Mag_Db_Group_Ready(own, 1651));
    // Numbers past the last group are answered with false, so the caller can ask before indexing.
    EXPECT_FALSE(Mag_Db_Group_Ready(own, 1652));

    Magnetic_Database_Tables missing;
    EXPECT_FALSE(Read_Magnetic_Database(dir.root() / "none.txt", missing));
    // The error state is shared: a failed read into the caller's tables is reported in the same
    // flag and message as a failed load of the module's.
    EXPECT_TRUE(Err_Mag_Db);
    EXPECT_EQ(message(), "     Error opening the data base: " + (dir.root() / "none.txt").string());
    EXPECT_TRUE(Mag_Db_Loaded); // the module's tables stay as they were
}

} // namespace
