// Bond-valence sum map: grid values against a brute-force sum over all images on a small cubic cell,
// the accessible-volume mode, favourable positions and the failures.
#include "bondvalence/bvs_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atoms/geometry_points.hpp"
#include "bondvalence/bv_parameters.hpp"

#include <cstdio>
#include "bv_support.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Bond_Valence;

namespace {

// The O atom sits at the origin, so the distances that the brute-force test sums run from a grid
// point to whole-cell translations, with no atomic offset to add.
struct MapCase : bv_test::Map_Case {
    MapCase()
        : Map_Case("bondval_map_test", {{{"O1", "O", -2.0f}, {0.0f, 0.0f, 0.0f}},
                                        {{"Li1", "Li", 1.0f}, {0.5f, 0.5f, 0.5f}},
                                        {{"Mg1", "Mg", 2.0f}, {0.5f, 0.0f, 0.0f}}}) {
        // The pair table is indexed by species position, so the species list is set up first.
        Set_Bv_Species(conf);
        Set_Bv_Table(conf);
    }
};

// Reads the values that follow the DENSITY_MAP line and stops at the first token that is not a
// number. A file that cannot be opened or has no such line gives an empty vector, which a size
// check turns into a failure.
std::vector<float> density(const std::string& file) {
    std::ifstream in(file);
    std::string l;
    while (std::getline(in, l) && l.rfind("DENSITY_MAP", 0) != 0) {
    }
    std::vector<float> v;
    float x;
    while (in >> x) v.push_back(x);
    return v;
}

using bv_test::text;

} // namespace

TEST(BvsMap, GridMatchesBruteForce) {
    MapCase m;
    const float drmax = 5.0f;
    // The species is passed in lower case on purpose: the header checked below must still read
    // LI+1.
    Calc_Bvs_Map(m.conf, m.group, m.cell, "lio", 4, 4, 4, "li+1", drmax);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    const auto v = density("lio.map");
    ASSERT_EQ(v.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists("lio_bvs.pgrid"));
    // Every image of O within Drmax of the point, found over a generous range of translations.
    const int li = 1, o = 2; // species: LI+1, MG+2, O-2
    ASSERT_EQ(m.conf.Species[li - 1], "LI+1");
    // li counts from one while o is already a zero-based index, so the pair read is (0, 2), LI+1
    // with O-2.
    const double d0 = Bv_State.Pair_D0(li - 1, o), b0 = Bv_State.Pair_B0(li - 1, o);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                double sum = 0;
                // The cutoff of 5 A is 1.25 cell edges and grid coordinates run from 0 to 0.75, so
                // contributing translations lie between -1 and 2. The range -3 to 3 covers them
                // with room to spare.
                for (int tx = -3; tx <= 3; ++tx)
                    for (int ty = -3; ty <= 3; ++ty)
                        for (int tz = -3; tz <= 3; ++tz) {
                            const double d = 4.0 * std::sqrt(std::pow(tx - i / 4.0, 2) + std::pow(ty - j / 4.0, 2) +
                                                             std::pow(tz - k / 4.0, 2));
                            // The cutoff is inclusive, and this matters on the grid: from point
                            // (1, 0, 0) the image at translation (1, 1, 0) is offset by 3 and 4 A,
                            // exactly 5 A away. The lower bound on d applies at the origin, where
                            // the point coincides with O.
                            if (d <= drmax) sum += std::exp((d0 - std::max(d, 1e-4)) / b0);
                        }
                // The first index runs fastest in the file: point (1, 2, 3) is element 1 + 4 * (2
                // + 4 * 3) = 57.
                const float got = v[static_cast<std::size_t>(i + 4 * (j + 4 * k))];
                // The tolerance is absolute for sums up to 1 and relative above, because points
                // close to O have very large sums.
                EXPECT_NEAR(got, sum, 1e-4 * std::max(1.0, sum)) << i << j << k;
            }
    const std::string t = text("lio.map");
    EXPECT_NE(t.find("BVS Map for species LI+1\n"), std::string::npos);
    // After the three divisions come the first and last index of each axis, 0 to 3, so the
    // repeated point at 4 is not written.
    EXPECT_NE(t.find("GRID      4     4     4     0     3     0     3     0     3\n"), std::string::npos);
    EXPECT_NE(t.find("! List ot favourable positions for inserting the species LI+1\n"), std::string::npos);
    EXPECT_NE(t.find("Atom Li1  "), std::string::npos);
}

TEST(BvsMap, AccessibleVolumeAndFailures) {
    MapCase m;
    float vol = -1.0f;
    Calc_Bvs_Map(m.conf, m.group, m.cell, "lio_d", 4, 4, 4, "LI+1", 5.0f, 100.0f, &vol);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    // A wide window accepts every point whose Mg repulsion stays <= 0.01: volume = accepted x 1 A^3.
    const auto v = density("lio_d.map");
    int nonzero = 0;
    // Points that are not accepted are stored as zero, so counting the other values gives the
    // accepted points.
    for (float x : v) nonzero += x != 0.0f;
    EXPECT_GT(nonzero, 0);
    EXPECT_LT(nonzero, 64);
    // The 64 A^3 cell is divided among 64 points, which gives 1 A^3 each and makes the volume
    // equal to the count.
    EXPECT_FLOAT_EQ(vol, static_cast<float>(nonzero));
    EXPECT_NE(text("lio_d.map").find("Value of delta for volumen calculation:  100.0000 valence units"), std::string::npos);

    float unchanged = 7.0f;
    // With zero divisions along one axis the call must leave the caller's volume alone and create
    // no file.
    Calc_Bvs_Map(m.conf, m.group, m.cell, "none", 0, 4, 4, "LI+1", 5.0f, 0.1f, &unchanged);
    EXPECT_EQ(unchanged, 7.0f);
    EXPECT_FALSE(std::filesystem::exists("none.map"));
    Calc_Bvs_Map(m.conf, m.group, m.cell, "none", 4, 4, 4, "Na+1", 5.0f);
    EXPECT_EQ(Err_Bond_Valence.message(), "The point atom Na+1 is not in the Species Table");
    EXPECT_FALSE(std::filesystem::exists("none.map"));
    Bv_State.Err.reset();
    // The directory does not exist, so opening the output fails; the message shows the name with
    // .map appended.
    Calc_Bvs_Map(m.conf, m.group, m.cell, "no_dir/x", 2, 2, 2, "LI+1", 3.0f);
    EXPECT_EQ(Err_Bond_Valence.message(), "Error opening the file: no_dir/x.map");
}

TEST(BvsMap, TranslationRange) {
    struct Case { float p, h; int lo, hi; };
    // The expected bounds equal ceil(p - h) - 1 and floor(p + h). For p = 0.5 and h = 0.5 the
    // interval is exactly 0 to 1, and the cells at -1 and 1 that merely touch its ends are
    // included.
    const Case cases[] = {{0.0f, 0.5f, -1, 0}, {0.5f, 0.5f, -1, 1}, {0.75f, 0.5f, 0, 1}, {0.25f, 1.2f, -1, 1}};
    for (const auto& c : cases) {
        int lo = 0, hi = 0;
        Bv_Detail::Translation_Range(c.p, c.h, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.p << " " << c.h;
        EXPECT_EQ(hi, c.hi) << c.p << " " << c.h;
    }
}

TEST(BvsMap, FavourablePositions) {
    MapCase m;
    Calc_Bvs_Map(m.conf, m.group, m.cell, "fav", 12, 12, 12, "LI+1", 5.0f);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    std::ifstream in("fav.map");
    std::string l;
    std::vector<std::array<float, 4>> pos;
    while (std::getline(in, l)) {
        if (l.rfind("#", 0) != 0) continue;
        std::array<float, 4> p{};
        // The number after # is matched but neither stored nor counted, so a complete line returns
        // 4: three coordinates and the valence.
        ASSERT_EQ(std::sscanf(l.c_str(), "#%*d  Position: (%f%f%f)  Valence: %f", &p[0], &p[1], &p[2], &p[3]), 4) << l;
        pos.push_back(p);
    }
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(pos.empty());
    for (std::size_t a = 0; a < pos.size(); ++a) {
        EXPECT_LT(std::fabs(pos[a][3] - 1.0f), 0.15f);
        if (a > 0) {
            // Positions are listed by increasing deviation from the valence 1 of LI+1; the slack
            // allows for rounding in the printed values.
            EXPECT_LE(std::fabs(pos[a - 1][3] - 1.0f), std::fabs(pos[a][3] - 1.0f) + 1e-3f);
        }
        for (std::size_t b = 0; b < a; ++b) {
            const float d = TSML_Geometry::Cell_Distance(TSML_Atoms::Vec3{pos[a][0], pos[a][1], pos[a][2]},
                                                       TSML_Atoms::Vec3{pos[b][0], pos[b][1], pos[b][2]}, m.cell);
            EXPECT_GE(d, 0.8f - 1e-3f); // candidates closer than 0.8 A are merged
        }
    }
}
