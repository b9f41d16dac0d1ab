// Real harmonics, Legendre functions, Bessel arrays and Slater integrals against scipy/mpmath,
// the density-normalisation table against its printed rows, and the edge rules.
#include "reflections/spherical_harmonics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>
#include "reflections/cubic_harmonics.hpp"

using namespace TSML_Harmonics;

namespace {
// Returns the numbers of every line whose first word is kind, in file order. A file that cannot be
// opened yields no rows and no error, so a loop over them would check nothing; the row counts
// asserted in the Legendre, harmonic and Bessel tests catch that.
std::vector<std::vector<double>> reference(const std::string& kind) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/profiles_harmonics_scipy.txt");
    std::vector<std::vector<double>> rows;
    std::string line, word;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        // Empty lines fail the first read and are skipped together with the other kinds.
        if (!(s >> word) || word != kind) continue;
        std::vector<double> v;
        double d;
        while (s >> d) v.push_back(d);
        rows.push_back(v);
    }
    return rows;
}
} // namespace

TEST(SphericalHarmonics, LegendreMatchesScipy) {
    const auto rows = reference("legendre");
    // 66 = 1 + 2 + ... + 11 is the number of pairs with 0 <= m <= l <= 10, each at six values of
    // x.
    ASSERT_EQ(rows.size(), 66u * 6);
    // Single precision: relative to the largest |P(l,m)| over the sampled x (the recursion's scale).
    for (const auto& r : rows) {
        // Close to a zero of P(l,m) a tolerance relative to the value itself would be impossible
        // to meet. Starting at 1 keeps an absolute 2e-6 for functions that are small everywhere.
        double scale = 1.0;
        for (const auto& q : rows)
            if (q[0] == r[0] && q[1] == r[1]) scale = std::max(scale, std::fabs(q[3]));
        const float got = Assoc_Legendre(int(r[0]), int(r[1]), float(r[2]));
        EXPECT_NEAR(got, r[3], 2e-6 * scale) << r[0] << " " << r[1] << " " << r[2];
    }
    // m above l, a negative m and an x outside [-1, 1] all give 0.
    EXPECT_EQ(Assoc_Legendre(3, 4, 0.5f), 0.0f);
    EXPECT_EQ(Assoc_Legendre(3, -1, 0.5f), 0.0f);
    EXPECT_EQ(Assoc_Legendre(3, 1, 1.01f), 0.0f);
}

TEST(SphericalHarmonics, RealHarmonicsMatchScipy) {
    const auto rows = reference("harmonic");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        // A row holds l, m, kind, the three direction components and the expected value.
        const int l = int(r[0]), m = int(r[1]), kind = int(r[2]);
        const std::array<float, 3> u = {float(r[3]), float(r[4]), float(r[5])};
        if (l == 0 && kind < 1) continue;  // y(0,0) has no sine kind; the direction form returns y(0,0,+)
        EXPECT_NEAR(Real_Harmonic(l, m, kind, u), r[6], 1e-5) << l << " " << m << " " << kind;
        // The angle form from the polar angles of the same direction.
        const double n = std::sqrt(r[3] * r[3] + r[4] * r[4] + r[5] * r[5]);
        // Polar angle from z and azimuth from x, both in degrees. atan2 keeps the quadrant, which
        // the odd orders need for their sign. The tolerance below is doubled because the angles
        // are rounded to float once more.
        const double theta = std::acos(r[5] / n) * 180 / M_PI, phi = std::atan2(r[4], r[3]) * 180 / M_PI;
        EXPECT_NEAR(Real_Harmonic_Angles(l, m, kind, float(theta), float(phi)), r[6], 2e-5) << l << " " << m;
    }
}

TEST(SphericalHarmonics, DirectionRules) {
    const std::array<float, 3> null{0, 0, 0}, z{0, 0, 1}, x{1, 0, 0};
    // y(0,0) is the constant 1/sqrt(4 pi) and needs no direction, so a null vector is accepted for
    // it. Higher orders have no direction to work with and give 0.
    for (int kind : {1, -1, 0}) EXPECT_EQ(Real_Harmonic(0, 0, kind, null), 0.2820948f);
    EXPECT_EQ(Real_Harmonic(2, 1, 1, null), 0.0f);
    for (int l = 1; l <= 8; ++l) {
        // On the z axis P(l,0) is 1, leaving the factor sqrt((2l+1)/(4 pi)). Orders with m > 0
        // carry a power of sin(theta) and must vanish exactly.
        EXPECT_NEAR(Real_Harmonic(l, 0, 1, z), std::sqrt((2 * l + 1) / (4 * M_PI)), 1e-6);
        for (int m = 1; m <= l; ++m) EXPECT_EQ(Real_Harmonic(l, m, 1, z), 0.0f);
    }
    // The minus sign belongs to the convention: y(1,1,+) along +x is -sqrt(3/(4 pi)). Dropping the
    // (-1)^m phase would flip every odd m.
    EXPECT_NEAR(Real_Harmonic(1, 1, 1, x), -0.4886025f, 1e-7);
    // u2 is twice u, so equal results show that the direction is normalised first.
    const std::array<float, 3> u{0.3f, -0.5f, 0.81f}, u2{0.6f, -1.0f, 1.62f};
    EXPECT_FLOAT_EQ(Real_Harmonic(4, 3, -1, u2), Real_Harmonic(4, 3, -1, u));
    const float n = std::sqrt(0.3f * 0.3f + 0.25f + 0.81f * 0.81f);
    // Last_Direction is shared state holding the unit vector of the latest call. The two calls
    // above may be evaluated in either order, but both leave the same vector.
    EXPECT_FLOAT_EQ(Last_Direction[0], 0.6f / (2 * n));
    // Within 2e-5 of unit length the vector is used as given.
    const std::array<float, 3> near_unit{0.0f, 0.6f, 0.80001f};
    Real_Harmonic(2, 1, 1, near_unit);
    EXPECT_EQ(Last_Direction, near_unit);
    // Unlike the direction form, the angle form does tell the kinds apart at l = 0: the sine kind
    // is 0.
    EXPECT_EQ(Real_Harmonic_Angles(0, 0, -1, 10, 20), 0.0f);
    EXPECT_NEAR(Real_Harmonic_Angles(0, 0, 1, 10, 20), 0.2820948f, 1e-7);
}

TEST(SphericalHarmonics, DensityNormalisation) {
    struct Row {
        int l, m;
        double d;
    };
    const Row printed[] = {{0, 0, 0.28209481}, {1, 0, 0.65147001}, {1, 1, 0.65146995}, {2, 0, 0.65552908},
                           {2, 1, 0.68646836}, {2, 2, 0.68646848}, {3, 0, 0.65613419}, {3, 1, 0.70087814},
                           {3, 2, 0.69189525}, {3, 3, 0.71929145}, {10, 10, 0.88188988}};
    for (const Row& r : printed) {
        EXPECT_NEAR(Density_Norm(r.l, r.m, 1), r.d, 1e-6) << r.l << " " << r.m;
        // The third argument is 1 for the cosine kind and 2 for the sine kind. With m = 0 there is
        // no sine kind, so the entry is 0.
        EXPECT_EQ(Density_Norm(r.l, r.m, 2), r.m == 0 ? 0.0 : Density_Norm(r.l, r.m, 1));
    }
    EXPECT_EQ(Density_Norm(3, 4, 1), 0.0);
    // The table ends at l = 10. Orders beyond it give 0 here and in Real_Harmonic_Norm.
    EXPECT_EQ(Density_Norm(11, 0, 1), 0.0);
    const std::array<float, 3> u{0.2f, 0.3f, 0.9f};
    EXPECT_EQ(Real_Harmonic_Norm(0, 0, 1, u), static_cast<float>(0.2820948f * Density_Norm(0, 0, 1)));
    // 0.2820948 * 0.2820948 = 0.0795775 = 1/(4 pi).
    EXPECT_NEAR(Real_Harmonic_Norm(0, 0, 1, u), 1 / (4 * M_PI), 1e-7);
    EXPECT_EQ(Real_Harmonic_Norm(11, 0, 1, u), 0.0f);
    // Kind -1 of the harmonic corresponds to index 2 of the table.
    EXPECT_FLOAT_EQ(Real_Harmonic_Norm(5, 2, -1, u), Real_Harmonic(5, 2, -1, u) * Density_Norm(5, 2, 2));
}

TEST(SphericalHarmonics, SlaterBesselIntegrals) {
    for (const auto& r : reference("slater")) {
        // A row holds n, l, alpha, k and the expected integral.
        const float got = Slater_Bessel_Integral(int(r[0]), int(r[1]), float(r[2]), float(r[3]));
        EXPECT_NEAR(got, r[4], 2e-5 * std::fabs(r[4])) << r[0] << " " << r[1];
    }
    EXPECT_EQ(Slater_Bessel_Integral(2, 4, 1.0f, 1.0f), 0.0f);  // l = n + 2
    EXPECT_EQ(Slater_Bessel_Integral(-2, 0, 1.0f, 1.0f), 0.0f);
    // n = l - 1: l! (2k)^l / (alpha^2 + k^2)^(l+1); l = 13 no longer overflows.
    for (int l : {3, 13}) {
        const double a = 1.3, k = 0.9, g = a * a + k * k;
        // tgamma(l + 1) is l! in double. 13! = 6227020800 does not fit in 32 bits, which is why l
        // = 13 is tried beside l = 3.
        const double expected = std::tgamma(l + 1.0) * std::pow(2 * k, l) / std::pow(g, l + 1);
        EXPECT_NEAR(Slater_Bessel_Integral(l - 1, l, float(a), float(k)), expected, 1e-5 * expected) << l;
    }
    Reset_Harmonics_Error();
    // With alpha and k both 0, alpha^2 + k^2 vanishes and the integral has no finite value. The
    // answer is 0 with the error set.
    EXPECT_EQ(Slater_Bessel_Integral(2, 1, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(Err_Harmonics.Err_Flag);
    Reset_Harmonics_Error();
}

TEST(SphericalHarmonics, BesselArraysMatchScipy) {
    const auto rows = reference("bessel");
    ASSERT_EQ(rows.size(), 5u * 21);
    for (double x : {0.05, 0.5, 3.7, 12.0, 40.0}) {
        // -7 marks entries the call has not written.
        std::vector<double> sj(21, -7.0), dj(21, -7.0);
        int nm = 0;
        Sph_Bessel_Array(20, x, nm, sj, dj);
        for (const auto& r : rows) {
            if (r[1] != x || int(r[0]) > nm) continue;
            const int n = int(r[0]);
            // The absolute 1e-12 covers values near a zero of the function, where a relative bound
            // alone would be too strict.
            EXPECT_NEAR(sj[n], r[2], 1e-12 + 1e-9 * std::fabs(r[2])) << n << " " << x;
            EXPECT_NEAR(dj[n], r[3], 1e-12 + 1e-9 * std::fabs(r[3])) << n << " " << x;
        }
        EXPECT_EQ(nm, 20);
    }
    // For small x the orders above nm vanish numerically and are left untouched.
    {
        std::vector<double> sj(151, -7.0), dj(151, -7.0);
        int nm = 0;
        // j_n(x) falls roughly as x^n/(2n+1)!!, so at x = 0.05 it drops below the range of a
        // double before order 150. nm reports the highest order obtained, and callers must not
        // read beyond it.
        Sph_Bessel_Array(150, 0.05, nm, sj, dj);
        EXPECT_GT(nm, 20);
        EXPECT_LT(nm, 150);
        EXPECT_EQ(sj[150], -7.0);
        EXPECT_EQ(dj[150], -7.0);
        // Relies on the reference rows starting with x = 0.05, orders 0 to 20. The value is only
        // about 7e-52, so the bound is purely relative: an absolute 1e-12 would accept anything
        // tiny.
        EXPECT_NEAR(sj[20], rows[20][2], 1e-9 * std::fabs(rows[20][2]));
    }
    std::vector<double> sj(4, 5.0), dj(4, 5.0);
    int nm = 0;
    Sph_Bessel_Array(3, 0.0, nm, sj, dj);
    // The limits at x = 0: j0 is 1 and the rest 0. As j1 behaves like x/3, its slope of 1/3 is the
    // only derivative left.
    EXPECT_EQ(sj, (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(dj, (std::vector<double>{0, 1.0 / 3.0, 0, 0}));
    Reset_Harmonics_Error();
    std::vector<double> shorter(1);
    Sph_Bessel_Array(0, 1.0, nm, shorter, shorter);  // order 0 still needs room for order 1
    EXPECT_TRUE(Err_Harmonics.Err_Flag);
    // nm = -1 says that no order was computed, so a loop from 0 to nm does nothing.
    EXPECT_EQ(nm, -1);
    Reset_Harmonics_Error();
}

// Orders without a harmonic give 0 and the module's error, never a NaN; the cubic table says which
// (order, index) pairs it holds.
TEST(HarmonicOrders, OutsideTheTablesZeroWithTheError) {
    const std::array<float, 3> u{0.3f, -0.4f, 0.866f};
    // The pairs cover m above l, a negative m and a negative l.
    for (auto [l, m] : {std::pair{2, 3}, {0, 1}, {4, -1}, {-1, 0}}) {
        TSML_Harmonics::Reset_Harmonics_Error();
        EXPECT_EQ(TSML_Harmonics::Real_Harmonic(l, m, 1, u), 0.0f) << l << "," << m;
        EXPECT_TRUE(TSML_Harmonics::Err_Harmonics.Err_Flag) << l << "," << m;
        TSML_Harmonics::Reset_Harmonics_Error();
        EXPECT_EQ(TSML_Harmonics::Real_Harmonic_Angles(l, m, 0, 30.0f, 40.0f), 0.0f);
        EXPECT_TRUE(TSML_Harmonics::Err_Harmonics.Err_Flag);
    }
    TSML_Harmonics::Reset_Harmonics_Error();
    // The highest m of an order is still valid and must leave the flag down.
    EXPECT_NE(TSML_Harmonics::Real_Harmonic(3, 3, 1, u), 0.0f);
    EXPECT_FALSE(TSML_Harmonics::Err_Harmonics.Err_Flag);
    // Orders 2, 5 and 11 lie inside the range yet are not defined, so a bound on l alone cannot
    // replace this question.
    for (auto [l, j, ok] : {std::tuple{0, 1, true}, {4, 1, true}, {6, 2, true}, {6, 3, true}, {5, 1, false}, {2, 1, false},
                            {11, 1, false}, {20, 2, true}, {21, 1, false}, {1, 1, false}})
        EXPECT_EQ(TSML_Harmonics::Cubic_Harmonic_Defined(l, j), ok) << l << "," << j;
}
