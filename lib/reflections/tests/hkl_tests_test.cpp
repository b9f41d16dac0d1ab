// One-reflection operations: s, products, directions, equality, absences, equivalence, multiplicity,
// equivalents, parity and the size estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "hkl_fixture.hpp"
#include "reflections/hkl_tests.hpp"

using namespace TSML_Hkl_Tools;

// For a cubic cell s = sqrt(h² + k² + l²) / (2a), so (1,0,0) with a = 4 gives 1/8 = 0.125.
TEST(Refl_Sin_Theta_Lambda, CubicAndVectorForms) {
    const Cell_Type c = hkl_test::cell(4, 4, 4);
    EXPECT_EQ(Refl_Sin_Theta_Lambda({0, 0, 0}, c), 0.0f);
    EXPECT_FLOAT_EQ(Refl_Sin_Theta_Lambda({1, 0, 0}, c), 0.125f);
    const Cell_Type m = hkl_test::cell(5.1f, 6.2f, 7.3f, 90, 104.5f, 90);
    EXPECT_FLOAT_EQ(Refl_Sin_Theta_Lambda({2, -1, 3}, m), Vec_Sin_Theta_Lambda({2, -1, 3}, m));
    // s = 1/(2d): d(-1 0 1) of the monoclinic cell from its metric.
    const double be = 104.5 * M_PI / 180, a = 5.1, c2 = 7.3;
    // The general monoclinic term is -2hl cos(beta)/(ac). Here hl = -1, which turns its sign to
    // plus, and k = 0 removes b from the formula.
    const double inv_d2 = (1 / (a * a) + 1 / (c2 * c2) + 2 * std::cos(be) / (a * c2)) / std::pow(std::sin(be), 2);
    EXPECT_NEAR(Refl_Sin_Theta_Lambda({-1, 0, 1}, m), 0.5 * std::sqrt(inv_d2), 1e-6);
}

// Indices past 46,340, which the calculator's lists reach for large limits: their squares leave the
// 32-bit range, and s must still be h/(2a).
TEST(Refl_Sin_Theta_Lambda, LargeIndices) {
    // 50000² is 2.5E9, above the 32-bit maximum of 2147483647. With a = 4 the expected values are
    // 50000/8 = 6250 and 100000·sqrt(3)/8.
    const Cell_Type c = hkl_test::cell(4, 4, 4);
    EXPECT_FLOAT_EQ(Refl_Sin_Theta_Lambda({50000, 0, 0}, c), 6250.0f);
    EXPECT_FLOAT_EQ(Refl_Sin_Theta_Lambda({100000, -100000, 100000}, c), 12500.0f * std::sqrt(3.0f));
}

// Component j is the sum over i of h[i]·r[i][j]. For (1,0,2) that gives (0,-1,2); multiplying a
// column vector instead would give (0,1,2), so the asymmetric matrix exposes a transposed product.
TEST(Refl_Times_Matrix, RowVectorTimesMatrix) {
    const Rot3 r{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}; // a threefold on hexagonal axes
    EXPECT_EQ(Refl_Times_Matrix({1, 0, 2}, r), (Hkl3{0, -1, 2}));
    EXPECT_EQ(Refl_Times_Matrix({0, 1, 0}, r), (Hkl3{1, -1, 0}));
    // The first component is 0.25·1 and the second is 0.5·(-1) + 0.25·(-1) = -0.75.
    const Vec3f v = Refl_Times_Matrix_Real({0.5f, 0.25f, 1}, r);
    EXPECT_FLOAT_EQ(v[0], 0.25f);
    EXPECT_FLOAT_EQ(v[1], -0.75f);
}

TEST(Refl_Cartesian_Unit, DirectionsAndZero) {
    const Cell_Type c = hkl_test::cell(4, 5, 6);
    const Vec3f u = Refl_Cartesian_Unit_Int({0, 0, 3}, c);
    EXPECT_NEAR(u[2], 1.0f, 1e-6);
    const Vec3f w = Refl_Cartesian_Unit({1, 1, 0}, c);
    EXPECT_NEAR(std::hypot(w[0], w[1], w[2]), 1.0, 1e-6);
    // On orthogonal axes the components go as h/a and k/b, so the ratio is (1/4)/(1/5) = 1.25. The
    // ratio is independent of the normalisation, which the line before checks.
    EXPECT_NEAR(w[0] / w[1], (4 / 16.0) / (5 / 25.0), 1e-5); // G h along a and b, times the lengths
    // The zero reflection has no direction and must come back as exact zeros. Dividing by its zero
    // length would give NaN, which compares unequal to everything.
    EXPECT_EQ(Refl_Cartesian_Unit_Int({0, 0, 0}, c), (Vec3f{0, 0, 0}));
}

TEST(Refl_Same_Real, TolerancesInSinglePrecision) {
    EXPECT_TRUE(Refl_Same_Real({1, 0, 0}, {1.0001f, 0, 0}));
    // In single precision 1.0002f is stored as about 1.00020003, so the difference from 1 lands
    // just above 2E-4 and must be rejected. Changing the precision or the order of the subtraction
    // could flip this borderline result.
    EXPECT_FALSE(Refl_Same_Real({1, 0, 0}, {1.0002f, 0, 0}));
    EXPECT_TRUE(Refl_Same_Hkl({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(Refl_Same_Hkl({1, 2, 3}, {1, 2, -3}));
}

// The screw axis removes (0,k,0) with odd k, and the c glide removes (h,0,l) with odd l. The real
// form still treats 1.0001 as the index 1, so it reports the same absence.
TEST(Refl_Is_Absent, ScrewAxisAndTolerance) {
    const SpaceGroup_Type g = hkl_test::group("P 1 21/c 1");
    EXPECT_TRUE(Refl_Is_Absent({0, 1, 0}, g));
    EXPECT_FALSE(Refl_Is_Absent({0, 2, 0}, g));
    EXPECT_TRUE(Refl_Is_Absent({1, 0, 1}, g));
    EXPECT_FALSE(Refl_Is_Absent({1, 0, 2}, g));
    EXPECT_TRUE(Refl_Is_Absent_Real({0, 1.0001f, 0}, g));
    EXPECT_FALSE(Refl_Is_Absent_Real({0, 2, 0}, g));
    // For h = 0 the phase h·t is zero for whatever translation, so no operator can make the origin
    // reflection absent, even in centred groups.
    for (const char* s : {"P 1", "F m -3 m", "P 1 21/c 1", "I a -3 d"}) EXPECT_FALSE(Refl_Is_Absent({0, 0, 0}, hkl_test::group(s)));
    // A translation stored as 0.3333: the phase 0.9999 of l = 3 is integral within 2E-4.
    SpaceGroup_Type t;
    // The group is built by hand with one operator whose rotation leaves each h unchanged, so only
    // the translation phase decides. For l = 1 the phase 0.3333 is not integral and the reflection
    // is absent.
    t.Multiplicity = t.Reduced_Op_Count = 1;
    t.Ops.push_back({TSML_Symmetry::Identity_Rotation, {0, 0, 0.3333f}});
    EXPECT_FALSE(Refl_Is_Absent({0, 0, 3}, t));
    EXPECT_TRUE(Refl_Is_Absent({0, 0, 1}, t));
    t.Multiplicity = 5; // more than it holds: only the held operators are searched
    EXPECT_TRUE(Refl_Is_Absent({0, 0, 1}, t));
}

TEST(Refl_Equivalent, FriedelAndCentre) {
    const SpaceGroup_Type p2 = hkl_test::group("P 1 2 1");
    EXPECT_FALSE(Refl_Equivalent({1, 2, 3}, {-1, -2, -3}, p2));
    EXPECT_TRUE(Refl_Equivalent({1, 2, 3}, {-1, -2, -3}, p2, true));
    EXPECT_TRUE(Refl_Equivalent({1, 0, 1}, {-1, 0, -1}, p2)); // the twofold carries it onto -h
    // The twofold along b takes (h,k,l) to (-h,k,-l), so this pair needs no Friedel flag, while
    // (-1,-2,-3) does.
    EXPECT_TRUE(Refl_Equivalent({1, 2, 3}, {-1, 2, -3}, p2));
    EXPECT_TRUE(Refl_Equivalent_Real({1, 2, 3}, {-1.0001f, 2, -3}, p2));
    // Centre off the origin (P n n n origin choice 1): -h is found without the Friedel flag.
    const SpaceGroup_Type nnn = hkl_test::group("P n n n:1");
    // The test relies on this code: the inversion is then an ordinary operator with a translation.
    // That is why a general reflection reaches all 8 members of mmm with Friedel's law off.
    ASSERT_EQ(nnn.Centric_Code, 0);
    EXPECT_TRUE(Refl_Equivalent({1, 2, 3}, {-1, -2, -3}, nnn));
    EXPECT_EQ(Refl_Multiplicity({1, 2, 3}, nnn, false), 8);
}

TEST(Refl_Multiplicity, Table) {
    struct Case {
        const char* group;
        Hkl3 h;
        bool friedel;
        int mult;
    };
    // Values from cctbx sgtbx space_group.multiplicity(h, anomalous = not Friedel).
    const Case cases[] = {
        {"P 1", {1, 2, 3}, false, 1},       {"P 1", {1, 2, 3}, true, 2},
        {"P -1", {1, 2, 3}, false, 2},      {"P -1", {1, 2, 3}, true, 2},
        {"P 1 2 1", {1, 0, 1}, false, 2},   {"P 1 2 1", {1, 0, 1}, true, 2},
        {"P 1 2 1", {1, 2, 1}, false, 2},   {"P 1 2 1", {1, 2, 1}, true, 4},
        {"P m -3 m", {1, 0, 0}, true, 6},   {"P m -3 m", {1, 2, 3}, true, 48},
        {"P 4 3 2", {1, 2, 3}, false, 24},  {"P 4 3 2", {1, 1, 0}, false, 12},
        {"P 6 2 2", {1, 0, 0}, false, 6},   {"P -3 1 m", {2, 0, 1}, true, 12},
    };
    // Each row is checked by the integer form, the real form and the length of the generated list,
    // so the three can't drift apart unnoticed.
    for (const Case& c : cases) {
        const SpaceGroup_Type g = hkl_test::group(c.group);
        EXPECT_EQ(Refl_Multiplicity(c.h, g, c.friedel), c.mult) << c.group;
        EXPECT_EQ(Refl_Multiplicity_Real({float(c.h[0]), float(c.h[1]), float(c.h[2])}, g, c.friedel), c.mult)
            << c.group;
        int n = 0;
        std::vector<Hkl3> list;
        Refl_Equivalents(c.h, g, c.friedel, n, list);
        EXPECT_EQ(n, c.mult) << c.group;
        // The list is sized for the worst case, not for the result: P 1 without Friedel gives n =
        // 1 in a list of 2. Only the first n entries are equivalents, so loops must stop at n and
        // not at size().
        EXPECT_EQ(list.size(), std::size_t(std::max(2 * g.Reduced_Op_Count, n)));
        for (int i = 0; i < n; ++i) EXPECT_TRUE(Refl_Equivalent(c.h, list[size_t(i)], g, c.friedel)) << c.group;
    }
}

TEST(Refl_Equivalents, P2Order) {
    const SpaceGroup_Type p2 = hkl_test::group("P 1 2 1");
    int n = 0;
    std::vector<Hkl3> list;
    Refl_Equivalents({1, 0, 1}, p2, false, n, list);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[0], (Hkl3{1, 0, 1}));
    EXPECT_EQ(list[1], (Hkl3{-1, 0, -1}));
    // With Friedel's law the mate of (1,0,1) is already the twofold image, and duplicates are not
    // counted, so n stays 2.
    Refl_Equivalents({1, 0, 1}, p2, true, n, list);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[1], (Hkl3{-1, 0, -1}));
    std::vector<Vec3f> real;
    Refl_Equivalents_Real({1, 2, 1}, p2, true, n, real);
    EXPECT_EQ(n, 4);
    // For a general reflection -h is expected third, so another equivalent comes between h and its
    // Friedel mate.
    EXPECT_EQ(real[2], (Vec3f{-1, -2, -1}));
}

TEST(Refl_Forbidden_Parity, CountAndParity) {
    const float v[] = {0.5f, 0, 0};
    // With a count of 1 the triple has no effect. With 2 it is used: h·v = 0.5 is not integral, so
    // (1,0,0) is forbidden, while (2,0,0) gives 1 and passes.
    EXPECT_FALSE(Refl_Forbidden_Parity({1, 0, 0}, v, 1));
    EXPECT_TRUE(Refl_Forbidden_Parity({1, 0, 0}, v, 2));
    EXPECT_FALSE(Refl_Forbidden_Parity({2, 0, 0}, v, 2));
    EXPECT_FALSE(Refl_Forbidden_Parity({1, 0, 0}, std::span<const float>(v, 2), 2)); // too short a vector
}

TEST(Refl_Max_Count, Estimates) {
    // The sphere holds 4/3·pi·(2·0.5)³·100 = 418.9 points; 5 % more is 439.8, cut to 439. The 878
    // below is 2·439, which shows the cut comes before the doubling, since 2·439.8 would give 879.
    // A multiplicity of 4 gives 878/4, cut to 219.
    EXPECT_EQ(Refl_Max_Count(0.5f, 100.0f), 439);
    EXPECT_EQ(Refl_Max_Count(0.5f, 100.0f, std::nullopt, 4), 219);
    // The margin applies to the outer sphere only: 439.8 - 418.9 = 20.9, cut to 20.
    EXPECT_EQ(Refl_Max_Count(0.5f, 100.0f, 0.5f), 20); // only the 5 % margin remains
    EXPECT_EQ(Refl_Max_Count(0.5f, 100.0f, std::nullopt, 0), 878);
    EXPECT_EQ(Refl_Max_Count(1e30f, 1e30f), 0); // infinite estimate: no undefined conversion
}

TEST(Magnetic_Tests, IdentityAndAntiTranslation) {
    Magnetic_Space_Group_Type g;
    g.num_reduced_ops = g.multiplicity = 2;
    // Both operators share the identity rotation and differ by half a cell along c. For l = 1 the
    // phase is 0.5, hence absent; for l = 2 it is 1.
    g.ops = {{TSML_Symmetry::Identity_Rotation, {0, 0, 0}}, {TSML_Symmetry::Identity_Rotation, {0, 0, 0.5f}}};
    g.mag_ops.resize(2);
    EXPECT_TRUE(Refl_Is_Absent_Mag({0, 0, 1}, g));
    EXPECT_FALSE(Refl_Is_Absent_Mag({0, 0, 2}, g));
    EXPECT_TRUE(Refl_Equivalent_Mag({1, 2, 3}, {-1, -2, -3}, g));
    EXPECT_FALSE(Refl_Equivalent_Mag({1, 2, 3}, {1, 2, -3}, g));
    // The two operators yield the same indices, so the 2 counts h and -h. The magnetic functions
    // take -h as equivalent without a flag, and the count is still 2 when no reduced operators are
    // declared.
    EXPECT_EQ(Refl_Multiplicity_Mag({1, 2, 3}, g), 2);
    g.num_reduced_ops = 0;
    EXPECT_EQ(Refl_Multiplicity_Mag({1, 2, 3}, g), 2);
}
