// Tests of the weighted least-squares plane.
#include "cell/lsq_plane.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TSML_Math3D;
using Tessera::row_major;

namespace {
using Plane = std::array<float, 4>;

// The plane starts as four 9s, so a call that wrote nothing could not pass for a fitted plane or
// for the zeros expected on failure. All coordinates share the deviation sd, which gives the
// points equal weight, and both vectors outlive the call that views them.
Plane fit(const std::vector<float>& xyz, float sd, Plane* sig = nullptr, std::string_view type = {},
          const Mat3* g = nullptr) {
    const int n = static_cast<int>(xyz.size() / 3);
    std::vector<float> s(xyz.size(), sd);
    Plane p{9, 9, 9, 9};
    Get_Plane_From_Points(n, row_major(xyz.data(), n, 3), row_major(s.data(), n, 3), p, sig, type, g);
    return p;
}
// The comparison is by component, so a plane with all four signs reversed fails although it is
// geometrically the same; the expected values therefore also pin the sign of the normal.
void expect_plane(const Plane& a, const Plane& b, float tol) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}
} // namespace

TEST(LsqPlane, KnownPlanes) {
    Plane sig{};
    expect_plane(fit({0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.01f, &sig), {0, 0, 1, 0}, 1e-6f);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_plane(fit({0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2}, 0.01f, &sig), {0, 0, 1, -2}, 1e-5f);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    const float r = 0.57735027f;
    // These four points satisfy x + y + z = 1. With r = 1/sqrt(3), -r(x + y + z) + r = 0, so the
    // fitted unit normal is the one pointing towards the origin.
    expect_plane(fit({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0}, 0.01f), {-r, -r, -r, r}, 1e-5f);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    // Noisy points of z = 0.1 x + 1: the deviations are small and positive.
    std::vector<float> noisy{0, 0, 1.001f, 1, 0, 1.099f, 0, 1, 1.0005f, 1, 1, 1.1f, 0.5f, 0.5f, 1.049f};
    Plane p = fit(noisy, 0.01f, &sig);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    // Dividing by p[2] removes the normalisation and the sign. The plane z = 0.1x + 1 reads -0.1x
    // + z - 1 = 0, which gives the ratios -0.1 and -1.
    EXPECT_NEAR(p[0] / p[2], -0.1f, 2e-3f);
    EXPECT_NEAR(p[3] / p[2], -1.0f, 2e-3f);
    for (float s : sig) {
        EXPECT_GE(s, 0.0f);
        EXPECT_LT(s, 0.05f);
    }
    EXPECT_GT(sig[2] + sig[0], 0.0f);
}

TEST(LsqPlane, RepeatedCallsSamePlaneNewDeviations) {
    std::vector<float> pts{0, 0, 0.01f, 1, 0, -0.02f, 0, 1, 0.015f, 1, 1, 0.0f, 0.4f, 0.7f, -0.01f};
    Plane s1{}, s2{};
    Plane p1 = fit(pts, 0.02f, &s1), p2 = fit(pts, 0.02f, &s2);
    // The plane must be bit-for-bit repeatable, while its deviations must change from one call to
    // the next. Code that compares stored results can rely on the first but not on the second.
    EXPECT_EQ(p1, p2);
    EXPECT_NE(s1, s2);
}

TEST(LsqPlane, FractionalInputMatchesCartesian) {
    const Mat3 g{{{5.0f, 0.0f, -1.2f}, {0.0f, 6.0f, 0.0f}, {0.0f, 0.0f, 7.0f}}};
    std::vector<float> frac{0.1f, 0.2f, 0.3f, 0.6f, 0.1f, 0.35f, 0.3f, 0.8f, 0.25f, 0.7f, 0.7f, 0.33f};
    std::vector<float> cart;
    for (std::size_t i = 0; i < frac.size(); i += 3) {
        Vec3 c = Matrix_Times_Vector(g, Vec3{frac[i], frac[i + 1], frac[i + 2]});
        cart.insert(cart.end(), c.begin(), c.end());
    }
    // Equal sigmas in every coordinate: |G| s gives the same for both inputs only if passed so.
    const int n = 4;
    // With absolute values the x deviation is (5 + 0 + 1.2) * 0.001 = 0.0062; the signed matrix
    // would give 0.0038, and the two fits would be weighted differently.
    std::vector<float> sf(frac.size(), 0.001f), sc;
    for (int i = 0; i < n; ++i) {
        Mat3 ga{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) ga[r][c] = std::abs(g[r][c]);
        Vec3 s = Matrix_Times_Vector(ga, Vec3{0.001f, 0.001f, 0.001f});
        sc.insert(sc.end(), s.begin(), s.end());
    }
    Plane pf{}, pc{};
    // The type is written with leading blanks and in lower case, and must still select the
    // fractional conversion through g.
    Get_Plane_From_Points(n, row_major(frac.data(), n, 3), row_major(sf.data(), n, 3), pf, nullptr, "  frac", &g);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    Get_Plane_From_Points(n, row_major(cart.data(), n, 3), row_major(sc.data(), n, 3), pc, nullptr, "cart");
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_plane(pf, pc, 1e-5f);
}

TEST(LsqPlane, Failures) {
    // Starting from ones shows that a failing call really clears the deviations.
    Plane sig{1, 1, 1, 1};
    struct Case {
        std::vector<float> xyz;
        const char* type;
        const char* message;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0}, "", "The number of Points is less than 3!"},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, "  frac", "You need pass the Metric array to convert Fractional to Orthogonal coordinates!"},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}, "C", "Error in Get_Plane_From_Points Procedure!"},
        {{0, 0, 0, 1, 1, 1, 2, 2, 2}, "", "Error in Get_Plane_From_Points Procedure!"},          // collinear, 3 points
        {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, "", "Error in Get_Plane_From_Points Procedure!"}, // collinear, 4 points
    };
    // fit passes no metric by default, which is what makes the "  frac" row fail. The eight cube
    // corners scatter equally in all directions, so no plane through them is better than another.
    for (const auto& c : cases) {
        Plane p = fit(c.xyz, 0.01f, &sig, c.type);
        EXPECT_TRUE(Err_Math3D.Err_Flag);
        EXPECT_EQ(Err_Math3D.message(), c.message);
        EXPECT_EQ(p, (Plane{0, 0, 0, 0}));
        EXPECT_EQ(sig, (Plane{0, 0, 0, 0}));
    }
}

TEST(LsqPlane, ZeroDeviationsStayFinite) {
    Plane sig{};
    // Dividing by a zero deviation would produce infinities or NaN. The fit must instead stay
    // finite and still return a unit normal.
    Plane p = fit({0, 0, 0.1f, 1, 0, -0.1f, 0, 1, 0.05f, 1, 1, 0.0f}, 0.0f, &sig);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(p[i]) && std::isfinite(sig[i]));
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f);
}
