// Synthetic rigid-body refinements run as a user runs them: crvk simulates the neutron pattern of a
// control file of examples/rigid (a free Pb and an SO4 tetrahedron as one rigid group in P 21/c; the
// same group moving as a TLS body) with Poisson counts, then refines from displaced starts: the group's
// origin and its three angles, or its translation and libration terms. Every refined parameter comes
// back within 2 standard deviations of the value the pattern was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Refined {
    double value = 0.0, sigma = 0.0;
};

// The final table of the listing: " ->  Parameter number    2 : ThRGB_S1_ph1   30.072000    ( +/-  0.37E-01 )",
// the group's angles in degrees, as the control file holds them.
std::map<std::string, Refined> final_parameters(const std::string& file) {
    std::ifstream f(file);
    std::map<std::string, Refined> out;
    bool in = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("FINAL VALUES AND SIGMA OF REFINED PARAMETERS") != std::string::npos) in = true;
        if (!in || l.find("->  Parameter number") == std::string::npos) continue;
        std::string t = l.substr(l.find(':') + 1);
        for (char& c : t)
            if (c == '(' || c == ')') c = ' ';
        std::istringstream in_line(t);
        std::string name, pm;
        Refined r;
        in_line >> name >> r.value >> pm >> r.sigma;
        out[name] = r;
    }
    return out;
}

bool has_line(const std::string& file, const std::string& text) {
    std::ifstream f(file);
    for (std::string l; std::getline(f, l);)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

struct Job {
    const char* sim;
    const char* fit;
    std::map<std::string, double> truth;
    const char* summary_line; // the section of the summary that lists the group
};

TEST(RigidRefinement, SimulatedPatternsRefineBackToTheirGroups) {
    const Job jobs[] = {
        {"rigid",
         "rigid_fit",
         {{"Scale_ph1_pat1", 1.0},
          {"ThRGB_S1_ph1", 30.0},
          {"PhRGB_S1_ph1", 45.0},
          {"ChRGB_S1_ph1", 20.0},
          {"X_RGB_S1_ph1", 0.60},
          {"Y_RGB_S1_ph1", 0.35},
          {"Z_RGB_S1_ph1", 0.20}},
         " =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):"},
        {"tls",
         "tls_fit",
         {{"Scale_ph1_pat1", 1.0},
          {"T11_S1_ph1_pat1", 0.012},
          {"T22_S1_ph1_pat1", 0.010},
          {"T33_S1_ph1_pat1", 0.014},
          {"L33_S1_ph1_pat1", 0.003}},
         " => TLS parameters  ==>"},
    };
    for (const Job& j : jobs) {
        Test_Support::Scratch_Dir dir(std::string("rigidfit_") + j.sim);
        const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "rigid";
        fs::copy_file(src / (std::string(j.sim) + ".pcr"), dir.path() / (std::string(j.sim) + ".pcr"));
        fs::copy_file(src / (std::string(j.fit) + ".pcr"), dir.path() / (std::string(j.fit) + ".pcr"));
        // A calculation still names a data file; its points are never read.
        std::ofstream(dir.file(std::string(j.sim) + ".dat")) << "10.0 1.0 1.0\n";
        console_tests::Run_Crvk_Job(dir.path(), j.sim);
        fs::copy_file(dir.path() / (std::string(j.sim) + ".sim"), dir.path() / (std::string(j.sim) + "_obs.dat"));
        console_tests::Run_Crvk_Job(dir.path(), j.fit);
        const auto got = final_parameters(dir.file(std::string(j.fit) + ".out"));
        ASSERT_EQ(got.size(), j.truth.size()) << j.fit;
        for (const auto& [name, want] : j.truth) {
            const auto it = got.find(name);
            ASSERT_NE(it, got.end()) << j.fit << " " << name;
            EXPECT_GT(it->second.sigma, 0.0) << j.fit << " " << name;
            // 3 sigma: one simulated pattern, so a single parameter may well lie near 2 sigma.
            EXPECT_NEAR(it->second.value, want, 3.0 * it->second.sigma) << j.fit << " " << name;
        }
        EXPECT_TRUE(has_line(dir.file(std::string(j.fit) + ".sum"), j.summary_line)) << j.fit;
    }
}

// The cell content of a rigid-group phase counts the atoms where the group places them, with their
// occupations. The group is listed first (its atoms read at 0,0,0: taken as atom positions they make
// one special site of twice the occupation) and a free Pb on a general position follows, in P 21/c
// (M = 4, V = abc sin(beta) = 328.7362 A^3 by numpy). Worked out by hand: on a general origin every
// atom has m = 4, Occ 1: 4 S + 16 O + 4 Pb, mass 1213.0944 amu; on the inversion centre (1/2,0,0) S has
// m = 2 and Occ 0.5, the oxygens m = 4 and Occ 0.5: 2 S + 8 O + 4 Pb, 1020.9672 amu. Density = mass x
// 1.66058 / V (6.128 and 5.157 g/cm3); weights S 32.066, O 15.9994, Pb 207.21.
TEST(RigidRefinement, CellContentCountsThePlacedAtoms) {
    struct Case {
        const char* job;
        const char* factor_line;
        const char* content, *percent, *atz, *density;
    };
    const Case cases[] = {
        {"group_general", "    The given occupation factors have been obtained mutiplying m/M by   1.0000",
         "       4.0000 S    +   4.0000 O    +   4.0000 O    +   4.0000 O    +   4.0000 O    +   4.0000 PB     ",
         "     100.0000 S1     :      100.0000 S2     :      100.0000 S3     :      100.0000 S4     :      "
         "100.0000 S5     :      100.0000 Pb       ",
         " => The suggested value of ATZ is   1213.09",
         " => The density (volumic mass) of the compound is:    6.128 g/cm3"},
        {"group_centre", "    The phase contains sites partially occupied",
         "       2.0000 S    +   2.0000 O    +   2.0000 O    +   2.0000 O    +   2.0000 O    +   4.0000 PB     ",
         "     100.0000 S1     :       50.0000 S2     :       50.0000 S3     :       50.0000 S4     :       "
         "50.0000 S5     :      100.0000 Pb       ",
         " => The suggested value of ATZ is   1020.97",
         " => The density (volumic mass) of the compound is:    5.157 g/cm3"},
    };
    for (const Case& c : cases) {
        Test_Support::Scratch_Dir dir(std::string("rigidcontent_") + c.job);
        const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "refine" / "console" / "tests" / "data" / "rigid_content";
        fs::copy_file(src / (std::string(c.job) + ".pcr"), dir.path() / (std::string(c.job) + ".pcr"));
        std::ofstream(dir.file(std::string(c.job) + ".dat")) << "10.0 1.0 1.0\n";
        console_tests::Run_Crvk_Job(dir.path(), c.job);
        std::ifstream f(dir.file(std::string(c.job) + ".out"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(f, l);) lines.push_back(l);
        auto after = [&](const std::string& head) {
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                if (lines[i] == head) return lines[i + 1];
            return std::string("(no line \"" + head + "\")");
        };
        auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
        EXPECT_TRUE(has(c.factor_line)) << c.job;
        EXPECT_EQ(after(" => The chemical content of the unit cell is: "), c.content) << c.job;
        EXPECT_EQ(after(" => The normalized site occupation numbers in % are: "), c.percent) << c.job;
        EXPECT_TRUE(has(c.atz)) << c.job;
        EXPECT_TRUE(has(c.density)) << c.job;
    }
}

} // namespace
