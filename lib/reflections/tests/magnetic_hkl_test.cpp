// Magnetic reflections: the absence rules by magnetic type and the generator with its magnetic codes.
#include <gtest/gtest.h>

#include <set>

#include "hkl_fixture.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"

using namespace TSML_Hkl_Tools;
using TSML_Symmetry::Identity_Rotation;
using TSML_Symmetry::Inversion_Rotation;

namespace {

constexpr Rot3 Minus_Identity = Inversion_Rotation;

// P 1 with the identity alone.
Magnetic_Space_Group_Type p1(int type) {
    Magnetic_Space_Group_Type g;
    g.magnetic_type = type;
    g.num_reduced_ops = g.multiplicity = 1;
    g.num_centring = 1;
    g.centring_vectors = {{0, 0, 0}};
    g.ops = {{Identity_Rotation, {0, 0, 0}}};
    g.mag_ops = {{Identity_Rotation, 1.0f}};
    return g;
}

// P 1 with the anti-translation (0,0,1/2): l odd magnetic only, l even nuclear only.
Magnetic_Space_Group_Type p1_anti() {
    Magnetic_Space_Group_Type g = p1(4);
    g.multiplicity = 2;
    g.num_anticentring = 1;
    g.anticentring_vectors = {{0, 0, 0.5f}};
    g.ops.push_back({Identity_Rotation, {0, 0, 0.5f}});
    g.mag_ops.push_back({Minus_Identity, -1.0f});
    return g;
}

} // namespace

TEST(Refl_Magnetic_Absent, ByType) {
    for (const Hkl3& h : {Hkl3{1, 0, 0}, Hkl3{1, 2, 3}, Hkl3{0, 0, 1}}) {
        EXPECT_FALSE(Refl_Magnetic_Absent(h, p1(1))); // sum 3
        EXPECT_TRUE(Refl_Magnetic_Absent(h, p1(2)));
        EXPECT_FALSE(Refl_Magnetic_Absent(h, p1(0)));
        EXPECT_FALSE(Refl_Magnetic_Absent(h, p1(5)));
    }
    const Magnetic_Space_Group_Type a = p1_anti();
    EXPECT_FALSE(Refl_Magnetic_Absent({0, 0, 1}, a));
    EXPECT_FALSE(Refl_Magnetic_Absent({2, 1, 3}, a));
    EXPECT_TRUE(Refl_Magnetic_Absent({0, 0, 2}, a));
    EXPECT_TRUE(Refl_Magnetic_Absent({1, 1, 0}, a));
    Magnetic_Space_Group_Type none = p1(4);
    EXPECT_TRUE(Refl_Magnetic_Absent({0, 0, 1}, none));
    Magnetic_Space_Group_Type empty = p1(1);
    empty.multiplicity = 0;
    EXPECT_TRUE(Refl_Magnetic_Absent({0, 0, 1}, empty));
}

TEST(Refl_Magnetic_Absent, StabiliserPhases) {
    // Identity plus a pure translation (0,0,1/4) or (0,0,1/2) with moment matrix -1 (trace -3).
    for (float t : {0.25f, 0.5f}) {
        Magnetic_Space_Group_Type g = p1(1);
        g.multiplicity = 2;
        g.ops.push_back({Identity_Rotation, {0, 0, t}});
        g.mag_ops.push_back({Minus_Identity, -1.0f});
        // l = 1: h.t = 1/4 adds 0 (sum 3), h.t = 1/2 adds +3 (sum 6): never absent.
        EXPECT_FALSE(Refl_Magnetic_Absent({0, 0, 1}, g)) << t;
        // l = 4: h.t integral, p = 1, sum 3 - 3 = 0: absent.
        EXPECT_EQ(Refl_Magnetic_Absent({0, 0, 4}, g), true) << t;
    }
}

TEST(Refl_Magnetic_Unique, CodesAndRepresentatives) {
    const Cell_Type c = hkl_test::cell(4, 4.5f, 5);
    const float smax = 0.35f;
    std::vector<Hkl_Type> r(3);
    int n = 0;
    Refl_Magnetic_Unique(c, p1_anti(), smax, n, r);
    ASSERT_EQ(r.size(), size_t(n));
    int points = 0;
    for (int h = -5; h <= 5; ++h)
        for (int k = -5; k <= 5; ++k)
            for (int l = -5; l <= 5; ++l)
                if ((h || k || l) && Refl_Sin_Theta_Lambda({h, k, l}, c) <= smax) ++points;
    int sum = 0;
    std::set<Hkl3> seen;
    for (int i = 0; i < n; ++i) {
        const Hkl_Type& x = r[size_t(i)];
        sum += x.Mult;
        EXPECT_GE(x.Hkl[0], 0);
        EXPECT_EQ(x.Mag_Code, x.Hkl[2] % 2 != 0 ? 1 : 0);
        EXPECT_TRUE(seen.insert(x.Hkl).second);
        if (i > 0) {
            EXPECT_LE(r[size_t(i - 1)].S, x.S);
        }
    }
    for (const Hkl3& h : seen) EXPECT_EQ(seen.count({-h[0], -h[1], -h[2]}), 0u); // never both mates
    EXPECT_EQ(sum, points); // every pair once, with multiplicity 2
    // Type 2: only nuclear reflections, code 0; with type 4 and no anti-translation the same.
    Magnetic_Space_Group_Type grey = p1_anti();
    grey.magnetic_type = 2;
    Refl_Magnetic_Unique(c, grey, smax, n, r);
    for (const auto& x : r) {
        EXPECT_EQ(x.Mag_Code, 0);
        EXPECT_EQ(x.Hkl[2] % 2, 0);
    }
    Refl_Magnetic_Unique(c, p1(1), smax, n, r);
    for (const auto& x : r) EXPECT_EQ(x.Mag_Code, 2);
    Refl_Magnetic_Unique(c, p1(1), 0.0f, n, r);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(r.empty());
}

TEST(Refl_Magnetic_Unique, CentringPreTest) {
    // I-centred P 1 (centring (1/2,1/2,1/2)): h+k+l odd never collected.
    Magnetic_Space_Group_Type g = p1(1);
    g.num_centring = 2;
    g.centring_vectors.push_back({0.5f, 0.5f, 0.5f});
    g.multiplicity = 2;
    g.ops.push_back({Identity_Rotation, {0.5f, 0.5f, 0.5f}});
    g.mag_ops.push_back({Identity_Rotation, 1.0f});
    std::vector<Hkl_Type> r;
    int n = 0;
    Refl_Magnetic_Unique(hkl_test::cell(4, 4, 4), g, 0.3f, n, r);
    ASSERT_GT(n, 0);
    for (const auto& x : r) {
        EXPECT_EQ((x.Hkl[0] + x.Hkl[1] + x.Hkl[2]) % 2, 0);
        EXPECT_EQ(x.Mag_Code, 2);
    }
}
