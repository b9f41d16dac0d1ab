// Tests of the integer linear systems: the stated special cases exactly, and for every consistent
// system that the parametric solution satisfies the equations for arbitrary parameter values.
#include "cell/integer_systems.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Math3D;

namespace {

// Value of variable i for the parameter values p (p_j stands for variable j).
float value(const Vec3& F, const Vec3& M, const Vec3i& K, int i, const Vec3& p) {
    return K[i] == 0 ? F[i] : F[i] + M[i] * p[K[i] - 1];
}

void expect_satisfies(const Mat3i& a, const Vec3& t, const Vec3& F, const Vec3& M, const Vec3i& K, int rows) {
    for (const Vec3& p : {Vec3{0.3f, -1.7f, 2.2f}, Vec3{-4.0f, 0.25f, 1.5f}}) {
        Vec3 v{value(F, M, K, 0, p), value(F, M, K, 1, p), value(F, M, K, 2, p)};
        for (int r = 0; r < rows; ++r) {
            float lhs = float(a[r][0]) * v[0] + float(a[r][1]) * v[1] + float(a[r][2]) * v[2];
            EXPECT_NEAR(lhs, t[r], 2e-5f) << "equation " << r + 1;
        }
    }
}

} // namespace

TEST(IntegerSystems, OneEquation) {
    Vec2 F, M;
    Vec2i K;
    Solve_Integer_System1x2({2, 0}, 1.0f, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(F, (Vec2{0.5f, 0.0f}));
    EXPECT_EQ(M, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(K, (Vec2i{0, 2}));
    Solve_Integer_System1x2({0, 0}, 1.0E-6f, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec2i{1, 2}));
    Solve_Integer_System1x2({0, 0}, 1.0E-5f, F, M, K); // strict test
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution (1x2)");
    Solve_Integer_System1x2({3, -2}, 1.0f, F, M, K);
    EXPECT_EQ(K, (Vec2i{1, 1}));
    EXPECT_FLOAT_EQ(F[1], -0.5f);
    EXPECT_FLOAT_EQ(M[1], 1.5f);

    Vec3 F3, M3;
    Vec3i K3;
    Solve_Integer_System1x3({1, 1, 1}, 1.0f, F3, M3, K3);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent case ax+by+cz=t (1x3)");
    Solve_Integer_System1x3({0, 0, 0}, 0.5f, F3, M3, K3);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution (1 x 3)");

    struct Case {
        Vec3i a;
        Vec3 F, M;
        Vec3i K;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}}, // t below tolerance in this case only
        {{0, 4, 0}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}},
        {{0, 2, 4}, {0, 0, 0.5f}, {1, 1, -0.5f}, {1, 2, 2}},
        {{1, 0, -2}, {0, 0, -1}, {1, 1, 0.5f}, {1, 2, 1}},
        {{2, 4, 0}, {0, 0.5f, 0}, {1, -0.5f, 1}, {1, 1, 3}},
    };
    for (const auto& c : cases) {
        float t = c.a == Vec3i{0, 0, 0} ? 0.0f : 2.0f;
        Solve_Integer_System1x3(c.a, t, F3, M3, K3);
        EXPECT_FALSE(Err_Math3D.Err_Flag);
        EXPECT_EQ(F3, c.F) << c.a[0] << c.a[1] << c.a[2];
        EXPECT_EQ(M3, c.M) << c.a[0] << c.a[1] << c.a[2];
        EXPECT_EQ(K3, c.K) << c.a[0] << c.a[1] << c.a[2];
    }
}

TEST(IntegerSystems, TwoByTwo) {
    Vec2 F, M;
    Vec2i K;
    Solve_Integer_System2x2({{{1, 2}, {2, 4}}}, {3.0f, 6.0f}, F, M, K); // proportional, consistent
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec2i{1, 1}));
    EXPECT_FLOAT_EQ(F[1], 1.5f);
    EXPECT_FLOAT_EQ(M[1], -0.5f);
    Solve_Integer_System2x2({{{2, 1}, {1, 3}}}, {1.0f, 2.0f}, F, M, K);
    EXPECT_EQ(K, (Vec2i{0, 0}));
    EXPECT_FLOAT_EQ(F[0], 0.2f);
    EXPECT_FLOAT_EQ(F[1], 0.6f);
    Solve_Integer_System2x2({{{0, 3}, {0, 6}}}, {1.5f, 3.0f}, F, M, K); // one zero column
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec2i{1, 0}));
    EXPECT_FLOAT_EQ(F[1], 0.5f);
    Solve_Integer_System2x2({{{0, 0}, {0, 0}}}, {1.0E-5f, -1.0E-5f}, F, M, K); // not strict
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec2i{1, 2}));
    Solve_Integer_System2x2({{{0, 0}, {0, 0}}}, {0.0f, 0.1f}, F, M, K);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution (2x2)");
}

TEST(IntegerSystems, ZeroMatricesAndTolerance) {
    Vec3 F, M;
    Vec3i K;
    Solve_Integer_System3(Mat3i{}, {0, 0, 0}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec3i{1, 2, 3}));
    Solve_Integer_System3(Mat3i{}, {1.0E-5f, 0, 0}, F, M, K);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent system (3 x 3)");
    Solve_Integer_System2x3(Mat23i{}, {1.0E-5f, -1.0E-5f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(K, (Vec3i{1, 2, 3}));
    Solve_Integer_System2x3(Mat23i{}, {0.0f, 2.0E-5f}, F, M, K);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution in (2x3)");
    // A nested solve reports its own inconsistency.
    Solve_Integer_System3(Mat3i{{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}}, {1, 0, 0}, F, M, K);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent case ax+by+cz=t (1x3)");
}

TEST(IntegerSystems, SymmetryElements) {
    Vec3 F, M;
    Vec3i K;
    // Two-fold axis along z: x = 0.5, y = 0, z free.
    Solve_Integer_System3(Mat3i{{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {-1, 0, 0}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(F, (Vec3{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(M, (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(K, (Vec3i{0, 0, 3}));
    // Three-fold axis along [111]: x free, y = -t2 + x, z = t1 + x.
    Solve_Integer_System3(Mat3i{{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}}, {0.25f, 0.5f, -0.75f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(F, (Vec3{0.0f, -0.5f, 0.25f}));
    EXPECT_EQ(M, (Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(K, (Vec3i{1, 1, 1}));
    // Row 2 merged into row 1, then the rows are swapped.
    Solve_Integer_System3(Mat3i{{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}}, {0.5f, 1.0f, 0.25f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    EXPECT_EQ(F, (Vec3{0.0f, 0.5f, 0.25f}));
    EXPECT_EQ(M, (Vec3{1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(K, (Vec3i{1, 1, 0}));
    // Regular matrix: Cramer's rule.
    Solve_Integer_System3(Mat3i{{{-2, 0, 0}, {0, -2, 0}, {0, 0, -2}}}, {-1, -0.5f, 0}, F, M, K);
    EXPECT_EQ(F, (Vec3{0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(K, (Vec3i{0, 0, 0}));
}

TEST(IntegerSystems, SolutionsSatisfyTheEquations) {
    // Consistent systems of every branch, including reductions whose quotients are not whole.
    struct Case {
        Mat3i a;
        Vec3 t;
        int rows; // 2: a 2x3 system in the first two rows
    } cases[] = {
        {{{{0, 1, 2}, {1, 1, 1}}}, {0.5f, 0.25f}, 2},   // zero at x, L = 1/2
        {{{{0, 1, 2}, {1, 2, 4}}}, {0.5f, 0.25f}, 2},   // zero at x, L = 0
        {{{{3, 0, 2}, {1, 5, 7}}}, {0.5f, -0.25f}, 2},  // zero at y
        {{{{3, 2, 0}, {4, 5, 7}}}, {0.5f, -0.25f}, 2},  // zero at z
        {{{{0, 2, 3}, {4, 5, 0}}}, {0.5f, 1.25f}, 2},   // one zero each, s = y
        {{{{2, 0, 3}, {5, 7, 0}}}, {0.5f, 1.25f}, 2},   // one zero each, s = x
        {{{{2, 3, 0}, {0, 5, 7}}}, {0.5f, 1.25f}, 2},   // one zero each, s = y, rows the other way
        {{{{0, 0, 2}, {3, 1, 4}}}, {1.0f, 2.0f}, 2},    // two zeros in row 1
        {{{{3, 1, 4}, {0, 2, 0}}}, {1.0f, 2.0f}, 2},    // rows swapped first
        {{{{1, 0, 3}, {2, 0, 5}}}, {1.0f, 2.0f}, 2},    // one zero column, regular 2x2
        {{{{0, 1, -1}, {-1, 0, 1}, {1, -1, 0}}}, {0.5f, -0.25f, -0.25f}, 3},
        {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 0}}}, {0.25f, 0.5f, 0.0f}, 3},
        {{{{2, 0, 2}, {1, 0, 1}, {3, 0, 3}}}, {1.0f, 0.5f, 1.5f}, 3}, // all rows merged into one
    };
    for (const auto& c : cases) {
        Vec3 F, M;
        Vec3i K;
        if (c.rows == 2) {
            Solve_Integer_System2x3(Mat23i{c.a[0], c.a[1]}, Vec2{c.t[0], c.t[1]}, F, M, K);
        } else {
            Solve_Integer_System3(c.a, c.t, F, M, K);
        }
        SCOPED_TRACE(::testing::Message() << "rows " << c.a[0][0] << c.a[0][1] << c.a[0][2] << " / " << c.a[1][0]
                                          << c.a[1][1] << c.a[1][2]);
        EXPECT_FALSE(Err_Math3D.Err_Flag) << Err_Math3D.message();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(F[i]) && std::isfinite(M[i]));
        expect_satisfies(c.a, c.t, F, M, K, c.rows);
    }
}

// An equation that a reduction sets aside is still an equation: a system that it contradicts has
// no solution, whatever the kept equations give. (x + y = 1/2 and 2x + 2y = 3 have none; nor has a
// two-fold axis along z asked to carry the translation 1/2 along it, which is a screw.)
TEST(IntegerSystems, EquationsSetAsideAreStillMet) {
    Vec2 F2, M2;
    Vec2i K2;
    struct Case2 {
        Mat2i a;
        Vec2 t;
    };
    for (const Case2& c : {Case2{{{{1, 2}, {2, 4}}}, {3.0f, 99.0f}}, Case2{{{{0, 3}, {0, 6}}}, {1.5f, 0.0f}},
                           Case2{{{{2, 0}, {4, 0}}}, {1.0f, 1.0f}}}) {
        Solve_Integer_System2x2(c.a, c.t, F2, M2, K2);
        EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution (2x2)") << c.a[0][0] << c.a[0][1] << c.t[1];
    }
    Vec3 F, M;
    Vec3i K;
    struct Case3 {
        Mat3i a;
        Vec3 t;
    };
    for (const Case3& c : {Case3{{{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}}, {0.5f, 77.0f, 0.25f}},
                           Case3{{{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {-1.0f, 0.0f, -0.5f}},
                           Case3{{{{1, 2, 0}, {2, 4, 0}, {3, 6, 0}}}, {1.0f, 2.0f, 3.5f}},
                           Case3{{{{1, -1, 0}, {0, 1, -1}, {1, 0, -1}}}, {0.0f, 0.0f, 0.5f}}}) {
        Solve_Integer_System3(c.a, c.t, F, M, K);
        EXPECT_EQ(Err_Math3D.message(), "Inconsistent system (3 x 3)") << c.t[0] << ' ' << c.t[1] << ' ' << c.t[2];
    }
    // 0 = 1/4 beside x + y = 1/2: the two-variable solve inside reports it
    Solve_Integer_System2x3(Mat23i{{{0, 0, 0}, {1, 1, 0}}}, Vec2{0.25f, 0.5f}, F, M, K);
    EXPECT_EQ(Err_Math3D.message(), "Inconsistent solution (2x2)");
    // the same shapes with right sides that agree keep their solutions
    Solve_Integer_System3(Mat3i{{{1, -1, 0}, {0, 1, -1}, {1, 0, -1}}}, {0.25f, 0.25f, 0.5f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    for (float p : {0.0f, 0.3f}) { // x - y = 1/4, y - z = 1/4, x - z = 1/2 at any point of the line
        Vec3 v{};
        for (int j = 0; j < 3; ++j) v[j] = F[j] + (K[j] == 0 ? 0.0f : M[j] * p);
        EXPECT_NEAR(v[0] - v[1], 0.25f, 1e-6f);
        EXPECT_NEAR(v[1] - v[2], 0.25f, 1e-6f);
        EXPECT_NEAR(v[0] - v[2], 0.5f, 1e-6f);
    }
    Solve_Integer_System2x3(Mat23i{{{1, 1, 0}, {2, 2, 0}}}, Vec2{0.5f, 1.0f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    Solve_Integer_System3(Mat3i{{{1, 2, 0}, {2, 4, 0}, {3, 6, 0}}}, {1.0f, 2.0f, 3.0f}, F, M, K);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
}
