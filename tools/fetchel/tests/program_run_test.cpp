// Fetchel's runs over generated RL3 numors (tests/data, made by make_fetchel_numors.py): file names, the
// buffer list, the groups, unpacking, the information file and the exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "fetchel/output_files.hpp"
#include "fetchel/program_run.hpp"
#include "file_text.hpp"
#include "numors/calibration_files.hpp"
#include "numors/numors_to_pattern.hpp"
#include "numors/powder_readers.hpp"
#include "pattern/instrument_files.hpp"
#include "pattern/pattern_writers.hpp"
#include "pattern/xysigma_files.hpp"
#include "peer_skip.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Fetchel;

const std::string Data = FETCHEL_TEST_DATA;

// Runs Fetchel inside a fresh working directory and goes back afterwards.
int Working_Dir_Count = 0;

struct Working_Dir {
    Test_Support::Scratch_Dir dir{"fetchel_run" + std::to_string(++Working_Dir_Count)};
    fs::path before = fs::current_path();
    Working_Dir() { fs::current_path(dir.path()); }
    ~Working_Dir() { fs::current_path(before); }
    int run(const std::string& args, std::string* screen_text = nullptr) {
        std::vector<std::string> words;
        std::istringstream in(args);
        for (std::string w; in >> w;) words.push_back(w);
        std::ostringstream screen;
        const int code = Run_Fetchel(words, screen);
        if (screen_text) *screen_text = screen.str();
        return code;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

bool has_7z() {
    for (const char* d : {"/usr/bin/7z", "/usr/local/bin/7z"})
        if (fs::exists(d)) return true;
    return false;
}

TEST(Output_File_Name, Namings) {
    struct Case { bool label, add; int detector; bool fmt_given; int fmt; std::string name; };
    const Case cases[] = {
        {true, false, 0, false, 1, "ymn2_001234_10p0K.xys"},
        {true, true, 0, false, 1, "ymn2_001234_10p0K.xys"},   // the label wins over the group number
        {false, true, 0, false, 1, "ymn2_0003.xys"},
        {false, false, 0, false, 1, "ymn2_001234.xys"},
        {false, false, 5, false, 1, "ymn2_001234_Det_005.xys"},
        {false, false, 0, true, 0, "ymn2_001234.dat"},
        {false, false, 0, true, 2, "ymn2_001234.dat"},
        {false, false, 0, true, 1, "ymn2_001234.xys"},
    };
    for (const auto& c : cases) {
        Retrieval_Settings s;
        s.file_code = "ymn2";
        s.label = c.label;
        s.add = c.add;
        s.detector = c.detector;
        s.format_given = c.fmt_given;
        s.format = c.fmt;
        EXPECT_EQ(Output_File_Name(s, 3, 1234, 10.0f), c.name);
    }
}

TEST(Run_Fetchel, FilesAndBufferList) {
    struct Case { std::string options; std::vector<std::string> files; };
    const std::string base = "-ins rl3 -dir " + Data + " -cod ymn2 ";
    const Case cases[] = {
        // seven files: a buffer list; five files: none
        {base + "-num 125001 125007",
         {"fetchel.log", "ymn2.buf", "ymn2_125001.xys", "ymn2_125002.xys", "ymn2_125003.xys", "ymn2_125004.xys",
          "ymn2_125005.xys", "ymn2_125006.xys", "ymn2_125007.xys"}},
        {base + "-num 125001 125005 -fmt 0",
         {"fetchel.log", "ymn2_125001.dat", "ymn2_125002.dat", "ymn2_125003.dat", "ymn2_125004.dat",
          "ymn2_125005.dat"}},
        // temperatures 10.0, 10.5, 13.9 and 30.0 in windows of +/- 2 K: three files
        {base + "-num 125001 125004 -add T 2", {"fetchel.log", "ymn2_0001.xys", "ymn2_0002.xys", "ymn2_0003.xys"}},
        // eight numors three at a time: three files, the last of the last two numors
        {base + "-num 125001 125008 -add N 3", {"fetchel.log", "ymn2_0001.xys", "ymn2_0002.xys", "ymn2_0003.xys"}},
        {base + "-num 125001 125002 -add -lab T -fmt 2", {"fetchel.log", "ymn2_125001_10p0K.dat"}},
        // a missing numor is reported and left out, the rest converted, and the status is 1
        {base + "-num 125007 125010", {"fetchel.log", "ymn2_125007.xys", "ymn2_125008.xys"}},
    };
    for (const auto& c : cases) {
        if (c.options.find("125010") != std::string::npos && !has_7z()) continue;
        Working_Dir w;
        std::string screen;
        EXPECT_EQ(w.run(c.options, &screen), c.options.find("125010") != std::string::npos ? 1 : 0)
            << c.options << '\n' << screen;
        auto want = c.files;
        if (c.options.find("125010") != std::string::npos) want.insert(want.end() - 0, "ymn2_125009.xys");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(w.files(), want) << c.options;
    }
}

TEST(Run_Fetchel, BufferListAndWarnings) {
    Working_Dir w;
    std::string screen;
    ASSERT_EQ(w.run("-ins rl3 -dir " + Data + " -cod ymn2 -num 125001 125008 -add N 3", &screen), 0);
    EXPECT_NE(screen.find(" => Warning: the last file adds only the last 2 numors"), std::string::npos);
    EXPECT_TRUE(fs::exists("ymn2_0003.xys"));  // 125007 and 125008
    Working_Dir w2;
    ASSERT_EQ(w2.run("-ins rl3 -dir " + Data + " -cod ymn2 -num 125001 125007"), 0);
    const auto lines = Test_Support::Text_Lines(Test_Support::File_Text("ymn2.buf"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "ymn2_125001.xys");
    EXPECT_EQ(lines[6], "ymn2_125007.xys");
}

// The file of a group equals the writer's file of Numors_To_Pattern over the same numors: -tor passes a
// negative value (time normalisation), -nor a positive one, -cal the calibration read for the instrument.
TEST(Run_Fetchel, GroupPatternEqualsNumorsToPattern) {
    using namespace TSML_Numors;
    std::vector<Numor_Powder_Type> numors(2);
    Read_Powder_Numor(Data + "/125001", "RL3", numors[0]);
    Read_Powder_Numor(Data + "/125002", "RL3", numors[1]);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    const std::string cal_file = std::string(NUMOR_TEST_DATA) + "/cal_rl3.cal";
    Calibration_Type cal;
    Read_Calibration_File(cal_file, "RL3", cal);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    struct Case { std::string options; float norm; bool calibrated; };
    const Case cases[] = {
        {"-tor 60", -60.0f, false},
        {"-nor 100000 -cal " + cal_file, 100000.0f, true},
    };
    for (const auto& c : cases) {
        const bool active[2] = {true, true};
        TSML_Diffraction_Patterns::Diffraction_Pattern pat;
        Pattern_Options opt;
        opt.Norm_Value = c.norm;
        if (c.calibrated) opt.Calib = &cal;
        Numors_To_Pattern(numors, 2, std::span<const bool>(active, 2), pat, opt);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();

        Working_Dir w;
        ASSERT_EQ(w.run("-ins rl3 -dir " + Data + " -cod ymn2 -num 125001 125004 -add T 2 " + c.options), 0);
        const std::string ours = Test_Support::File_Text("ymn2_0001.xys");
        fs::create_directory("ref");
        fs::current_path("ref");
        std::unique_ptr<bool[]> kept(new bool[std::size_t(pat.npts)]());
        TSML_Diffraction_Patterns::Write_Pattern_Options w_opt;
        w_opt.excluded = std::span<const bool>(kept.get(), std::size_t(pat.npts));
        TSML_Diffraction_Patterns::Write_Pattern_File("ymn2_0001.xys", pat, w_opt);
        const std::string ref = Test_Support::File_Text("ymn2_0001.xys");
        fs::current_path("..");
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours == ref) << c.options;
    }
}

// Cells at their calibrated angles (-ang) are not on one step: the formats of a first angle and a step
// would put every second RL3 cell of the generator's calibration 0.04 degree off (4.22 for 4.18) and
// the two cells it swaps in the wrong order, so they are refused, the file named and the status 1;
// X, Y, Sigma keeps each angle, and the nominal grid of -prm is written in every format.
TEST(Run_Fetchel, CalibratedAnglesOnlyInTheFormatThatHoldsThem) {
    const std::string cal = std::string(NUMOR_TEST_DATA) + "/cal_rl3.cal";
    struct Case { std::string options, file; int status; };
    const Case cases[] = {
        {"-ang -fmt 0", "c_0001.dat", 1}, {"-ang -fmt 2", "c_0001.dat", 1}, {"-ang -fmt 1", "c_0001.xys", 0},
        {"-prm -fmt 0", "c_0001.dat", 0}, {"-prm -fmt 2", "c_0001.dat", 0},
    };
    for (const Case& c : cases) {
        Working_Dir w;
        std::string screen;
        EXPECT_EQ(w.run("-ins rl3 -dir " + Data + " -cod c -num 125001 125002 -add N 2 -cal " + cal + " " + c.options,
                        &screen), c.status) << c.options << "\n" << screen;
        EXPECT_EQ(fs::exists(c.file), c.status == 0) << c.options;
        if (c.status == 0) continue;
        EXPECT_NE(screen.find("The points of c_0001.dat are not on one step"), std::string::npos) << screen;
        EXPECT_NE(Test_Support::File_Text("fetchel.log").find("not on one step"), std::string::npos);
    }
    // what the refused formats would have lost: the written angles are not first + i step
    Working_Dir w;
    ASSERT_EQ(w.run("-ins rl3 -dir " + Data + " -cod c -num 125001 125002 -add N 2 -cal " + cal + " -ang"), 0);
    std::istringstream in(Test_Support::File_Text("c_0001.xys"));
    std::vector<double> x;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == ' ') x.push_back(std::strtod(line.c_str(), nullptr));
    ASSERT_GT(x.size(), 100u);
    double off = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) off = std::max(off, std::abs(x[i] - (x[0] + 0.1 * double(i))));
    EXPECT_GT(off, 0.03);
}

// The monitor-block format (-fmt 2) carries the standard deviations, as its page says: crvk (Ins 5) read
// none and took the counts as variances, which for RK5 numors averaged on one grid made 576 of the 1088
// sigmas up to 1.48 times too large (chi2 1580 for 1843). Read by crvk's readers, every point of -fmt 2
// has the value and the sigma of the X, Y, Sigma file of the same run (to the two decimals of its field).
TEST(Run_Fetchel, MonitorBlockFormatKeepsTheSigmas) {
    Test_Support::Scratch_Dir numors("fetchel_rk5_numors");
    fs::copy_file(std::string(NUMOR_TEST_DATA) + "/rk5_a", numors.file("005001"));
    fs::copy_file(std::string(NUMOR_TEST_DATA) + "/rk5_b", numors.file("005002"));
    struct Case { std::string run; bool averaged; };
    const Case cases[] = {
        {"-ins rk5 -dir " + numors.path().string() + " -num 5001 5002 -add N 2", true},
        {"-ins rl3 -dir " + Data + " -num 125001 125002 -add N 2 -nor 100000", false},
    };
    namespace TDP = TSML_Diffraction_Patterns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        Working_Dir w;
        ASSERT_EQ(w.run(c.run + " -cod a -fmt 1"), 0);
        ASSERT_EQ(w.run(c.run + " -cod b -fmt 2"), 0);
        TDP::Diffraction_Pattern xys, block;
        std::ifstream a("a_0001.xys"), b("b_0001.dat");
        TDP::Read_Pattern_XYSigma(a, xys);
        ASSERT_FALSE(TDP::Err_Pattern.Err_Flag) << TDP::Err_Pattern.message();
        TDP::Read_Pattern_RM2(b, block);
        ASSERT_FALSE(TDP::Err_Pattern.Err_Flag) << TDP::Err_Pattern.message();
        ASSERT_EQ(block.npts, xys.npts);
        int below_root = 0;
        for (std::size_t i = 0; i < std::size_t(xys.npts); ++i) {
            const double sx = std::sqrt(xys.sigma[i]), sb = std::sqrt(block.sigma[i]); // both hold variances
            ASSERT_NEAR(block.x[i], xys.x[i], 1e-4) << i;
            ASSERT_NEAR(block.y[i], xys.y[i], 0.005 + 1e-6 * xys.y[i]) << i;
            ASSERT_NEAR(sb, sx, 0.005 + 1e-6 * sx) << i;
            if (sx < 0.99 * std::sqrt(xys.y[i])) ++below_root;
        }
        // the RK5 points covered by both numors are averages, whose sigma is below the root of the value
        if (c.averaged) EXPECT_GT(below_root, 500);
    }
}

// A zero shift moves every point: the file keeps all of them, its range shifted (positive or not).
TEST(Run_Fetchel, ZeroShiftKeepsEveryPoint) {
    struct Written { double from = 0, step = 0, to = 0; std::size_t values = 0; };
    auto written = [](const std::string& shift) {
        Working_Dir w;
        EXPECT_EQ(w.run("-ins rl3 -dir " + Data + " -cod z -num 125001 125001 -fmt 0 -zer " + shift), 0) << shift;
        std::istringstream in(Test_Support::File_Text("z_125001.dat"));
        Written r;
        std::string header;
        std::getline(in, header);
        std::istringstream(header) >> r.from >> r.step >> r.to;
        for (double v; in >> v;) ++r.values;
        return r;
    };
    const Written none = written("0"), plus = written("0.5");
    ASSERT_GT(none.values, 100u);
    EXPECT_EQ(plus.values, none.values);
    EXPECT_NEAR(plus.from, none.from + 0.5, 1e-4);
    EXPECT_NEAR(plus.to, none.to + 0.5, 1e-4);
}

TEST(Run_Fetchel, CompressedNumorLeavesNoCopy) {
    if (!has_7z()) TESSERA_PEER_SKIP();
    Working_Dir w;
    std::string screen;
    ASSERT_EQ(w.run("-ins rl3 -dir " + Data + " -cod ymn2 -num 125009 125009", &screen), 0) << screen;
    EXPECT_EQ(w.files(), (std::vector<std::string>{"fetchel.log", "ymn2_125009.xys"}));
    EXPECT_TRUE(fs::exists(Data + "/125009.Z"));
    EXPECT_FALSE(fs::exists(Data + "/125009"));
}

TEST(Run_Fetchel, InformationFile) {
    Working_Dir w;
    std::string screen;
    ASSERT_EQ(w.run("-ins rl3 -dir " + Data + " -num 125001 125002 -inf -yc 2014 3", &screen), 0) << screen;
    const auto lines = Test_Support::Text_Lines(Test_Support::File_Text("info_data_rl3.inf"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "  INFORMATION ABOUT NUMORS 125001 TO 125002 OF CYCLE000003 AND YEAR 002014 FROM RL3");
    EXPECT_EQ(lines[1], "  " + std::string(67, '='));
    EXPECT_EQ(lines[4].substr(0, 8), "  125001");
    EXPECT_NE(lines[4].find("  10.00     2.41000"), std::string::npos) << lines[4];
    EXPECT_EQ(w.files(), (std::vector<std::string>{"fetchel.log", "info_data_rl3.inf"}));

    // a single-crystal numor: the scan's h, k, l limits of the generator (-1 -2 -3 to 1 2 3)
    Working_Dir w2;
    fs::create_directory("sx");
    fs::copy_file(std::string(NUMOR_TEST_DATA) + "/rk7_omega", "sx/070001");
    ASSERT_EQ(w2.run("-ins rk7 -dir sx -num 70001 70001 -inf", &screen), 0) << screen;
    const auto sx = Test_Support::Text_Lines(Test_Support::File_Text("info_data_rk7.inf"));
    ASSERT_EQ(sx.size(), 5u);
    EXPECT_EQ(sx[0], "  INFORMATION ABOUT NUMORS 070001 TO 070001 FROM RK7");
    EXPECT_NE(sx[4].find("    -1.00   -2.00   -3.00      1.00    2.00    3.00     20.00   21.00   22.50       1.20000"),
              std::string::npos) << sx[4];
}

TEST(Run_Fetchel, StatusAndInstructionFile) {
    Working_Dir w;
    std::string screen;
    EXPECT_EQ(w.run("", &screen), 0);
    EXPECT_NE(screen.find("-fil"), std::string::npos);   // the help
    EXPECT_EQ(w.run("-ins rl3 -bad", &screen), 1);
    EXPECT_NE(screen.find(" => The input cmdline was: -ins rl3 -bad"), std::string::npos);
    // 10.0 and 10.5 in windows of +/- 0.5 K: 10.5 lies on the edge of the first and the loop ends first
    EXPECT_EQ(w.run("-ins rl3 -dir " + Data + " -num 125001 125002 -add T 0.5", &screen), 1);
    EXPECT_NE(screen.find("    Numor: 125002  Interval:     0"), std::string::npos) << screen;

    Working_Dir w2;
    {
        std::ofstream f("runs");
        f << "-ins rl3 -dir " << Data << " &\n -num 125001 125001 -cod a\n-ins rl3 -dir " << Data
          << " -num 125002 125002 -cod b\n";
    }
    ASSERT_EQ(w2.run("-fil runs", &screen), 0) << screen;
    EXPECT_TRUE(fs::exists("a_125001.xys"));
    EXPECT_TRUE(fs::exists("b_125002.xys"));
    EXPECT_NE(screen.find(" => Number of processed lines:  3"), std::string::npos) << screen;
    EXPECT_LT(screen.find("a_125001.xys"), screen.find("b_125002.xys"));
    EXPECT_EQ(w2.run("-fil missing_file", &screen), 1);

    // -inf in a later run: the information file is opened by the first run that asks for it
    Working_Dir w3;
    {
        std::ofstream f("runs");
        f << "-ins rl3 -dir " << Data << " -num 125001 125001 -cod a\n-ins rl3 -dir " << Data
          << " -num 125002 125003 -inf\n";
    }
    ASSERT_EQ(w3.run("-fil runs", &screen), 0) << screen;
    const auto info = Test_Support::Text_Lines(Test_Support::File_Text("info_data_rl3.inf"));
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0], "  INFORMATION ABOUT NUMORS 125002 TO 125003 FROM RL3");
}

// A numor asked for that is missing, empty or no regular file is named as such; the rest are
// converted and the run ends with status 1, not "finished normally".
TEST(Run_Fetchel, NumorsThatDoNotReadMakeTheStatusOne) {
    Working_Dir w;
    fs::create_directory("root");
    fs::copy_file(Data + "/125001", "root/125001");
    std::ofstream("root/125003").flush(); // empty
    fs::create_symlink("/dev/zero", "root/125004");
    fs::create_directory("root/125005");
    std::string screen;
    EXPECT_EQ(w.run("-ins rl3 -dir root -num 125001 125005 -cod ymn", &screen), 1);
    EXPECT_TRUE(fs::exists("ymn_125001.xys")) << screen;
    EXPECT_NE(screen.find("The Numor root/125002 doesn't exist"), std::string::npos) << screen;
    EXPECT_NE(screen.find("The file root/125004 is a device, not a regular file"), std::string::npos);
    EXPECT_NE(screen.find("The file root/125005 is a folder, not a regular file"), std::string::npos);
    EXPECT_NE(screen.find(" => ERROR: 4 numors asked for could not be read"), std::string::npos);
    EXPECT_EQ(screen.find("finished normally"), std::string::npos);
    EXPECT_EQ(w.run("-ins rl3 -dir root -num 125002 125002 -cod ymn", &screen), 1);
    EXPECT_NE(screen.find(" => ERROR: 1 numor asked for could not be read"), std::string::npos);
    EXPECT_EQ(w.run("-ins rl3 -dir root -num 125001 125002 -inf", &screen), 1);
    // The README's example on the shipped numors.
    EXPECT_EQ(w.run("-ins rl3 -dir " + Data + " -num 125001 125004 -add T 2 -cod ymn2", &screen), 0) << screen;
    EXPECT_TRUE(fs::exists("ymn2_0003.xys"));
}

} // namespace
