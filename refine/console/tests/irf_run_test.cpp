// A job with a resolution file, run by crvk: the file's widths add to the refined ones, so moving
// part of the starting widths into the file refines to the same fit; a resolution table that cannot
// be read ends the program with its message and exit status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Scan = std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat";
const std::string Widths = "   0.020000  -0.020000   0.050000   0.000000   0.000000";
const std::string Header = "   0   7   6   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1";

// Building a job moves the whole process into its scratch folder until the destructor moves it
// back, so run() must be called before another Irf_Job is built. Nested jobs unwind in reverse
// order: the second returns to the first one's folder, the first to the starting one.
struct Irf_Job {
    // Numbers the folders refine_crvk_irf0, refine_crvk_irf1 and so on, so jobs alive together in
    // a test don't share one.
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_crvk_irf" + std::to_string(count++)};
    fs::path old = fs::current_path();
    // The PbSO4 job; with irf text, Res res and the file job.irf named after the data file.
    Irf_Job(const std::string& irf, int res, const std::string& widths = Widths) {
        fs::copy_file(Scan, dir.file("pbso4_xy.dat"));
        std::string pcr = File_Text(std::string(TESSERA_TEST_DATA) + "/pbso4_xy.pcr");
        // With empty irf the header stays as it is and res is ignored.
        if (!irf.empty()) {
            std::string h = Header;
            // The numbers are four columns wide, so index 35 is the last digit of the ninth; res
            // must be a single digit to keep the later columns in place.
            h.replace(35, 1, std::to_string(res));
            // If the text isn't found, find gives npos and replace throws std::out_of_range, so a
            // changed control file fails the test instead of running unedited.
            pcr.replace(pcr.find(Header), Header.size(), h);
            const std::string names = "!File names of data(patterns) files\npbso4_xy\n";
            pcr.replace(pcr.find(names), names.size(), names + "!Resolution file\njob.irf\n");
            std::ofstream(dir.file("job.irf"), std::ios::binary) << irf;
        }
        pcr.replace(pcr.find(Widths), Widths.size(), widths);
        std::ofstream(dir.file("pbso4_xy.pcr"), std::ios::binary) << pcr;
        // Last step on purpose: a constructor that throws gets no destructor call, so an earlier
        // failure must leave the working folder untouched.
        fs::current_path(dir.path());
    }
    ~Irf_Job() { fs::current_path(old); }
    int run() {
        return Test_Support::Run_Program({CRVK_PROGRAM, "pbso4_xy"}, dir.file("screen.txt"),
                                         Test_Support::Program_Input::Closed());
    }
    std::vector<std::string> screen() const { return Text_Lines(File_Text(dir.file("screen.txt"))); }
    std::string last_rwp() const {
        std::string r;
        for (const auto& l : Text_Lines(File_Text(dir.file("pbso4_xy.sum"))))
            if (l.find("Rwp:") != std::string::npos) r = l;
        return r;
    }
    // The refined U, V, W, X, Y written back to the control file.
    std::vector<double> widths() const {
        // An empty result means no heading line was found; the bound i + 1 keeps the values line
        // after the heading in range.
        const auto l = Text_Lines(File_Text(dir.file("pbso4_xy.pcr")));
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i].rfind("!       U  ", 0) == 0) {
                std::vector<double> v(5);
                std::sscanf(l[i + 1].c_str(), "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]);
                return v;
            }
        return {};
    }
};

TEST(CrvkResolution, FileWidthsAddToTheRefinedOnes) {
    Irf_Job plain("", 0);
    ASSERT_EQ(plain.run(), 0);
    const double inst[5] = {0.005, -0.005, 0.01, 0.0, 0.0};
    // File plus starting widths equal the plain job's start: U 0.005 + 0.015 = 0.020, V -0.005 -
    // 0.015 = -0.020, W 0.01 + 0.04 = 0.05.
    Irf_Job with_file("PbSO4 instrument\n! U V W X Y Z\nGEOM bragg\n0.005 -0.005 0.01 0 0 0\n", 1,
                      "   0.015000  -0.015000   0.040000   0.000000   0.000000");
    ASSERT_EQ(with_file.run(), 0);
    const auto out = Text_Lines(File_Text(with_file.dir.file("pbso4_xy.out")));
    bool reported = false;
    for (const auto& l : out) reported |= l == "    0.00500   -0.00500    0.01000    0.00000    0.00000    0.00000";
    EXPECT_TRUE(reported);
    // Compares the whole printed lines, so the fits must agree to every digit shown.
    EXPECT_EQ(with_file.last_rwp(), plain.last_rwp());
    const auto a = plain.widths(), b = with_file.widths();
    // The sizes are asserted first because the loop indexes both vectors up to 4.
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(b[std::size_t(i)] + inst[i], a[std::size_t(i)], 2e-5) << i;
}

TEST(CrvkResolution, UnreadableTableExitsNonZeroWithItsMessage) {
    Irf_Job cut("table\n3\n10 0.1 0.01\n20 0.1 0.01\n", 4);
    EXPECT_EQ(cut.run(), 1);
    const auto s = cut.screen();
    bool said = false;
    for (const auto& l : s) said |= l.find("Error reading the Instrumental Resolution File: job.irf, line 4: the file ends after 6 of the "
                          "table's 9 values") != std::string::npos;
    EXPECT_TRUE(said);
    Irf_Job decreasing("table\n3\n10 0.1 0.01\n30 0.1 0.01\n20 0.1 0.01\n", 4);
    EXPECT_EQ(decreasing.run(), 1);
    // Reset so that the first job's message can't satisfy the second check.
    said = false;
    for (const auto& l : decreasing.screen())
        said |= l.find("Resolution-file table not in increasing order at row 3") != std::string::npos;
    EXPECT_TRUE(said);
}

} // namespace
