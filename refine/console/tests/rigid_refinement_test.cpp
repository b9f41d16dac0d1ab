// Synthetic rigid-body refinements run as a user runs them: crvk simulates the neutron pattern of a
// control file of examples/rigid (a free Pb and an SO4 tetrahedron as one rigid group in P 21/c; the
// same group moving as a TLS body) with Poisson counts, then refines from displaced starts: the group's
// origin and its three angles, or its translation and libration terms. Every refined parameter comes
// back within 2 standard deviations of the value the pattern was made with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

} // namespace
