// Energy landscape map: grid energies against a brute-force evaluation over all images on a small
// cubic cell, the window statistics, the text map layouts and the failures.
#include "bondvalence/bvel_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bondvalence/soft_bv_parameters.hpp"
#include "bv_support.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Bond_Valence;

namespace {

// Compares the energy map for Li+1 in a small cubic cell with a direct sum over periodic images,
// then checks the window statistics, the text layouts and the failures. The fixture places one O,
// one Mg and one Li atom, sets the species and then the soft pair table, leaving the pair
// parameters in Bv_State and the radii in the configuration. Calc_Bvel_Map and the direct sum both
// draw on these, so the comparison tests the summation and not the parameters.
struct BvelCase : bv_test::Map_Case {
    BvelCase()
        : Map_Case("bondval_bvel_test", {{{"O1", "O", -2.0f}, {0.0f, 0.0f, 0.0f}},
                                         {{"Mg1", "Mg", 2.0f}, {0.5f, 0.0f, 0.0f}},
                                         {{"Li1", "Li", 1.0f}, {0.5f, 0.5f, 0.5f}}}) {
        Bv_Species_Options both;
        both.Radius_Option = both.Table_Option = true;
        Set_Bv_Species(conf, both);
        Set_Soft_Bv_Table(conf);
    }
};

using bv_test::text;

} // namespace

TEST(BvelMap, EnergiesMatchBruteForce) {
    BvelCase m;
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    // The order is fixed here because the indices below depend on it: 0 is Li, 1 is Mg and 2 is O,
    // although O comes first in the atom list.
    ASSERT_EQ(m.conf.Species, (std::vector<std::string>{"LI+1", "MG+2", "O-2 "}));
    const float drmax = 6.0f;
    std::vector<float> grid;
    Bvel_Window win;
    win.Delta = 0.5f;
    Calc_Bvel_Map(m.conf, m.group, m.cell, "lio", 4, 4, 4, "li+1", drmax, &win, true, &grid);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    ASSERT_EQ(grid.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists("lio_bvel.pgrid"));
    const auto& s = Bv_State;
    const double d0 = s.Pair_Morse_D0(0, 2), rmin = s.Pair_Rmin(0, 2), alpha = s.Pair_Alpha(0, 2);
    const double r_li = m.conf.Radius[0], r_mg = m.conf.Radius[1];
    const double rho = 0.74 * (r_li + r_mg);
    // The product of the charges, 2 x 1, over the square root of the two principal numbers: 2 /
    // sqrt(3) = 1.1547.
    const double c = 2.0 * 1.0 / std::sqrt(1.0 * 3.0); // Mg (period 3) with Li+1 (principal number 1)
    double emin = 1e30;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                double sm = 0, sc = 0;
                // Three cells each way are enough. The cutoff of 6 is 1.5 cell edges and grid
                // points reach 0.75, so no image beyond 2.25 edges can contribute.
                for (int tx = -3; tx <= 3; ++tx)
                    for (int ty = -3; ty <= 3; ++ty)
                        for (int tz = -3; tz <= 3; ++tz) {
                            // Some grid points fall exactly on an atom. The floor of 1e-4 matters
                            // most for Mg, whose distance is a divisor below.
                            const double dO = std::max(1e-4, 4.0 * std::sqrt(std::pow(tx - i / 4.0, 2) + std::pow(ty - j / 4.0, 2) +
                                                                             std::pow(tz - k / 4.0, 2)));
                            // The attraction to O is a Morse term, equal to -d0 when the distance
                            // is rmin. It is simply cut off at drmax.
                            if (dO <= drmax) sm += d0 * (std::pow(std::exp(alpha * (rmin - dO)) - 1, 2) - 1);
                            const double dM = std::max(1e-4, 4.0 * std::sqrt(std::pow(tx + 0.5 - i / 4.0, 2) + std::pow(ty - j / 4.0, 2) +
                                                                             std::pow(tz - k / 4.0, 2)));
                            // Unlike the Morse term, the repulsion has its value at the cutoff
                            // subtracted, so it falls to zero at drmax without a step.
                            if (dM <= drmax) sc += c * (std::erfc(dM / rho) / dM - std::erfc(drmax / rho) / drmax);
                        }
                const double e = sm + 14.399645 * sc;
                emin = std::min(emin, e);
                // x runs fastest in the grid: i = 1, j = 2, k = 3 is element 1 + 4 x (2 + 4 x 3) =
                // 57. The tolerance is relative above 1 in size, since energies close to an atom
                // become very large.
                EXPECT_NEAR(grid[static_cast<std::size_t>(i + 4 * (j + 4 * k))], e, 2e-4 * std::max(1.0, std::fabs(e)))
                    << i << j << k;
            }
    EXPECT_NEAR(win.Emin, emin, 2e-4 * std::max(1.0, std::fabs(emin)));
    int npix = 0;
    // Counts from the minimum that the call returned, not from the direct sum, so a rounding
    // difference cannot move a point across the edge of the window.
    for (float v : grid) npix += v <= win.Emin + 0.5f;
    EXPECT_EQ(win.Npix, npix);
    EXPECT_FLOAT_EQ(win.Volume, static_cast<float>(npix)); // 1 A^3 per point
    const std::string t = text("lio.map");
    EXPECT_NE(t.find("BVEL Map for species LI+1\n"), std::string::npos);
    EXPECT_NE(t.find("   Principal Quantum Number (test ion):   1 for species: li+1\n"), std::string::npos);
    EXPECT_NE(t.find("   Principal Quantum Number:   3 for species: MG+2\n"), std::string::npos);
    EXPECT_EQ(t.find("Atom    Li1"), std::string::npos); // the test species is left out
    EXPECT_NE(t.find("Atom    Mg1      "), std::string::npos);
    EXPECT_NE(t.find("\nDENSITY_MAP\n"), std::string::npos);
    EXPECT_NE(t.find("Minum Energy (in eV):"), std::string::npos);
}

TEST(BvelMap, LayoutsAndFailures) {
    BvelCase m;
    // With false the text map is a list of points with coordinates and energies, whereas true
    // gives the DENSITY_MAP block. Leaving the argument out, as in the next call, writes no text
    // map.
    Calc_Bvel_Map(m.conf, m.group, m.cell, "one", 1, 1, 1, "LI+1", 3.0f, nullptr, false);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    const std::string t = text("one.map");
    EXPECT_NE(t.find("GRID      1     1     1     0     0     0     0     0     0\n"), std::string::npos);
    EXPECT_NE(t.find("    X         Y         Z        Energy(eV)   #Contr.Terms\n   0.00000   0.00000   0.00000"),
              std::string::npos);
    // No window was passed, so the lines about the minimum are absent.
    EXPECT_EQ(t.find("Minum Energy"), std::string::npos);
    // No text map asked: only the grid file.
    Calc_Bvel_Map(m.conf, m.group, m.cell, "grid_only", 2, 2, 2, "LI+1", 3.0f);
    EXPECT_FALSE(std::filesystem::exists("grid_only.map"));
    EXPECT_TRUE(std::filesystem::exists("grid_only_bvel.pgrid"));

    // Starts with one value so that an empty vector afterwards shows that the call cleared it. A
    // grid with no points along one axis also leaves no map file.
    std::vector<float> g = {1.0f};
    Calc_Bvel_Map(m.conf, m.group, m.cell, "none", 0, 2, 2, "LI+1", 3.0f, nullptr, true, &g);
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(std::filesystem::exists("none.map"));
    Calc_Bvel_Map(m.conf, m.group, m.cell, "none", 2, 2, 2, "NA+1", 3.0f, nullptr, true);
    EXPECT_EQ(Err_Bond_Valence.message(), "The point atom NA+1 is not in the Species Table");
    // A like-sign species without principal quantum number would divide by zero.
    Bv_State.Err.reset();
    // Changes a copy, so the fixture stays as it was. The renamed species was MG+2 and has the
    // same sign as the test ion, which is the case where the principal number is a divisor.
    auto c = m.conf;
    c.Species[1] = "QQ+2";
    Calc_Bvel_Map(c, m.group, m.cell, "none", 2, 2, 2, "LI+1", 3.0f, nullptr, true);
    EXPECT_EQ(Err_Bond_Valence.message(), "The species QQ+2 has no principal quantum number");
    EXPECT_FALSE(std::filesystem::exists("none.map"));
}
