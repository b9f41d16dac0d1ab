// Cubic harmonics: normalisation and invariance under the tetrahedral rotations, the index rule,
// and the allowed-pair listing of each cubic point group.
#include "reflections/cubic_harmonics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace TSML_Harmonics;

namespace {
// Checks the cubic harmonics as functions on the sphere, at hand-picked values and through the
// listing of allowed pairs. The table of (order, index) pairs drives the symmetry and
// normalisation test, and later the comparison of the angle form with the direction form. The
// listing test reuses one pair array across calls, so its last part can show that a refused symbol
// leaves earlier results in place. Failures are reported through the shared Err_Harmonics state,
// which that test clears at its end.
const int Orders[][2] = {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1},
                         {10, 2}, {12, 1}, {12, 2}, {14, 1}, {16, 1}, {16, 2}, {18, 1}, {18, 2}, {20, 1}, {20, 2}};
}

TEST(CubicHarmonics, InvariantUnderTheRotationsOf23AndUnitNormalised) {
    // Generators of 23: the threefold axis (x,y,z) -> (z,x,y) and the twofold (x,y,z) -> (-x,-y,z).
    const std::array<float, 3> dirs[] = {{0.3f, -0.5f, 0.81f}, {-0.7f, 0.2f, 0.1f}, {0.45f, 0.45f, -0.77f}};
    for (const auto& o : Orders) {
        for (const auto& u : dirs) {
            const float k = Cubic_Harmonic(o[0], o[1], u);
            // Every rotation of 23 is a product of these two generators, so invariance under both
            // carries over to the whole group.
            EXPECT_NEAR(Cubic_Harmonic(o[0], o[1], {u[2], u[0], u[1]}), k, 2e-5) << o[0] << "," << o[1];
            EXPECT_NEAR(Cubic_Harmonic(o[0], o[1], {-u[0], -u[1], u[2]}), k, 2e-5) << o[0] << "," << o[1];
        }
        // Integral of K^2 over the sphere by a product rule: 1.
        double sum = 0;
        // Midpoint rule: the half-step offsets keep the samples off the poles, and the 28800 terms
        // are summed in double so that float rounding does not build up.
        const int nt = 120, np = 240;
        for (int i = 0; i < nt; ++i) {
            const double t = M_PI * (i + 0.5) / nt;
            for (int j = 0; j < np; ++j) {
                const double p = 2 * M_PI * (j + 0.5) / np;
                const float k = Cubic_Harmonic(o[0], o[1], {float(std::sin(t) * std::cos(p)),
                                                            float(std::sin(t) * std::sin(p)), float(std::cos(t))});
                sum += double(k) * k * std::sin(t) * (M_PI / nt) * (2 * M_PI / np);
            }
        }
        EXPECT_NEAR(sum, 1.0, 1e-3) << o[0] << "," << o[1];
    }
}

TEST(CubicHarmonics, ValuesAndIndexRule) {
    const std::array<float, 3> null{0, 0, 0}, z{0, 0, 1};
    // Order 0 is the constant 1/sqrt(4 pi) = 0.2820948, so neither the null direction nor the
    // index 5 matters; order 4 has no value without a direction and gives 0.
    EXPECT_EQ(Cubic_Harmonic(0, 5, null), 0.2820948f);
    EXPECT_EQ(Cubic_Harmonic(4, 1, null), 0.0f);
    // On the z axis only the m = 0 term survives, and its Legendre factor is 1 there: 0.7637626 *
    // 0.846284 = 0.64636.
    EXPECT_NEAR(Cubic_Harmonic(4, 1, z), 0.7637626 * std::sqrt(9 / (4 * M_PI)), 1e-6);
    const float r3 = 1 / std::sqrt(3.0f);
    // K4 follows x^4 + y^4 + z^4 - 3/5, which is 1/3 - 3/5 < 0 on the cube diagonal and 2/5 on an
    // axis.
    EXPECT_LT(Cubic_Harmonic(4, 1, {r3, r3, r3}), 0.0f);
    const std::array<float, 3> u{0.3f, -0.5f, 0.81f};
    EXPECT_EQ(Cubic_Harmonic(6, 2, u), Cubic_Harmonic(6, 7, u));
    EXPECT_NE(Cubic_Harmonic(6, 1, u), Cubic_Harmonic(6, 2, u));
    EXPECT_EQ(Cubic_Harmonic(3, 1, u), Real_Harmonic(3, 2, -1, u));
    // The order 3 harmonic is proportional to xyz: exchanging x and y keeps it, while changing the
    // sign of x alone changes its sign.
    EXPECT_NEAR(Cubic_Harmonic(3, 1, {u[1], u[0], u[2]}), Cubic_Harmonic(3, 1, u), 1e-6);
    EXPECT_NEAR(Cubic_Harmonic(3, 1, {-u[0], u[1], u[2]}), -Cubic_Harmonic(3, 1, u), 1e-6);
    for (int l : {1, 2, 5, 11, 13, 15, 17, 19, 22, -4}) EXPECT_EQ(Cubic_Harmonic(l, 1, u), 0.0f) << l;
    // The angle form agrees with the direction form up to order 10 and knows nothing above.
    const double t = std::acos(0.81 / std::sqrt(0.09 + 0.25 + 0.6561)) * 180 / M_PI, p = std::atan2(-0.5, 0.3) * 180 / M_PI;
    // The angles are in degrees, polar angle from z first, then azimuth.
    for (const auto& o : Orders) {
        const float a = Cubic_Harmonic_Angles(o[0], o[1], float(t), float(p));
        if (o[0] <= 10) {
            EXPECT_NEAR(a, Cubic_Harmonic(o[0], o[1], u), 2e-5) << o[0];
        } else {
            EXPECT_EQ(a, 0.0f);
        }
    }
}

TEST(CubicHarmonics, AllowedPairsOfTheCubicGroups) {
    std::array<std::array<int, 2>, 11> pairs{};
    int count = 0;
    std::ostringstream out;
    // Trailing blanks in the symbol are accepted, unlike the leading blank tried further down.
    pikout_lj_cubic("m3m  ", pairs, count, &out);
    EXPECT_FALSE(Err_Harmonics.Err_Flag);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(out.str(), " => Allowed cubic harmonics for point group < Oh, m3m >\n"
                         " => Five coefficients\n"
                         "  (  0  1)  (  4  1)  (  6  1)  (  8  1)  ( 10  1)\n");
    struct Case {
        const char* group;
        int count;
        std::array<int, 2> last;
    };
    const Case cases[] = {{"23", 11, {10, 2}}, {"m3", 7, {10, 2}}, {"432", 6, {10, 1}}, {"-43m", 8, {10, 1}}};
    for (const Case& c : cases) {
        pikout_lj_cubic(c.group, pairs, count);
        EXPECT_EQ(count, c.count) << c.group;
        // Entries past the count may be left from an earlier group, so the last pair is looked up
        // by the expected count.
        EXPECT_EQ(pairs[c.count - 1], c.last) << c.group;
        EXPECT_EQ(pairs[0], (std::array<int, 2>{0, 1}));
    }
    pikout_lj_cubic("432", pairs, count);
    EXPECT_EQ(pairs[4], (std::array<int, 2>{9, 2}));
    // The full Hermann-Mauguin symbol and a lower-case or blank-led text are not recognised.
    for (const char* bad : {"m-3m", "M3M", " m3m", ""}) {
        std::ostringstream silent;
        const auto before = pairs;
        // A count no listing could produce, so any write to it on the error path would show.
        int n = -3;
        pikout_lj_cubic(bad, pairs, n, &silent);
        EXPECT_TRUE(Err_Harmonics.Err_Flag) << bad;
        EXPECT_EQ(Err_Harmonics.message(), " Wrong cubic point group passed to subroutine: pikout_lj_cubic");
        EXPECT_EQ(n, -3);
        EXPECT_EQ(pairs, before);
        EXPECT_TRUE(silent.str().empty());
    }
    Reset_Harmonics_Error();
}
