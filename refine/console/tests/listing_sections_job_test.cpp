// Refinements whose per-cycle listing needs the betas of a magnetic phase or the form factors of a
// free atom in a rigid-group phase, run as a user runs them: crvk simulates the neutron pattern of an
// example job edited for the case, then refines from a displaced start to the end. The free Pb of
// examples/rigid becomes a spherical shell (SPHS, radius 0.6 A) beside the SO4 group and its radius
// is refined from 0.45; the moments of examples/magnetic/afm_k0 get beta11 = 0.030 and it is refined
// from 0.010 with the moments. Both come back within 3 standard deviations and are listed each cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The example control file edited and written into the folder under its own name.
void write_job(const fs::path& dir, const std::string& folder, const std::string& code,
               const std::vector<std::pair<std::string, std::string>>& edits, int copies = 1) {
    std::string text = slurp(fs::path(TESSERA_SOURCE_DIR) / "examples" / folder / (code + ".pcr"));
    for (int i = 0; i < copies; ++i) EXPECT_TRUE(Test_Support::Replace_First(text, edits).empty()) << code;
    std::ofstream(dir / (code + ".pcr"), std::ios::binary) << text;
}

// The job simulated, its pattern taken as the observed one of the fit, and the fit run; the fit's
// listing lines.
std::vector<std::string> simulate_and_fit(const fs::path& dir, const std::string& sim, const std::string& fit) {
    // A calculation still names a data file; its points are never read.
    std::ofstream(dir / (sim + ".dat")) << "10.0 1.0 1.0\n";
    console_tests::Run_Crvk_Job(dir, sim);
    fs::copy_file(dir / (sim + ".sim"), dir / (sim + "_obs.dat"), fs::copy_options::overwrite_existing);
    console_tests::Run_Crvk_Job(dir, fit);
    return Test_Support::Text_Lines(Test_Support::File_Text((dir / (fit + ".out")).string()));
}

std::size_t count_of(const std::vector<std::string>& lines, const std::string& text) {
    return std::size_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::string shell_atom(const char* radius, const char* code) {
    return std::string("Pb     SPHS    0.20000  0.15000  0.30000  0.80000  1.00000  4.00000  0.00000  0.00000  0\n"
                       "                  0.00     0.00     0.00     0.00     0.00\n"
                       "! Form-factor refinable parameters\n    ") +
           radius +
           "    1.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n     " + code +
           "      0.00      0.00      0.00      0.00      0.00      0.00\n"
           "    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n"
           "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
}

TEST(ListingSectionsJob, FormFactorOfAFreeAtomInARigidGroupPhaseRefines) {
    Test_Support::Scratch_Dir dir("listjob_shell");
    const std::string pb = "Pb     PB      0.20000  0.15000  0.30000  0.80000  1.00000  0.00000  0.00000  0.00000  0\n"
                           "                  0.00     0.00     0.00     0.00     0.00\n";
    write_job(dir.path(), "rigid", "rigid", {{pb, shell_atom("0.6000", " 0.00")}});
    write_job(dir.path(), "rigid", "rigid_fit",
              {{pb, shell_atom("0.4500", "81.00")},
               {"       7    !Number of refined parameters", "       8    !Number of refined parameters"}});
    const auto out = simulate_and_fit(dir.path(), "rigid", "rigid_fit");
    const auto got = crvk_job::Refined(out);
    ASSERT_EQ(got.count("FF1_Pb_ph1"), 1u);
    const auto [radius, sigma] = got.at("FF1_Pb_ph1");
    EXPECT_GT(sigma, 0.0);
    EXPECT_NEAR(radius, 0.6, 3.0 * sigma);
    ASSERT_EQ(got.count("X_RGB_S1_ph1"), 1u);
    EXPECT_NEAR(got.at("X_RGB_S1_ph1").first, 0.60, 3.0 * got.at("X_RGB_S1_ph1").second);
    // Every cycle lists the group and the form factors of the free atom.
    const std::size_t cycles = count_of(out, " => CYCLE No.:");
    EXPECT_GE(cycles, 3u);
    EXPECT_EQ(count_of(out, " Form-Factor Parameters and ADPs:"), cycles);
    EXPECT_EQ(count_of(out, "          Chi15      dC15      sC15"), cycles);
    EXPECT_EQ(count_of(out, "not available in this build"), 0u);
}

TEST(ListingSectionsJob, BetasOfTheMomentsOfAMagneticPhaseRefine) {
    Test_Support::Scratch_Dir dir("listjob_betas");
    const std::string line3 = "  0.000   0.000   0.000   0.000   0.000   0.000  0.00000\n"
                              "    0.00    0.00    0.00    0.00    0.00    0.00     0.00\n";
    write_job(dir.path(), "magnetic", "afm_k0",
              {{line3, "  0.000   0.000   0.000   0.030   0.000   0.000  0.00000\n"
                       "    0.00    0.00    0.00    0.00    0.00    0.00     0.00\n"}},
              2);
    write_job(dir.path(), "magnetic", "afm_k0_fit",
              {{line3, "  0.000   0.000   0.000   0.010   0.000   0.000  0.00000\n"
                       "    0.00    0.00    0.00   51.00    0.00    0.00     0.00\n"}},
              2);
    {
        std::string fit = slurp(dir.path() / "afm_k0_fit.pcr");
        EXPECT_TRUE(Test_Support::Replace_First(fit, {{"       4    !Number of refined parameters",
                                                       "       5    !Number of refined parameters"}})
                        .empty());
        std::ofstream(dir.path() / "afm_k0_fit.pcr", std::ios::binary) << fit;
    }
    const auto out = simulate_and_fit(dir.path(), "afm_k0", "afm_k0_fit");
    const auto got = crvk_job::Refined(out);
    ASSERT_EQ(got.count("bet11_Mn1_ph2"), 1u);
    const auto [beta, sigma] = got.at("bet11_Mn1_ph2");
    EXPECT_GT(sigma, 0.0);
    EXPECT_NEAR(beta, 0.030, 3.0 * sigma);
    EXPECT_GT(std::fabs(beta - 0.010), 1.0e-4); // moved from its start
    const std::size_t cycles = count_of(out, " => CYCLE No.:");
    EXPECT_GE(cycles, 3u);
    EXPECT_EQ(count_of(out, " Atom         B11      DB11      SB11       B22      DB22"), cycles);
    EXPECT_EQ(count_of(out, "not available in this build"), 0u);
}

} // namespace
