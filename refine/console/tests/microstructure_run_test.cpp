// The PbSO4 example with its Lorentzian widths given by micro-structure models: the isotropic size
// (Y00 of the mmm size harmonics) in place of Y and the isotropic Lorentzian strain (Y00 of the mmm
// strain harmonics, mixing 1) in place of X. The two forms are the same profile, so the refinement
// ends at the example's fit, with t Y00 = Y and sqrt(K) Y00 = X.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Each object holds its own copy of the example and makes it the process's current directory for
// as long as it lives. Objects must end in reverse order of creation: when the second is built,
// its old is the first one's directory, so destroying it leads back there, and destroying the
// first leads back to the start.
struct Example_Run {
    static inline int count = 0;
    // The running count gives two objects alive in one process different directories: the first
    // takes suffix 0, the second 1.
    Test_Support::Scratch_Dir dir{"refine_crvk_micro" + std::to_string(count++)};
    fs::path old = fs::current_path();
    explicit Example_Run(const std::vector<std::pair<std::string, std::string>>& edits) {
        const std::string ex = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
        for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM"}) fs::copy_file(ex + f, dir.file(f));
        std::string pcr = File_Text(ex + "pbso4.pcr");
        for (const auto& [from, to] : edits) {
            const auto at = pcr.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            // Only the first occurrence is replaced, in text the earlier edits have already
            // changed. A missing pattern fails the test without leaving the constructor, where
            // ASSERT cannot be used, and the guard keeps replace from throwing on npos.
            if (at != std::string::npos) pcr.replace(at, from.size(), to);
        }
        std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
        fs::current_path(dir.path());
    }
    ~Example_Run() { fs::current_path(old); }
    // No directory is passed, so the program relies on the current one: call this before building
    // another Example_Run.
    int run() {
        return Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen.txt"),
                                         Test_Support::Program_Input::Closed());
    }
    double last_chi2() const {
        // There is no break, so the last matching line wins, the final agreement rather than an
        // earlier one; -1 means none matched.
        double c = -1;
        for (const auto& l : Text_Lines(File_Text(dir.file("pbso4.sum"))))
            if (const auto at = l.find("Chi2:"); at != std::string::npos && l.find("Rwp:") != std::string::npos)
                c = std::stod(l.substr(at + 5));
        return c;
    }
    // The first number of the line after the control file's line starting with head.
    double after(const std::string& head) const {
        const auto lines = Text_Lines(File_Text(dir.file("pbso4.pcr")));
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind(head, 0) == 0) return std::stod(lines[i + 1]);
        ADD_FAILURE() << head;
        return 0;
    }
    // The refined U, V, W, X, Y in that order, so X is at index 3 and Y at 4; empty when the
    // header is missing, which the caller's size check catches.
    std::vector<double> widths() const {
        const auto lines = Text_Lines(File_Text(dir.file("pbso4.pcr")));
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind("!       U         V", 0) == 0) {
                std::istringstream s(lines[i + 1]);
                std::vector<double> v(5);
                for (double& x : v) s >> x;
                return v;
            }
        return {};
    }
};

TEST(MicrostructureRun, PbSO4IsotropicSizeAndStrainRefineToTheExamplesFit) {
    Example_Run base({});
    ASSERT_EQ(base.run(), 0);
    const double chi2 = base.last_chi2();
    const std::vector<double> w = base.widths();
    ASSERT_EQ(w.size(), 5u);

    // X and Y become zero and lose their codes 101 and 91, which pass to the strain and size Y00,
    // so the same two widths are refined. The starting values nearly match too: 0.05619 * 0.53 =
    // 0.0298 for Y = 0.03, and 0.01349 * 0.74 = 0.00998 for X = 0.01.
    Example_Run micro({
        {"   5   0   0   0   0   0   0          0.0000   0   0", "   5   0   0   0   0   4   0          0.0000   0   0"},
        {" 0.32009E-03   0.00000   0.00000   0.00000   0.00000   0.00000       0",
         " 0.32009E-03   0.00000   0.00000   0.00000   0.00000   0.00000       3"},
        {"   0.007000  -0.004000   0.005000   0.010000   0.030000   0.000000   0.000000    0\n"
         "     61.000     71.000     81.000     91.000    101.000      0.000      0.000",
         "   0.007000  -0.004000   0.005000   0.000000   0.000000   0.000000   0.000000   18\n"
         "     61.000     71.000     81.000      0.000      0.000      0.000      0.000"},
        {"!  2Th1/TOF1",
         "!   Y00        Y20         Y22+       Y40         Y42+      Y44+\n"
         "   0.530000   0.000000   0.000000   0.000000   0.000000   0.000000\n"
         "      91.00       0.00       0.00       0.00       0.00       0.00\n"
         "!      Y00          Y20          Y22+         Y40          Y42+         Y44+  (Strain)\n"
         "     0.740000     0.000000     0.000000     0.000000     0.000000     0.000000\n"
         "       101.00         0.00         0.00         0.00         0.00         0.00\n"
         "!  Lorentzian strain coeff.+ code\n"
         "       1.00000       0.00000\n"
         "!  2Th1/TOF1"},
    });
    ASSERT_EQ(micro.run(), 0);
    EXPECT_NEAR(micro.last_chi2(), chi2, 0.01 * chi2);
    const double t = 0.0364756249 * 1.5405, K = 0.000182037431;
    // The two Y00 headers differ only in their spacing, which is what selects the size block here
    // and the strain block below.
    EXPECT_NEAR(t * micro.after("!   Y00        Y20"), w[4], 0.02 * w[4]);
    EXPECT_NEAR(std::sqrt(K) * micro.after("!      Y00          Y20"), w[3], 0.03 * w[3]);
    // Both sections are listed at the end.
    const std::string sum = File_Text(micro.dir.file("pbso4.sum"));
    EXPECT_NE(sum.find(" => Spherical Harmonics coeff.(size):"), std::string::npos);
    EXPECT_NE(sum.find(" => Spherical harmonics strain parameters ==>"), std::string::npos);
}

} // namespace
