// The PbSO4 example job run by crvk in the general path and in the calculation mode the set-up
// allows it with Opt = 1 (pseudo-Voigt X-ray, PV_XRAYS): the agreement factors of every cycle are the
// same; with a preferred-orientation parameter refined as well, the fast mode still converges.
#include <cmath>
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

const std::string Example = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4";

struct Example_Job {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_crvk_modes" + std::to_string(count++)};
    fs::path old = fs::current_path();
    // edits: pairs of texts of the control file, each replaced once.
    explicit Example_Job(const std::vector<std::pair<std::string, std::string>>& edits) {
        for (const char* f : {"PBSO4.XRA", "pbso4.pcr"}) fs::copy_file(Example + "/" + f, dir.file(f));
        std::string pcr = File_Text(dir.file("pbso4.pcr"));
        for (const auto& [from, to] : edits) {
            const auto at = pcr.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) pcr.replace(at, from.size(), to);
        }
        std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
        fs::current_path(dir.path());
    }
    ~Example_Job() { fs::current_path(old); }
    int run() {
        return Test_Support::Run_Program({CRVK_PROGRAM, "pbso4"}, dir.file("screen.txt"),
                                         Test_Support::Program_Input::Closed());
    }
    // Rp, Rwp, Rexp, Chi2 of every agreement line of the summary.
    std::vector<double> factors() const {
        std::vector<double> v;
        for (const auto& l : Text_Lines(File_Text(dir.file("pbso4.sum")))) {
            double rp, rwp, rexp, chi2;
            if (std::sscanf(l.c_str(), " => Rp: %lf Rwp: %lf Rexp: %lf Chi2: %lf", &rp, &rwp, &rexp, &chi2) == 4)
                v.insert(v.end(), {rp, rwp, rexp, chi2});
        }
        return v;
    }
    std::string listing() const { return File_Text(dir.file("pbso4.out")); }
};

const std::pair<std::string, std::string> Opt_On = {"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   0   0   0   0",
                                                    "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   0   0   1   0"};

TEST(CalculationModeRun, PbSO4InItsFastModeGivesTheGeneralAgreement) {
    Example_Job general({});
    ASSERT_EQ(general.run(), 0);
    Example_Job fast({Opt_On});
    ASSERT_EQ(fast.run(), 0);
    EXPECT_NE(fast.listing().find(" => Calculation mode for patter#:   1  PV_XRAYS       "), std::string::npos);
    EXPECT_NE(general.listing().find(" => No optimization for routine tasks"), std::string::npos);
    const auto g = general.factors(), f = fast.factors();
    ASSERT_FALSE(g.empty());
    ASSERT_EQ(g.size(), f.size());
    for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(f[k], g[k], 1e-4) << k;
}

TEST(CalculationModeRun, FastModeWithPreferredOrientationConverges) {
    // The exponential model along [001] (Nor 0), G1 started at 0.05 and refined as parameter 33.
    Example_Job fast({Opt_On,
                      {"      32    !Number of refined parameters", "      33    !Number of refined parameters"},
                      {"  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00100  0.00100\n"
                       "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n",
                       "  0.05000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00100  0.00100\n"
                       "   331.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n"}});
    const int rc = fast.run();
    const std::string screen = File_Text(fast.dir.file("screen.txt"));
    ASSERT_EQ(rc, 0) << screen.substr(screen.size() > 2000 ? screen.size() - 2000 : 0);
    const auto f = fast.factors();
    ASSERT_GE(f.size(), 4u);
    EXPECT_LT(f[1], 11.0); // Rwp of the first agreement line
    EXPECT_NE(screen.find("Normal end"), std::string::npos);
}

} // namespace

namespace {

// A code numbered above the count of refined parameters (Aut 0) would be written past the derivative
// vectors and never refined: the run stops with a message in the listing and on the screen.
TEST(CalculationModeRun, CodeAboveTheParameterCountStopsTheRun) {
    Example_Job job(std::vector<std::pair<std::string, std::string>>{{"  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00100  0.00100\n"
                      "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n",
                      "  0.05000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00100  0.00100\n"
                      "   331.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n"}});
    EXPECT_NE(job.run(), 0);
    const std::string text =
        " => The codes number parameters up to 33, above the number of refined parameters (32): raise that "
        "number or set Aut=1";
    EXPECT_NE(job.listing().find(text + "\n"), std::string::npos);
    EXPECT_NE(File_Text(job.dir.file("screen.txt")).find(text), std::string::npos);
    Example_Job plain(std::vector<std::pair<std::string, std::string>>{});
    ASSERT_EQ(plain.run(), 0);
    EXPECT_EQ(plain.listing().find(" => The codes number parameters up to"), std::string::npos);
}

} // namespace
