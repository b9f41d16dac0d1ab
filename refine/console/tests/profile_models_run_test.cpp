// Profile models run by crvk as a user runs them: on the small PbSO4 job of the console tests, the
// numerical profile (Npr 8) of a tabulated Gaussian against the analytic Gaussian (Npr 0); on a rutile
// pattern made by numpy with known per-reflection peak shifts, the shift model ModS 2.
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace {

const std::string Data = std::string(TESSERA_TEST_DATA) + "/";
const std::string Scan = std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat";

// The console tests' PbSO4 job with the given edits (each text replaced once), written as code.pcr.
std::string job_text(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string pcr = Test_Support::File_Text(Data + "pbso4_xy.pcr");
    for (const auto& [from, to] : edits) {
        const auto at = pcr.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) pcr.replace(at, from.size(), to);
    }
    return pcr;
}

// The job with profile npr (pattern and phase lines) and U, V, W refined besides the scale, zero and atoms.
std::vector<std::pair<std::string, std::string>> profile_edits(int npr) {
    const std::string n = std::to_string(npr);
    std::vector<std::pair<std::string, std::string>> e = {
        {"   0   7   6   1   0", "   0   " + n + "   6   1   0"},
        {"   0   7    0      0      0", "   0   " + n + "    0      0      0"},
        {"      18    !Number", "      21    !Number"},
        // Cycles enough for both fits to converge: the same minimum, not the same path to it.
        {"  5  0.10  1.00  1.00  1.00  1.00", " 60  0.01  1.00  1.00  1.00  1.00"},
        {"   0.020000  -0.020000   0.050000   0.000000   0.000000   0.000000   0.000000    0\n"
         "      0.000      0.000      0.000",
         "   0.020000  -0.020000   0.050000   0.000000   0.000000   0.000000   0.000000    0\n"
         "    191.000    201.000    211.000"},
    };
    // Profiles 8 and above have a line of two further shape items after the asymmetry lines.
    if (npr >= 8)
        e.push_back({"!  2Th1/TOF1", "!Additional shape parameters\n   0.00000    0.00   0.00000    0.00\n!  2Th1/TOF1"});
    return e;
}

crvk_job::Job run(const std::string& tag, const std::string& code, int npr,
                  std::vector<std::pair<std::string, std::string>> files) {
    const Test_Support::Scratch_Dir src("refine_prof_src_" + tag);
    std::ofstream(src.file(code + ".pcr"), std::ios::binary) << job_text(profile_edits(npr));
    files.push_back({src.file(code + ".pcr"), code + ".pcr"});
    files.push_back({Scan, "pbso4_xy.dat"});
    return crvk_job::Job(tag, code, files, Data);
}

// A table of the unit-area Gaussian in units of the FWHM (gaussian_profile.shp, written by numpy) refines
// as the Gaussian does: the same fit, every refined value within a tenth of its su.
TEST(ProfileModelsRun, GaussianTableRefinesAsTheGaussian) {
    const crvk_job::Job g = run("npr0", "gauss", 0, {});
    const crvk_job::Job t = run("npr8", "table", 8, {{"gaussian_profile.shp", "table.shp"}});
    ASSERT_EQ(g.status, 0);
    ASSERT_EQ(t.status, 0) << Test_Support::File_Text(t.dir.file("screen.txt"));
    bool said = false;
    for (const auto& l : t.out) said = said || l.find("Numerical profile provided by user") != std::string::npos;
    EXPECT_TRUE(said);
    const auto a = crvk_job::Refined(g.out), b = crvk_job::Refined(t.out);
    ASSERT_EQ(a.size(), 21u);
    ASSERT_EQ(b.size(), a.size());
    for (const auto& [name, v] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        const auto& w = b.at(name);
        EXPECT_GT(v.second, 0.0) << name;
        EXPECT_NEAR(w.first, v.first, 0.1 * v.second) << name;
        EXPECT_NEAR(w.second, v.second, 0.1 * v.second) << name;
    }
}

// Each peak of mods2_rutile.dat sits at 2theta + Zero + Shift1 tan(theta) c(hkl), Shift1 = 0.04 and
// Zero = -0.02, with the coefficients c of mods2_rutile1.hkl (tools/synthetic_patterns.py --mods2,
// structure factors by cctbx, the rest in numpy, Poisson counts): refined from Shift1 = 0, both come back.
TEST(ProfileModelsRun, ModS2RefinesKnownPerReflectionShiftsBack) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"mods2/mods2_rutile.pcr", "mods2_rutile.pcr"},
        {"mods2/mods2_rutile.dat", "mods2_rutile.dat"},
        {"mods2/mods2_rutile1.hkl", "mods2_rutile1.hkl"}};
    const crvk_job::Job j("mods2", "mods2_rutile", files, Data);
    ASSERT_EQ(j.status, 0) << Test_Support::File_Text(j.dir.file("screen.txt"));
    const auto r = crvk_job::Refined(j.out);
    ASSERT_TRUE(r.count("Shift1_ph1_pat1") && r.count("Zero_pat1"));
    const auto [shift, su] = r.at("Shift1_ph1_pat1");
    EXPECT_GT(su, 0.0);
    EXPECT_LT(su, 0.002);
    EXPECT_NEAR(shift, 0.04, 3.0 * su);
    const auto [zero, zsu] = r.at("Zero_pat1");
    EXPECT_NEAR(zero, -0.02, 3.0 * zsu);
}

// ModS 2 on a generated list has no coefficients and would shift nothing: the set-up refuses it on the
// screen and in the listing.
TEST(ProfileModelsRun, ModS2WithoutReflectionFileIsRefused) {
    std::string pcr = Test_Support::File_Text(Data + "mods2/mods2_rutile.pcr");
    const std::string irf1 = "\n   1   7    0      0      0\n";
    ASSERT_NE(pcr.find(irf1), std::string::npos);
    pcr.replace(pcr.find(irf1), irf1.size(), "\n   0   7    0      0      0\n");
    const Test_Support::Scratch_Dir src("refine_prof_src_mods2_irf0");
    std::ofstream(src.file("gen.pcr"), std::ios::binary) << pcr;
    const crvk_job::Job j("mods2_irf0", "gen", {{src.file("gen.pcr"), "gen.pcr"}, {"mods2/mods2_rutile.dat", "mods2_rutile.dat"}},
                          Data);
    EXPECT_EQ(j.status, 1);
    const std::string text = "ModS 2 (phase 1, pattern 1) needs the coefficient of each reflection";
    const auto has = [&](const std::vector<std::string>& lines) {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(j.screen));
    EXPECT_TRUE(has(j.out));
}

} // namespace
