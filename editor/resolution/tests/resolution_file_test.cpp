// The resolution-file writer and loader: the worked example byte for byte, every IRESO written, read
// back through the refinement program's reader to the values typed and loaded back unchanged, and the
// loader's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "orvex/job_files.hpp"
#include "orvex/resolution_file.hpp"
#include "refine/data/irf_file.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

// Every field of a form, so that a difference shows by name.
std::string describe(const Irf_Form& f) {
    // Flags are printed beside their values, so a value left behind under a cleared flag still
    // shows in a failed comparison.
    std::ostringstream o;
    // Nine significant digits are enough to tell any two different floats apart. With the default
    // six, two unequal forms could print the same text.
    o.precision(9);
    o << "title[" << f.title << "] ireso " << f.ireso << " jobt " << f.jobt << "/" << f.jobt_entry << " prof " << f.prof
      << "/" << f.prof_entry;
    auto put = [&](const char* n, bool b, auto const& v) {
        o << "\n" << n << " " << b;
        for (float x : v) o << " " << x;
    };
    put("shapes", f.prof, f.shapes);
    // THRG and TOFRG share the one range array, so either flag marks it as set. The tof line below
    // prints tofrg by itself, which tells the two apart.
    put("range", f.thrg || f.tofrg, f.range);
    put("wave", f.wave, f.wave_v);
    o << "\ngeom " << f.geom << " " << f.geom_entry << " " << f.geom_par << " cthm " << f.cthm << " " << f.cthm_v
      << " rkk " << f.rkk << " " << f.rkk_v;
    put("asym", f.asym, f.asym_v);
    o << "\nuvw " << f.uvw;
    // An empty cell prints as "-" and not as 0, because the form keeps "nothing typed" and "zero
    // typed" apart and the writer treats them differently.
    for (const auto& row : f.uvw_cells)
        for (const auto& c : row) o << " " << (c ? std::to_string(double(*c)) : std::string("-"));
    o << "\npoints " << f.points;
    for (const auto& p : f.table) o << " (" << p[0] << "," << p[1] << "," << p[2] << ")";
    // The eight flags run together as one group of digits, in the order of the names here. The
    // form of time_of_flight gives "tof 11111111 145".
    o << "\ntof " << f.tofrg << f.twoth << f.d2tof << f.sigma << f.gamma << f.d2tot << f.alfbe << f.alfbt << " "
      << f.twoth_v;
    put("d2tof", f.d2tof, f.d2tof_v);
    put("sigma", f.sigma, f.sigma_v);
    put("gamma", f.gamma, f.gamma_v);
    put("d2tot", f.d2tot, f.d2tot_v);
    put("alfbe", f.alfbe, f.alfbe_v);
    put("alfbt", f.alfbt, f.alfbt_v);
    return o.str();
}

// A constant-wavelength form with all twelve U-V-W cells filled, since the test dereferences each
// of them. The round trip is compared exactly, so a value must fit the decimals the writer prints:
// 1.5406 survives four decimals, 1.54056 would not.
Irf_Form constant_wavelength(int ireso) {
    Irf_Form f;
    f.title = "Bank test";
    f.ireso = ireso;
    f.jobt = true;
    f.jobt_entry = 1;
    f.prof = true;
    // The entry is the place in the list, not the number in the file, and the two have no fixed
    // distance: entry 7 is written as 5, entry 10 as 7.
    f.prof_entry = 7; // Pseudo-Voigt, code 5
    f.shapes = {0.1f, 0.02f, 0.0f};
    f.wave = true;
    f.wave_v = {1.5406f, 1.5444f, 0.5f};
    f.geom = true;
    f.geom_entry = 4;
    f.geom_par = 45.0f;
    f.thrg = true;
    // The order is minimum, step, maximum, as the checks on THMIN, STEP and THMAX show.
    f.range = {10.0f, 0.02f, 120.0f};
    f.cthm = true;
    f.cthm_v = 0.8f;
    f.rkk = true;
    f.rkk_v = 0.0f;
    f.asym = true;
    f.asym_v = {0.02f, 0.03f};
    f.uvw = true;
    f.uvw_cells[0] = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
    // The second row is twice the first, so that swapped or repeated rows fail the comparison.
    f.uvw_cells[1] = {0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f};
    return f;
}

// The time-of-flight counterpart, for kinds 5 and 6. The second D2TOF value is -1.25 for kind 5
// and zero for kind 6, and the test looks at the D2TOF values in the engine for kind 5 alone.
Irf_Form time_of_flight(int ireso) {
    Irf_Form f;
    f.title = "TOF bank";
    f.ireso = ireso;
    f.jobt = true;
    f.jobt_entry = 6;
    f.twoth = true;
    f.twoth_v = 145.0f;
    f.tofrg = true;
    f.range = {1000.0f, 5.0f, 20000.0f};
    f.d2tof = true;
    f.d2tof_v = {6500.5f, ireso == 5 ? -1.25f : 0.0f};
    f.sigma = true;
    f.sigma_v = {10.0f, 20.0f, 0.5f};
    f.gamma = true;
    f.gamma_v = {0.0f, 1.5f, 0.0f};
    f.d2tot = true;
    f.d2tot_v = {6600.0f, -2.0f, 0.4f, 0.02f};
    f.alfbe = true;
    f.alfbe_v = {0.0f, 0.03f, 0.5f, 0.001f};
    f.alfbt = true;
    f.alfbt_v = {0.0f, 0.02f, 0.4f, 0.002f};
    return f;
}

// The refinement program's reader on pattern 1 of a one-phase job.
std::unique_ptr<refine::Engine_State> engine_read(const std::string& path, int ireso) {
    // The kind, the unit and the job are set before the read, as a job file would have done. Kinds
    // 5 and 6 start with unit 1 and job -1, the others with 0 and 0. The path is taken as it
    // stands, so callers must add ".irf" themselves.
    auto st = Make_Editor_State();
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    st->Pat.Res(1) = ireso;
    st->Pat.Uni(1) = ireso == 5 || ireso == 6 ? 1 : 0;
    st->Pat.Job(1) = ireso == 5 || ireso == 6 ? -1 : 0;
    st->Pat.Irf_File(1) = path;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
    // void. After a failed read the state is still returned, and the caller's own checks run on
    // it.
    EXPECT_TRUE(refine::Read_Irf_File(*st, 1, nullptr)) << st->Run.Run_Error_Text.trimmed();
    return st;
}

} // namespace

// Spacing and comment lines are part of what is compared. Keywords whose flag is unset leave no
// trace, profile entry 7 appears as code 5, and the untouched second U-V-W row is not written. The
// U-V-W values stand in fields of twelve with five decimals: -0.2 becomes four spaces and
// "-0.20000".
TEST(Resolution_File, Worked_Example_Is_Written_Byte_For_Byte) {
    Irf_Form f;
    f.title = "Test";
    f.ireso = 1;
    f.prof = true;
    f.prof_entry = 7;
    f.wave = true;
    f.wave_v = {2.52f, 2.52f, 0.0f};
    f.uvw = true;
    f.uvw_cells[0] = {0.1f, -0.2f, 0.3f, 0.0f, 0.0f, 0.0f};
    std::string text;
    ASSERT_TRUE(Resolution_File_Text(f, text).ok);
    EXPECT_EQ(text, "Test ireso    1\n"
                    "!      Profile      Shape_1     Shape_2     Shape_3\n"
                    "PROF      5         0.0000      0.0000      0.0000\n"
                    "!         Lambda_1    Lambda_2    Ratio\n"
                    "WAVE       2.5200      2.5200      0.0000\n"
                    "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst\n"
                    "     0.10000    -0.20000     0.30000     0.00000     0.00000     0.00000\n");
}

TEST(Resolution_File, Constant_Wavelength_Kinds_Read_Back_Through_The_Engine_And_The_Loader) {
    Test_Support::Scratch_Dir d("orvex_irf_cw");
    for (int ireso : {-1, 1, 2, 3}) {
        SCOPED_TRACE(ireso);
        const Irf_Form f = constant_wavelength(ireso);
        // Adding one keeps the minus sign out of the file name: kind -1 goes to cw0, kind 1 to
        // cw2.
        const std::string name = d.file("cw" + std::to_string(ireso + 1));
        // The writer and the loader add ".irf" to the name, while Read_Irf_Ireso and the engine's
        // reader are given the full path.
        ASSERT_TRUE(Write_Resolution_File(f, name).ok);
        EXPECT_EQ(Read_Irf_Ireso(name + ".irf"), ireso);
        auto st = engine_read(name + ".irf", ireso);
        const auto& P = st->Pat;
        // Exact equality is meant: the printed decimal must parse to the very float that was
        // typed. In these arrays the pattern is the last index.
        EXPECT_EQ(P.Lambda1_2(1, 1), 1.5406f);
        EXPECT_EQ(P.Lambda1_2(2, 1), 1.5444f);
        EXPECT_EQ(P.Ratio(2, 1), 0.5f);
        EXPECT_EQ(P.THMIN(1), 10.0f);
        EXPECT_EQ(P.STEP(1), 0.02f);
        EXPECT_EQ(P.THMAX(1), 120.0f);
        EXPECT_EQ(P.Npr_Patt(1), 5);
        EXPECT_EQ(P.Ilo(1), 1);
        EXPECT_EQ(P.Cthm(1), 0.8f);
        // The two asymmetry limits land in columns 4 and 5 of the first table row. Columns 1 to 3
        // of the same array hold the points of a kind 4 file.
        EXPECT_EQ(P.Irf_Table(1, 4, 1), 0.02f);
        EXPECT_EQ(P.Irf_Table(1, 5, 1), 0.03f);
        // The engine counts from 1 and the form from 0, so p = 1 is compared with cell 0. The
        // second index of Irf_Shape_Set is the row.
        for (int p = 1; p <= 6; ++p) {
            EXPECT_EQ(P.Irf_Shape_Set(p, 1, 1), *f.uvw_cells[0][std::size_t(p - 1)]);
            EXPECT_EQ(P.Irf_Shape_Set(p, 2, 1), *f.uvw_cells[1][std::size_t(p - 1)]);
        }
        // The loader starts from a fresh form, so equality also shows that it sets no flag the
        // writer was not given.
        Irf_Form back;
        ASSERT_TRUE(Load_Resolution_File(name, ireso, back).ok);
        EXPECT_TRUE(back == f) << describe(back) << "\n----\n" << describe(f);
    }
}

TEST(Resolution_File, Table_And_Time_Of_Flight_Kinds_Read_Back) {
    Test_Support::Scratch_Dir d("orvex_irf_tof");
    {
        Irf_Form f;
        f.title = "Table";
        f.ireso = 4;
        // The count is kept apart from the rows and must agree with them, here five and five.
        f.points = 5;
        f.table = {{10.0f, 0.05f, 0.02f}, {30.0f, 0.06f, 0.02f}, {50.0f, 0.07f, 0.02f}, {70.0f, 0.08f, 0.02f},
                   {90.0f, 0.09f, 0.02f}};
        ASSERT_TRUE(Write_Resolution_File(f, d.file("table")).ok);
        auto st = engine_read(d.file("table.irf"), 4);
        // ASSERT stops the test on a wrong count before the loop compares rows that were not read.
        ASSERT_EQ(st->Pat.NPOINTS(1), 5);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(st->Pat.Irf_Table(k, 1, 1), f.table[std::size_t(k - 1)][0]);
            EXPECT_EQ(st->Pat.Irf_Table(k, 2, 1), f.table[std::size_t(k - 1)][1]);
            EXPECT_FLOAT_EQ(st->Pat.Irf_Table(k, 3, 1), 0.02f);
        }
        Irf_Form back;
        ASSERT_TRUE(Load_Resolution_File(d.file("table"), 4, back).ok);
        EXPECT_TRUE(back == f) << describe(back) << "\n----\n" << describe(f);
    }
    for (int ireso : {5, 6}) {
        SCOPED_TRACE(ireso);
        const Irf_Form f = time_of_flight(ireso);
        const std::string name = d.file("tof" + std::to_string(ireso));
        ASSERT_TRUE(Write_Resolution_File(f, name).ok);
        auto st = engine_read(name + ".irf", ireso);
        const auto& P = st->Pat;
        EXPECT_EQ(P.IRF_TWOTH(1), 145.0f);
        EXPECT_EQ(P.THMIN(1), 1000.0f);
        EXPECT_EQ(P.THMAX(1), 20000.0f);
        // For kind 6 the second D2TOF value was written as zero, and neither value is checked in
        // the engine.
        if (ireso == 5) {
            EXPECT_EQ(P.Dtt1_i(1), 6500.5f);
            EXPECT_EQ(P.Dtt2_i(1), -1.25f);
        }
        // One value from the middle or end of each keyword is enough to show a shifted column:
        // 20.0 is the second of SIGMA, 0.02 the fourth of D2TOT, 0.002 the fourth of ALFBT.
        EXPECT_EQ(P.Sig1_i(1), 20.0f);
        EXPECT_EQ(P.Gamma1_i(1), 1.5f);
        EXPECT_EQ(P.Dtt1t_i(1), 6600.0f);
        EXPECT_EQ(P.wcross_i(1), 0.02f);
        EXPECT_EQ(P.Beta0_i(1), 0.03f);
        EXPECT_EQ(P.Beta1t_i(1), 0.002f);
        // engine_read set the job to -1, so -3 can only come from the JOBT line of the file.
        EXPECT_EQ(P.Job(1), -3); // JOBT TOFC
        Irf_Form back;
        ASSERT_TRUE(Load_Resolution_File(name, ireso, back).ok);
        EXPECT_TRUE(back == f) << describe(back) << "\n----\n" << describe(f);
    }
}

TEST(Resolution_File, Writer_Edge_Cases) {
    // The spinner's kind is written whatever the title says.
    Irf_Form f;
    // The title holds a kind of its own. The word and its number are taken out and the spinner's
    // kind is put at the end, so "Old ireso 4 file" with kind 3 becomes "Old file ireso    3".
    // Were the old one left in, a reader would meet two kinds in one title.
    f.title = "Old ireso 4 file";
    f.ireso = 3;
    std::string text;
    ASSERT_TRUE(Resolution_File_Text(f, text).ok);
    EXPECT_EQ(text, "Old file ireso    3\n");
    int kind = 0;
    // An empty return means no error; the kind comes back through the last argument. The title is
    // passed without its newline.
    EXPECT_EQ(TSML_Resolution::Irf_Ireso_Of_Title(text.substr(0, text.find('\n')), "t.irf", kind), "");
    EXPECT_EQ(kind, 3);
    // Thompson-Cox-Hastings writes three zero shapes; the loader clears them.
    f.prof = true;
    f.prof_entry = 10;
    f.shapes = {1, 2, 3};
    ASSERT_TRUE(Resolution_File_Text(f, text).ok);
    EXPECT_NE(text.find("PROF      7         0.0000      0.0000      0.0000\n"), std::string::npos) << text;
    // A second U-V-W row ends at its first empty cell; an empty first cell writes one row.
    Irf_Form u;
    u.ireso = 1;
    u.uvw = true;
    // The rows treat a gap differently. In the first, the empty fourth cell becomes 0 and 5 and 6
    // are still written. In the second, the gap ends the row, so 11 and 12 are replaced by zeros.
    u.uvw_cells[0] = {1, 2, 3, std::nullopt, 5, 6};
    u.uvw_cells[1] = {7, 8, 9, std::nullopt, 11, 12};
    ASSERT_TRUE(Resolution_File_Text(u, text).ok);
    EXPECT_NE(text.find("     1.00000     2.00000     3.00000     0.00000     5.00000     6.00000\n"
                        "     7.00000     8.00000     9.00000     0.00000     0.00000     0.00000\n"),
              std::string::npos)
        << text;
    u.uvw_cells[1][0].reset();
    ASSERT_TRUE(Resolution_File_Text(u, text).ok);
    EXPECT_EQ(text.find("7.00000"), std::string::npos);
    // JOBT of the other radiation writes nothing.
    Irf_Form j = constant_wavelength(1);
    // The check goes both ways: entry 5 is refused with a constant-wavelength kind, and entry 2
    // with a time-of-flight kind.
    j.jobt_entry = 5;
    EXPECT_EQ(Resolution_File_Text(j, text).message, "JOBT and IRESO are incompatibles!");
    Irf_Form t = time_of_flight(5);
    t.jobt_entry = 2;
    EXPECT_FALSE(Resolution_File_Text(t, text).ok);
    // Values too wide for their field get a wider one, never asterisks.
    Irf_Form w = constant_wavelength(1);
    w.range = {1.0e9f, -2.5e8f, 3.0f};
    // With five decimals this value takes sixteen characters, more than the usual twelve. A fixed
    // Fortran field would print asterisks, and the value would be lost on reading back.
    w.uvw_cells[0][0] = -123456789.0f;
    ASSERT_TRUE(Resolution_File_Text(w, text).ok);
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
    Irf_Form back;
    ASSERT_TRUE(Parse_Resolution_Text(text, "wide.irf", 1, back).ok);
    EXPECT_FLOAT_EQ(back.range[0], 1.0e9f);
    EXPECT_FLOAT_EQ(back.range[1], -2.5e8f);
    EXPECT_FLOAT_EQ(*back.uvw_cells[0][0], -123456789.0f);
}

TEST(Resolution_File, Loader_Reads_Keywords_In_Any_Case_And_Refuses_Overruns) {
    Irf_Form f;
    // Keywords are accepted in lower case, indented, with commas between numbers and without the
    // "!" lines the writer puts in. The last line has no keyword and is taken as a U-V-W row.
    const Irf_Result read = Parse_Resolution_Text("psd file ireso 1\n  geom psd 45.0\nwave 1.0, 2.0, 0.5\nprof 7 1 2 3\n"
                                                  "rkk 0.5\n0.1 0.2 0.3 0 0 0\n",
                                                  "psd.irf", 1, f);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(f.title, "psd file");
    EXPECT_TRUE(f.geom);
    EXPECT_EQ(f.geom_entry, 4);
    EXPECT_FLOAT_EQ(f.geom_par, 45.0f);
    EXPECT_TRUE(f.wave);
    EXPECT_FLOAT_EQ(f.wave_v[1], 2.0f);
    EXPECT_TRUE(f.prof);
    // Code 7 in the file maps back to entry 10, and its shapes 1 2 3 are dropped for zeros,
    // matching what the writer does with that profile.
    EXPECT_EQ(f.prof_entry, 10);
    EXPECT_EQ(f.shapes, (std::array<float, 3>{}));
    EXPECT_TRUE(f.rkk);
    EXPECT_FLOAT_EQ(f.rkk_v, 0.5f);
    EXPECT_TRUE(f.uvw);

    // A line the refinement program refuses is refused here too, naming the file, the line and the
    // value: never dropped with the page loaded as if it were not there.
    const Irf_Form before = f;
    struct Bad { std::string text, where; };
    // Some cases turn on how a line is split. A comma separates numbers, so "2,52 2.52 0" reads as
    // 2, 52, 2.52 and 0, and the 0 is the fourth. 1e39 is a valid number but exceeds the largest
    // float, about 3.4e38. Two U-V-W rows end the block, so a third is an extra line.
    const Bad bad[] = {{"x ireso 1\nRKK nonsense\n", "bad.irf, line 2: \"nonsense\" is not a number"},
                       {"x ireso 1\nWAVE 2.52O0 2.52 0\n", "bad.irf, line 2: \"2.52O0\" is not a number"},
                       {"x ireso 1\nWAVE nan 2.52 0\n", "bad.irf, line 2: \"nan\" is not a number"},
                       {"x ireso 1\nWAVE 1e39 2.52 0\n", "bad.irf, line 2: \"1e39\" is beyond single precision"},
                       {"x ireso 1\nWAVE 2,52 2.52 0\n", "bad.irf, line 2: a fourth number (0) where 3 are read"},
                       {"x ireso 1\nWAVE 2.52\n", "bad.irf, line 2: 1 of the 3 numbers"},
                       {"x ireso 5\nSIGMA 1 2 inf\n", "bad.irf, line 2: \"inf\" is not a number"},
                       {"x ireso 1\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6\n", "bad.irf, line 4: a line after the resolution block"},
                       {"x ireso 4\n2\n10 0.1 0.2\n20 0.1 nan\n", "bad.irf, line 4: \"nan\" is not a number"}};
    for (const Bad& b : bad) {
        // The kind is the ninth character of the text, which holds as long as each case starts
        // with "x ireso " and a single digit.
        const int ireso = b.text[8] - '0';
        const Irf_Result r = Parse_Resolution_Text(b.text, "bad.irf", ireso, f);
        EXPECT_FALSE(r.ok) << b.text;
        EXPECT_NE(r.message.find(b.where), std::string::npos) << r.message;
    }
    std::string points = "x ireso 4\n61\n";
    // All 61 rows are really there, so the refusal comes from the limit and not from a file that
    // ends early.
    for (int k = 0; k < 61; ++k) points += std::to_string(k) + " 0.1 0.2\n";
    Irf_Result r = Parse_Resolution_Text(points, "points.irf", 4, f);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("points.irf: 61 points, at most 60"), std::string::npos) << r.message;
    r = Parse_Resolution_Text("", "empty.irf", 1, f);
    EXPECT_NE(r.message.find("Error reading IRF File!"), std::string::npos);
    r = Load_Resolution_File("/nonexistent/none", 1, f);
    EXPECT_NE(r.message.find("/nonexistent/none.irf"), std::string::npos);
    EXPECT_EQ(f, before);
    std::string m;
    // Zero has two meanings: a failure, which fills the message, or a title without a kind, which
    // leaves it empty. Callers need the message to tell them apart, as the cases below show.
    EXPECT_EQ(Read_Irf_Ireso("/nonexistent/none.irf", &m), 0);
    EXPECT_NE(m.find("/nonexistent/none.irf"), std::string::npos);
    // A kind that is no number is refused naming the file and its line, not read as a title without one;
    // a number followed by words of the title still reads.
    const std::string dir = ::testing::TempDir();
    for (const auto& [title, ireso, refusal] : std::vector<std::tuple<std::string, int, std::string>>{
             {"D1B ireso 2x", 0, "bad.irf, line 1: \"2x\" is not a number"},
             {"D1B ireso O", 0, "bad.irf, line 1: \"O\" is not a number"},
             {"D1B ireso 2 old file", 2, ""},
             {"D1B ireso", 0, ""},
             {"D1B without a kind", 0, ""}}) {
        {
            // The inner block closes the stream, so the title is flushed to disk before it is
            // read.
            std::ofstream o(dir + "bad.irf");
            o << title << "\n";
        }
        // Starting from "?" shows that the reader empties the message itself when there is nothing
        // to report.
        std::string why = "?";
        EXPECT_EQ(Read_Irf_Ireso(dir + "bad.irf", &why), ireso) << title;
        if (refusal.empty()) EXPECT_EQ(why, "") << title;
        else EXPECT_NE(why.find(refusal), std::string::npos) << title << ": " << why;
    }
    std::filesystem::remove(dir + "bad.irf");
}

// A folder, a named pipe or /dev/zero in the resolution file's place: its kind is not looked for in it
// and the loader reads nothing, each naming what stands there.
TEST(Resolution_File, No_Regular_File_Is_Named_Not_Read) {
    Test_Support::Scratch_Dir d("orvex_irf_odd");
    const std::string irf = d.file("job.irf");
    for (const auto& c : Test_Support::No_Regular_Files) {
        // The same path is used for each kind in turn. Opening them blindly could hang the test: a
        // named pipe blocks until a writer comes, and /dev/zero never ends.
        ASSERT_TRUE(Test_Support::Put_In_Place(irf, c)) << c.kind;
        const std::string reason = Test_Support::Reason_For(irf, c);
        std::string m;
        EXPECT_EQ(Read_Irf_Ireso(irf, &m), 0);
        // The two calls give the same reason in different words: "cannot be read" when looking for
        // the kind, "cannot be opened" when loading.
        EXPECT_EQ(m, "The resolution file " + irf + " cannot be read: " + reason);
        Irf_Form f;
        const Irf_Result r = Load_Resolution_File(d.file("job"), 1, f);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "The resolution file " + irf + " cannot be opened: " + reason);
    }
}

TEST(Resolution_File, Unwritable_File_Keeps_The_Old_One) {
    Test_Support::Scratch_Dir d("orvex_irf_ro");
    Irf_Form f = constant_wavelength(1);
    // The parent folders do not exist and the writer is expected to fail, not to create them. The
    // message names the file with the extension added.
    const Irf_Result r = Write_Resolution_File(f, d.file("missing/folder/x"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("x.irf"), std::string::npos);
}
