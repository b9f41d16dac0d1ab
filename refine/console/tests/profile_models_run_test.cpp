// Profile models run by crvk as a user runs them, on the small PbSO4 job of the console tests: the
// numerical profile (Npr 8) of a tabulated Gaussian against the analytic Gaussian (Npr 0).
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

} // namespace
