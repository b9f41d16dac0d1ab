// Torsion angle with standard uncertainty: sign against Torsion_Angle, mirror symmetry, failures.
#include "atoms/torsion.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Geometry;

namespace {

// All three angles differ from 90 degrees, so a result that ignored the cell's cross terms would
// not match the Cartesian reference.
Cell_Type oblique() {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, c);
    return c;
}
// Torsion_Sigma takes fractional coordinates with the cell, while Torsion_Angle gets plain points,
// so the matrix is applied here as rows times the column x.
Vec3 cart(const Cell_Type& c, const Vec3& x) {
    const auto& m = c.Cr_Orth_cel;
    return {m[0][0] * x[0] + m[0][1] * x[1] + m[0][2] * x[2], m[1][0] * x[0] + m[1][1] * x[1] + m[1][2] * x[2],
            m[2][0] * x[0] + m[2][1] * x[1] + m[2][2] * x[2]};
}

} // namespace

TEST(TorsionSigma, AngleSignAndUncertainty) {
    const Cell_Type c = oblique();
    const Vec3 x1{0.1f, 0.2f, 0.3f}, x2{0.3f, 0.25f, 0.35f}, x3{0.35f, 0.45f, 0.4f}, x4{0.5f, 0.5f, 0.6f};
    const Vec3 s{0.001f, 0.002f, 0.001f};
    float t = 0, st = 0;
    Torsion_Sigma(c, x1, x2, x3, x4, s, s, s, s, t, st);
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    // IUPAC sign: opposite to Torsion_Angle of the same Cartesian points.
    const float ref = Torsion_Angle(cart(c, x1), cart(c, x2), cart(c, x3), cart(c, x4));
    EXPECT_NEAR(t, -ref, 1e-3f);
    EXPECT_GT(st, 0.0f);
    // Mirror image (x -> -x in fractional coordinates is an improper map of the lattice): sign flips,
    // uncertainty kept.
    float tm = 0, sm = 0;
    // Negating all three coordinates keeps every distance even in an oblique cell, which flipping
    // a single axis would not.
    auto neg = [](Vec3 v) { return Vec3{-v[0], -v[1], -v[2]}; };
    Torsion_Sigma(c, neg(x1), neg(x2), neg(x3), neg(x4), s, s, s, s, tm, sm);
    EXPECT_NEAR(tm, -t, 1e-3f);
    // The tolerance scales with st, so this must run before the next call overwrites st.
    EXPECT_NEAR(sm, st, 1e-4f * st);
    // Zero deviations give zero uncertainty; a cis chain gives 0.
    Torsion_Sigma(c, x1, x2, x3, x4, {}, {}, {}, {}, t, st);
    EXPECT_EQ(st, 0.0f);
    Cell_Type cub;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cub);
    // In angstroms the chain is (0,1,0), (0,0,0), (1,0,0), (1,1,0): both end atoms lie on the +y
    // side of the central bond, hence 0 degrees.
    Torsion_Sigma(cub, {0, 0.1f, 0}, {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}, s, s, s, s, t, st);
    EXPECT_NEAR(t, 0.0f, 1e-3f);
}

TEST(TorsionSigma, Failures) {
    Cell_Type cub;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cub);
    // In turn: x1 equals x2, a zero bond length; x1, x2, x3 collinear along a; x2, x3, x4
    // collinear. A collinear triple defines no plane to measure the torsion from.
    struct Case {
        Vec3 x1, x2, x3, x4;
        const char* text;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}, "Some of the distances between atoms are zero!"},
        {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.1f, 0}, "Problem in Torsion and Sigma routine!. Please check!"},
        {{0, 0.1f, 0}, {0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, "Problem in Torsion and Sigma routine!. Please check!"},
    };
    for (const auto& c : cases) {
        // Starting from 5 shows that the failing call itself writes the zeros checked below.
        float t = 5, s = 5;
        Torsion_Sigma(cub, c.x1, c.x2, c.x3, c.x4, {}, {}, {}, {}, t, s);
        EXPECT_TRUE(Err_Geometry.Err_Flag);
        EXPECT_EQ(Err_Geometry.message(), c.text);
        EXPECT_EQ(t, 0.0f);
        EXPECT_EQ(s, 0.0f);
    }
}
