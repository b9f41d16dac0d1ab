// Synthetic magnetic refinements run as a user runs them: crvk simulates the neutron pattern of a
// control file of examples/magnetic (a k = 0 antiferromagnet as a separate magnetic phase, as one
// phase with its own magnetic group or in its crystal group, and by a magnetic symmetry mode; an
// incommensurate spiral, also as a modulated magnetic phase) with Poisson counts, then refines the
// moments back from displaced values against that pattern; the refined moments lie within 2
// standard deviations of the true ones.
// The antiferromagnet as a joint phase in its crystal group does the same against single-crystal
// intensities. A flipping-ratio job of a p-orbital
// model atom does the same for its population: crvk simulates the ratios, noise is added, and the
// refinement from a displaced start comes back to the simulated model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Moment_Line {
    double m[3] = {}, s[3] = {};
};

// The moment rows of the summary: "label  Mx( s)  My( s)  Mz( s) ..." with sigmas in units of the last decimal,
// or, for moments built from modes, "label  Mx sMx  My sMy  Mz sMz  M sM".
std::vector<Moment_Line> summary_moments(const std::string& file) {
    std::ifstream f(file);
    std::vector<Moment_Line> rows;
    bool in = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("==> MAGNETIC MOMENT PARAMETERS:") != std::string::npos) {
            in = true;
            continue;
        }
        if (!in) continue;
        // The magnetisation of the cell follows the last moment.
        if (l.find("==> PROFILE PARAMETERS") != std::string::npos || l.find("==> SCALE, EXTINCTION") != std::string::npos ||
            l.find("(sMa)") != std::string::npos)
            break;
        if (l.find("Name") != std::string::npos || l.find_first_not_of(' ') == std::string::npos) continue;
        const bool decimal = l.find('(') == std::string::npos;
        std::string t = l;
        for (char& c : t)
            if (c == '(' || c == ')') c = ' ';
        std::istringstream in_line(t);
        std::string word;
        Moment_Line r;
        if (l.find("Imag") == std::string::npos) in_line >> word;
        for (int k = 0; k < 3; ++k) {
            std::string value;
            double sig = 0.0;
            in_line >> value >> sig;
            r.m[k] = std::stod(value);
            // value(su): the su in units of the value's last decimal.
            const std::size_t point = value.find('.');
            const int decimals = point == std::string::npos ? 0 : int(value.size() - point - 1);
            r.s[k] = decimal ? sig : sig * std::pow(10.0, -decimals);
        }
        rows.push_back(r);
    }
    return rows;
}

void run_crvk(const fs::path& dir, const std::string& code) { console_tests::Run_Crvk_Job(dir, code); }

struct Job {
    const char* sim;
    const char* fit;
    std::vector<std::array<double, 3>> truth; // real parts, then imaginary parts where listed
};

TEST(MagneticRefinement, SimulatedPatternsRefineBackToTheirMoments) {
    const std::vector<Job> jobs = {
        {"afm_k0", "afm_k0_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"nucmag", "nucmag_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"nucmag_cg", "nucmag_cg_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"nucmag_modes", "nucmag_modes_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"spiral", "spiral_fit", {{3.0, 0.0, 0.0}, {0.0, 3.0, 0.0}}},
        {"spiral_modulated", "spiral_modulated_fit", {{3.0, 0.0, 0.0}, {0.0, 3.0, 0.0}}},
    };
    for (const Job& j : jobs) {
        Test_Support::Scratch_Dir dir(std::string("magfit_") + j.sim);
        const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
        fs::copy_file(src / (std::string(j.sim) + ".pcr"), dir.path() / (std::string(j.sim) + ".pcr"));
        fs::copy_file(src / (std::string(j.fit) + ".pcr"), dir.path() / (std::string(j.fit) + ".pcr"));
        // A calculation still names a data file; its points are never read.
        std::ofstream(dir.file(std::string(j.sim) + ".dat")) << "10.0 1.0 1.0\n";
        run_crvk(dir.path(), j.sim);
        fs::copy_file(dir.path() / (std::string(j.sim) + ".sim"), dir.path() / (std::string(j.sim) + "_obs.dat"));
        run_crvk(dir.path(), j.fit);
        const auto rows = summary_moments(dir.file(std::string(j.fit) + ".sum"));
        ASSERT_EQ(rows.size(), j.truth.size()) << j.fit;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int k = 0; k < 3; ++k) {
                const double tol = std::max(2.0 * rows[r].s[k], 1e-3);
                EXPECT_NEAR(rows[r].m[k], j.truth[r][std::size_t(k)], tol) << j.fit << " row " << r << " component " << k;
            }
    }
}

// The summary of a fit of the single-crystal antiferromagnet: Mn1 and Mn2 back at (3, 0, 2) and
// (-3, 0, -2) within two standard deviations, with a standard deviation given.
void expect_antiferromagnet_moments(const std::string& sum) {
    const auto rows = summary_moments(sum);
    const double truth[2][3] = {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}};
    ASSERT_EQ(rows.size(), 2u);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rows[std::size_t(r)].m[k], truth[r][k], std::max(2.0 * rows[std::size_t(r)].s[k], 1e-3)) << r << k;
    EXPECT_GT(rows[0].s[0], 0.0);
}

// A joint crystal and magnetic phase in its crystal group (time reversal per operator) against
// single-crystal intensities: crvk simulates them, the refinement from Rx = +-2.5 runs to convergence
// and returns to the moments and the scale of the model.
TEST(MagneticRefinement, JointPhaseInItsCrystalGroupRefinesAgainstSingleCrystalIntensities) {
    Test_Support::Scratch_Dir dir("magfit_nucmag_sx");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    for (const char* f : {"nucmag_sx.pcr", "nucmag_sx_fit.pcr"}) fs::copy_file(src / f, dir.path() / f);
    // The simulation writes its intensity file: none need be there before it.
    ASSERT_FALSE(fs::exists(dir.file("nucmag_sx.int")));
    run_crvk(dir.path(), "nucmag_sx");
    fs::copy_file(dir.path() / "nucmag_sx.int", dir.path() / "nucmag_sx_obs.int");
    run_crvk(dir.path(), "nucmag_sx_fit");
    expect_antiferromagnet_moments(dir.file("nucmag_sx_fit.sum"));
    std::ifstream out(dir.file("nucmag_sx_fit.out"));
    bool converged = false;
    for (std::string l; std::getline(out, l);) converged = converged || l.find("Convergence reached") != std::string::npos;
    EXPECT_TRUE(converged);
}

// The same antiferromagnet given by its own magnetic group (Isy 2): its simulated single-crystal
// intensities, purely magnetic (0 0 1), (1 0 0), (0 1 0) included, equal those of the crystal-group
// description reflection by reflection (Friedel mates matched), and the refinement from Rx = +-2.5
// against them returns to the model.
std::map<std::array<int, 3>, double> simulated_intensities(const std::string& file) {
    std::map<std::array<int, 3>, double> v;
    std::ifstream in(file);
    std::string l;
    for (int i = 0; i < 5 && std::getline(in, l); ++i) {}
    while (std::getline(in, l)) {
        std::istringstream r(l);
        std::array<int, 3> h{};
        double g = 0.0;
        if (!(r >> h[0] >> h[1] >> h[2] >> g)) continue;
        if (h < std::array<int, 3>{-h[0], -h[1], -h[2]}) h = {-h[0], -h[1], -h[2]};
        v[h] = g;
    }
    return v;
}

TEST(MagneticRefinement, JointPhaseInItsMagneticGroupSimulatesAndRefinesSingleCrystalIntensities) {
    Test_Support::Scratch_Dir dir("magfit_nucmag_sx_group");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    for (const char* f : {"nucmag_sx.pcr", "nucmag_sx_group.pcr", "nucmag_sx_group_fit.pcr"})
        fs::copy_file(src / f, dir.path() / f);
    // One simulation over an empty intensity file, one without any: the same reflections.
    std::ofstream(dir.file("nucmag_sx_group.int")) << "";
    run_crvk(dir.path(), "nucmag_sx");
    run_crvk(dir.path(), "nucmag_sx_group");
    const auto crystal = simulated_intensities(dir.file("nucmag_sx.int"));
    const auto group = simulated_intensities(dir.file("nucmag_sx_group.int"));
    ASSERT_GT(crystal.size(), 100u);
    ASSERT_EQ(group.size(), crystal.size());
    for (const auto& [h, g] : crystal) {
        const auto it = group.find(h);
        ASSERT_NE(it, group.end()) << h[0] << " " << h[1] << " " << h[2];
        EXPECT_NEAR(it->second, g, 1e-3 * std::max(1.0, g)) << h[0] << " " << h[1] << " " << h[2];
    }
    EXPECT_NEAR(group.at({0, 0, 1}), 2.228, 2e-3);
    EXPECT_NEAR(group.at({1, 0, 0}), 0.8154, 2e-3);
    EXPECT_NEAR(group.at({0, 1, 0}), 2.650, 2e-3);

    fs::copy_file(dir.path() / "nucmag_sx_group.int", dir.path() / "nucmag_sx_group_obs.int");
    run_crvk(dir.path(), "nucmag_sx_group_fit");
    expect_antiferromagnet_moments(dir.file("nucmag_sx_group_fit.sum"));
}

// Ratios of the simulated file with sigma 0.01 and normal noise of that size (Box-Muller on a fixed
// mt19937 stream, the same on every platform).
void noisy_ratios(const std::string& from, const std::string& to) {
    std::ifstream in(from);
    std::ofstream out(to);
    std::mt19937 gen(7);
    const auto uniform = [&] { return (double(gen()) + 0.5) / 4294967296.0; };
    int n = 0;
    for (std::string l; std::getline(in, l); ++n) {
        if (n < 5) {
            out << l << "\n";
            continue;
        }
        const double noise = std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        char field[32];
        std::snprintf(field, sizeof field, "%13.4f%13.4f", std::stod(l.substr(12, 13)) + 0.01 * noise, 0.01);
        out << l.substr(0, 12) << field << l.substr(38) << "\n";
    }
    ASSERT_GT(n, 100) << from;
}

TEST(MagneticRefinement, FlippingRatiosOfAnOrbitalModelRefineBackToItsPopulation) {
    Test_Support::Scratch_Dir dir("magfit_flipping");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    for (const char* f : {"flipping.pcr", "flipping_fit.pcr"}) fs::copy_file(src / f, dir.path() / f);
    // The simulation names the file it writes; it must exist beforehand.
    std::ofstream(dir.file("flipping.int")) << "";
    run_crvk(dir.path(), "flipping");
    noisy_ratios(dir.file("flipping.int"), dir.file("flipping_obs.int"));
    run_crvk(dir.path(), "flipping_fit");
    const auto out = Test_Support::Text_Lines(Test_Support::File_Text(dir.file("flipping_fit.out")));
    const auto r = crvk_job::Refined(out);
    ASSERT_EQ(r.count("FF1_Cu1_ph1"), 1u);
    const auto [v, s] = r.at("FF1_Cu1_ph1");
    EXPECT_GT(s, 0.0);
    EXPECT_LT(s, 0.02);
    EXPECT_NEAR(v, 0.8, 2.0 * s); // started from 0.6
    // The moment of the model on the summary is the refined population with its sigma.
    std::ifstream sum(dir.file("flipping_fit.sum"));
    int moments = 0;
    for (std::string l; std::getline(sum, l);) {
        const auto at = l.find("Magnetic Moment:");
        if (at == std::string::npos) continue;
        ++moments;
        double m = 0.0, sm = 0.0;
        ASSERT_EQ(std::sscanf(l.c_str() + at, "Magnetic Moment: %lf (+/- %lf)", &m, &sm), 2) << l;
        EXPECT_NEAR(m, v, 1e-4);
        EXPECT_NEAR(sm, s, 1e-4);
    }
    EXPECT_EQ(moments, 1);
    for (const auto& l : out) EXPECT_EQ(l.find("crazy variation"), std::string::npos) << l;
}

// The satellite rows ("H K L IVK" -> Icalc) of the reflection list of phase 2 in a calculation's .out.
std::map<std::string, double> magnetic_satellites(const std::string& file) {
    std::ifstream f(file);
    std::map<std::string, double> rows;
    bool in = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("Phase No:   2") != std::string::npos) in = true;
        if (!in) continue;
        std::istringstream w(l);
        std::vector<std::string> t;
        for (std::string x; w >> x;) t.push_back(x);
        if (t.size() != 18 || t[0] == "No." || t[5] == "0") continue;
        rows[t[2] + " " + t[3] + " " + t[4] + " " + t[5]] = std::stod(t[10]);
    }
    return rows;
}

// The spiral with Nvk -1 as a modulated phase: its -k satellites carry the conjugate Fourier terms,
// so every satellite, at +k and at -k, has the intensity of the same spiral as a magnetic phase.
TEST(MagneticRefinement, ModulatedSpiralHasTheSatellitesOfTheMagneticPhase) {
    Test_Support::Scratch_Dir dir("magfit_spiral_satellites");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    std::map<std::string, double> sat[2];
    int n = 0;
    for (const char* code : {"spiral", "spiral_modulated"}) {
        fs::copy_file(src / (std::string(code) + ".pcr"), dir.path() / (std::string(code) + ".pcr"));
        std::ofstream(dir.file(std::string(code) + ".dat")) << "10.0 1.0 1.0\n";
        run_crvk(dir.path(), code);
        sat[n++] = magnetic_satellites(dir.file(std::string(code) + ".out"));
    }
    int minus_k = 0;
    for (const auto& [hkl, I] : sat[0]) minus_k += hkl.back() == '2' && I > 1.0;
    EXPECT_GT(minus_k, 20);
    EXPECT_EQ(sat[1].size(), sat[0].size());
    for (const auto& [hkl, I] : sat[0]) {
        ASSERT_TRUE(sat[1].count(hkl)) << hkl;
        EXPECT_NEAR(sat[1][hkl], I, 0.051) << hkl;
    }
    EXPECT_NEAR(sat[1]["1 0 0 2"], 13.2, 0.051);
}

} // namespace
