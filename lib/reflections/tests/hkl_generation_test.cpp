// Reflection list generation: ranges and modes, index maxima, capacity, Friedel mates, the fields each
// member writes, the complete family and operators with phases.
#include <gtest/gtest.h>

#include <set>

#include "hkl_fixture.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"

using namespace TSML_Hkl_Tools;

namespace {
// Checks the generators of unique and complete reflection lists against each other and against
// small cells worked out by hand. Each test builds a cell and a group, lets a generator fill a
// caller-sized array or a list type, and compares indices, multiplicities and s values over the
// returned count. Entries beyond that count are not part of the result. The last test covers how a
// symmetry operator acts on a reflection and its phase.
std::vector<Hkl3> indices(std::span<const Hkl_Type> r, int n) {
    std::vector<Hkl3> out;
    for (int i = 0; i < n; ++i) out.push_back(r[size_t(i)].Hkl);
    return out;
}
} // namespace

TEST(Refl_Unique, RangeOrderLimitsAndModes) {
    const Cell_Type c = hkl_test::cell(5, 5, 5);
    const SpaceGroup_Type g = hkl_test::group("P m -3 m");
    std::vector<Hkl_Type> a(200), b(200), d(200);
    int na = 0, nb = 0, nd = 0;
    // The limits may come in either order; the call below gives the same range the other way
    // round.
    Refl_Unique_Array(c, g, true, 0.5f, 0.1f, na, a);
    Refl_Unique_Array(c, g, true, 0.1f, 0.5f, nb, b);
    EXPECT_GT(na, 0);
    EXPECT_EQ(indices(a, na), indices(b, nb));
    // s of (1,0,0) is exactly 0.1: both limits inclusive.
    EXPECT_EQ(a[0].Hkl, (Hkl3{1, 0, 0}));
    // s is 1/(2d), so (1,0,0) with d = 5 gives 0.1. Its multiplicity of 6 counts plus and minus
    // along the three equivalent axes.
    EXPECT_FLOAT_EQ(a[0].S, 0.1f);
    EXPECT_EQ(a[0].Mult, 6);
    int n0 = 0;
    // A lower limit of 0 must not let in (0,0,0); as (1,0,0) has the smallest s, the count stays
    // the same.
    Refl_Unique_Array(c, g, true, 0.0f, 0.5f, n0, d);
    for (int i = 0; i < n0; ++i) EXPECT_NE(d[size_t(i)].Hkl, (Hkl3{0, 0, 0}));
    EXPECT_EQ(n0, na);
    for (const char* mode : {"R", "r"}) {
        // In mode R the limits are d spacings: 5.0 and 1.0 become s = 0.1 and 0.5, the range used
        // above.
        Refl_Unique_Sorted(c, g, true, 5.0f, 1.0f, mode, nd, d, true);
        EXPECT_EQ(indices(d, nd), indices(a, na)) << mode;
    }
    // Anything other than R or r, the empty text included, is read as limits in s.
    for (const char* mode : {"s", "S", " ", "x", ""}) {
        Refl_Unique_Sorted(c, g, true, 0.1f, 0.5f, mode, nd, d, true);
        EXPECT_EQ(indices(d, nd), indices(a, na)) << mode;
    }
}

TEST(Refl_Unique, IndexMaxima) {
    // Twice the axis times the s limit, plus one: 2*10*0.5 + 1 = 11, and for the short axis below
    // 2*0.75*1 + 1 = 2.5.
    EXPECT_EQ(Refl_Index_Maxima(hkl_test::cell(10, 10, 10), 0.5f), (std::array<int, 3>{11, 11, 11}));
    EXPECT_EQ(Refl_Index_Maxima(hkl_test::cell(0.75f, 10, 10), 1.0f)[0], 3); // 2.5 rounds away from zero
}

TEST(Refl_Unique, CapacityKeepsTheFirstInScanOrder) {
    const Cell_Type c = hkl_test::cell(6, 7, 8);
    const SpaceGroup_Type g = hkl_test::group("P m m m");
    std::vector<Hkl_Type> none;
    int n = -1;
    // With no room at all the count is still set, replacing the -1.
    Refl_Unique_Array(c, g, true, 0.0f, 0.4f, n, none);
    EXPECT_EQ(n, 0);
    std::vector<Hkl_Type> all(1000), five(5), sorted(5);
    int na = 0, n5 = 0, ns = 0;
    Refl_Unique_Array(c, g, true, 0.0f, 0.4f, na, all);
    Refl_Unique_Array(c, g, true, 0.0f, 0.4f, n5, five);
    Refl_Unique_Sorted(c, g, true, 0.0f, 0.4f, "s", ns, sorted);
    ASSERT_EQ(n5, 5);
    ASSERT_EQ(ns, 5);
    EXPECT_EQ(indices(five, 5), indices(all, 5));
    // A multiset keeps equal s values apart and ignores order, so it shows that both calls kept
    // the same five s values.
    std::multiset<float> s1, s2;
    for (int i = 0; i < 5; ++i) {
        s1.insert(five[size_t(i)].S);
        s2.insert(sorted[size_t(i)].S);
        if (i) {
            EXPECT_LE(sorted[size_t(i - 1)].S, sorted[size_t(i)].S);
        }
    }
    EXPECT_EQ(s1, s2); // the first five of the scan, sorted; not the five lowest of the range
}

TEST(Refl_Unique, FriedelMatesWithoutFriedelsLaw) {
    const Cell_Type c = hkl_test::cell(5, 6, 7, 80, 95, 100);
    const SpaceGroup_Type p1 = hkl_test::group("P 1");
    std::vector<Hkl_Type> r(2000);
    int n = 0, nf = 0;
    Refl_Unique_Array(c, p1, false, 0.0f, 0.3f, n, r);
    const std::vector<Hkl3> listed = indices(r, n);
    const std::set<Hkl3> got(listed.begin(), listed.end());
    // Equal sizes mean that no reflection was listed twice.
    EXPECT_EQ(got.size(), listed.size());
    for (const Hkl3& h : got) EXPECT_TRUE(got.count({-h[0], -h[1], -h[2]})) << h[0] << h[1] << h[2];
    for (int i = 0; i < n; ++i) EXPECT_EQ(r[size_t(i)].Mult, 1);
    Refl_Unique_Sorted(c, p1, true, 0.0f, 0.3f, "s", nf, r);
    // With Friedel's law one of each pair remains and its multiplicity doubles. No reflection is
    // its own mate, since (0,0,0) is left out, so the ratio is exactly 2.
    EXPECT_EQ(n, 2 * nf);
    for (int i = 0; i < nf; ++i) EXPECT_EQ(r[size_t(i)].Mult, 2);
}

TEST(Refl_Unique, MonoclinicAxisFromSetting) {
    const Cell_Type c = hkl_test::cell(5, 6, 7, 100, 90, 90);
    for (const char* setting : {"-a", " a", "a1"}) {
        SpaceGroup_Type g = hkl_test::group("P 2/m 1 1");
        // Each text names the axis a in a different position, and each must select the region with
        // h >= 0.
        g.Setting_Choice = setting;
        std::vector<Hkl_Type> r(500);
        int n = 0;
        Refl_Unique_Array(c, g, true, 0.0f, 0.3f, n, r);
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(r[size_t(i)].Hkl[0], 0) << setting;
            sum += r[size_t(i)].Mult;
        }
        std::vector<Hkl_Type> full(5000);
        int nfull = 0;
        Refl_Array_Limits(c, g, 0.0f, 0.3f, nfull, full);
        // Multiplicities of the unique set add up to the size of the complete list, which fails if
        // the unique region misses a reflection or holds two equivalent ones.
        EXPECT_EQ(sum, nfull) << setting;
    }
}

TEST(Refl_Unique_Sorted_Sf, WritesOnlyItsFields) {
    const Cell_Type c = hkl_test::cell(5, 5, 5);
    const SpaceGroup_Type g = hkl_test::group("P m -3 m");
    std::vector<Hkl_Sf_Type> r(100);
    // Marker values in fields the generator must not write; the multiplicity of the last entry,
    // set next, does the same for entries beyond the count.
    for (auto& x : r) x.F_Obs = x.F_Calc = x.Aux_3 = 7.0f;
    r[99].Mult = 42;
    int n = 0;
    Refl_Unique_Sorted_Sf(c, g, true, 0.0f, 0.3f, "s", n, r);
    ASSERT_GT(n, 0);
    EXPECT_EQ(r[0].Hkl, (Hkl3{1, 0, 0}));
    for (const auto& x : r) {
        EXPECT_EQ(x.F_Obs, 7.0f);
        EXPECT_EQ(x.F_Calc, 7.0f);
        EXPECT_EQ(x.Aux_3, 7.0f);
    }
    EXPECT_EQ(r[99].Mult, 42);
    Hkl_Sf_List_Type list;
    Allocate_Refl_Sf_List(list, 500);
    list.at(1).F_Obs = 3.0f;
    // Unlike the array form, the list is rebuilt: it shrinks from 500 entries to exactly the
    // count, and the observed value set above is back to zero.
    Refl_Unique_Sf_List(c, g, true, 0.0f, 0.3f, "s", 1000, list);
    ASSERT_EQ(list.Count, n);
    ASSERT_EQ(list.Reflections.size(), size_t(n));
    for (int i = 1; i <= n; ++i) {
        // The list counts from 1, the array from 0.
        EXPECT_EQ(list.at(i).Hkl, r[size_t(i - 1)].Hkl);
        EXPECT_EQ(list.at(i).F_Obs, 0.0f);
    }
    // The smallest s of this cell is 0.1, so nothing lies below 0.01 and the list ends up
    // unallocated.
    Refl_Unique_Sf_List(c, g, true, 0.0f, 0.01f, "s", 1000, list);
    EXPECT_EQ(list.Count, 0);
    EXPECT_FALSE(list.allocated());
}

TEST(Refl_Complete, LoopOrderLimitsAndCapacity) {
    const Cell_Type c = hkl_test::cell(4, 5, 6);
    const SpaceGroup_Type g = hkl_test::group("P 1 21/c 1");
    std::vector<Hkl_Type> a(3000), b(3000);
    int na = 0, nb = 0;
    Refl_Array_Limits(c, g, 0.0f, 0.25f, na, a);
    Refl_Array_Limits(c, g, 0.0f, 0.25f, nb, b, Loop_Order{1, 2, 3});
    ASSERT_EQ(na, nb);
    const std::vector<Hkl3> la = indices(a, na), lb = indices(b, nb);
    // The loop order changes the sequence but not the content, so the two runs are compared as
    // sets.
    const std::set<Hkl3> sa(la.begin(), la.end()), sb(lb.begin(), lb.end());
    EXPECT_EQ(sa, sb);
    // Loop order (1,2,3): h innermost, so the first two entries differ in h only.
    EXPECT_EQ(b[0].Hkl[2], b[1].Hkl[2]);
    EXPECT_EQ(b[0].Hkl[1], b[1].Hkl[1]);
    for (int i = 0; i < na; ++i) {
        EXPECT_FALSE(Refl_Is_Absent(a[size_t(i)].Hkl, g));
        // The complete list holds both Friedel mates, so the multiplicity is taken without
        // Friedel's law.
        EXPECT_EQ(a[size_t(i)].Mult, Refl_Multiplicity(a[size_t(i)].Hkl, g, false));
    }
    EXPECT_EQ(sa.count({0, 1, 0}), 0u); // 21 along b
    EXPECT_EQ(sa.count({1, 0, 1}), 0u); // c glide
    // Index limits wider than the box find nothing more: the box already holds the whole sphere.
    Hkl_Sf_List_Type list;
    int n = 0;
    Refl_Sf_List_Limits(c, g, 0.0f, 0.25f, n, list, std::nullopt, Index_Limits{-9, -9, -9, 9, 9, 9});
    EXPECT_EQ(n, na);
    EXPECT_EQ(list.Count, n);
    // Compared entry by entry: without a given loop order both forms scan in the same sequence.
    for (int i = 1; i <= n; ++i) EXPECT_EQ(list.at(i).Hkl, a[size_t(i - 1)].Hkl);
    // Narrow limits: only the box given ((0,0,1) and (0,0,3) are absent by the c glide).
    Refl_Sf_List_Limits(c, g, 0.0f, 0.25f, n, list, std::nullopt, Index_Limits{0, 0, 1, 0, 0, 3});
    // The limits are three minima, then three maxima, so l runs from 1 to 3 at h = k = 0. Only
    // (0,0,2) is left, with s = 2/(2*6) = 0.167 inside the range.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(list.at(1).Hkl, (Hkl3{0, 0, 2}));
}

TEST(Refl_Apply_Op, PhaseCarried) {
    Hkl3 h{};
    float p = 0;
    // The translation shifts the phase by 360 times h.t: 0.5 gives half a turn, 10 + 180 = 190.
    Refl_Apply_Op({1, 0, 0}, 10.0f, {TSML_Symmetry::Identity_Rotation, {0.5f, 0, 0}}, h, p);
    EXPECT_EQ(h, (Hkl3{1, 0, 0}));
    EXPECT_FLOAT_EQ(p, 190.0f);
    Refl_Apply_Op({1, 2, 3}, -30.0f, {TSML_Symmetry::Identity_Rotation, {0, 0, 0}}, h, p);
    // Even without a translation the phase is brought into the range from 0 to 360, so -30 becomes
    // 330.
    EXPECT_FLOAT_EQ(p, 330.0f);
    Vec3f v{};
    // The inversion negates the indices, and 2 * 0.25 = 0.5 is again half a turn.
    Refl_Apply_Op_Real({1, 2, 3}, 0.0f, {TSML_Symmetry::Inversion_Rotation, {0, 0.25f, 0}}, v, p);
    EXPECT_EQ(v, (Vec3f{-1, -2, -3}));
    EXPECT_FLOAT_EQ(p, 180.0f);
}
