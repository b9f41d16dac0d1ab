// The registry of the engine state: one entry per store name, the clear walk, the comparison of two
// states, and the index copies that the pattern and phase edits are built on.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "refine/state/array_allocation.hpp"
#include "small_limits.hpp"

namespace {

using state_tests::small_dims;

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
}

} // namespace

// Every store of every sub-record enrolled once: a name enrolled twice would make the comparison and
// the edits act on one of the two stores only.
TEST(Registry, NoNameTwiceInTheWholeState) {
    auto st = refine::Make_Engine_State(small_dims());
    const refine::Registry r = st->Build_Registry();
    EXPECT_TRUE(r.duplicate_names().empty()) << joined(r.duplicate_names());
    for (const char* n : {"NAMPAR", "VALX", "RJAC", "SPEC_REF", "WGHT", "Code_ph", "REFS", "Y", "IWW"})
        EXPECT_NE(r.find(n), nullptr) << n;

    refine::Registry twice;
    refine::Array<int, 1> a({2}), b({3});
    twice.add("A", a, {}, refine::Store_Table::Run_Wide);
    twice.add("B", b, {}, refine::Store_Table::Run_Wide);
    twice.add("A", b, {}, refine::Store_Table::Run_Wide);
    twice.add("A", a, {}, refine::Store_Table::Run_Wide);
    EXPECT_EQ(twice.duplicate_names(), std::vector<std::string>{"A"});
}

TEST(Registry, DynamicArraysCarryTheirPatternAxis) {
    auto st = refine::Make_Engine_State(small_dims());
    const refine::Registry r = st->Build_Registry();
    struct Case {
        const char* name;
        int axis;
        refine::Element_Kind kind;
    };
    const Case cases[] = {
        {"NAMPAR", 0, refine::Element_Kind::Character},   {"VL_ch", 0, refine::Element_Kind::Logical},
        {"SPEC_REF", 2, refine::Element_Kind::Logical}, {"IREFS", 2, refine::Element_Kind::Integer},
        {"WGHT", 1, refine::Element_Kind::Record},      {"Code_ph", 2, refine::Element_Kind::Integer},
        {"REFS", 3, refine::Element_Kind::Real},        {"Mhv", 0, refine::Element_Kind::Complex},
        {"VAR", 2, refine::Element_Kind::Real},         {"Aux_Arr", 0, refine::Element_Kind::Real},
    };
    for (const auto& c : cases) {
        const refine::Registry_Item* it = r.find(c.name);
        ASSERT_NE(it, nullptr) << c.name;
        EXPECT_EQ(it->axes.pattern, c.axis) << c.name;
        EXPECT_EQ(it->kind, c.kind) << c.name;
        EXPECT_EQ(it->table, refine::Store_Table::Dynamic) << c.name;
    }
}

TEST(Registry, ComparisonAndClearWalk) {
    auto a = refine::Make_Engine_State(small_dims());
    auto b = refine::Make_Engine_State(small_dims());
    for (auto* s : {a.get(), b.get()}) {
        s->Ctl.Num_Patterns = 2;
        refine::Allocate_Refinement_Arrays(*s);
        refine::Allocate_On_Demand(*s, "extraSXinfo");
    }
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());

    a->Dyn.REFS(5, 6, 2) = 1.5f;
    a->Dyn.extraSXinfo(1, 1) = "x";
    a->Dyn.WGHT(2).refine = refine::L_True;
    b->Dyn.VALX(0) = -0.0f; // bitwise: -0.0 is not 0.0
    EXPECT_EQ(refine::Differing_Stores(*a, *b), (std::vector<std::string>{"VALX", "extraSXinfo", "WGHT", "REFS"}));

    // The clear walk value-initialises every store and keeps the shapes.
    a->Build_Registry().clear_all();
    b->Build_Registry().clear_all();
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());
    EXPECT_EQ(a->Dyn.REFS(5, 6, 2), 0.f);
    EXPECT_EQ(a->Dyn.REFS.extent(3), 2);
    EXPECT_EQ(a->Dyn.extraSXinfo(1, 1).text, std::string(60, ' '));
}

// Copies along the last index (a pattern's contiguous slab), a first index (a phase's strided
// entries), and a std::vector of records.
TEST(Registry, IndexCopiesForTheEdits) {
    refine::Array<int, 3> prof({3, 2, 4}); // (phase, slot, pattern)
    for (int p = 1; p <= 4; ++p)
        for (int k = 1; k <= 2; ++k)
            for (int i = 1; i <= 3; ++i) prof(i, k, p) = 100 * p + 10 * k + i;
    refine::Array<float, 1> run_wide({5});
    std::vector<std::array<int, 2>> records = {{1, 1}, {2, 2}, {3, 3}};
    refine::Registry r;
    r.add("Prof", prof, {3, 1, 0}, refine::Store_Table::Both);
    r.add("Run", run_wide, {}, refine::Store_Table::Run_Wide);
    r.add_value("Recs", records, {0, 1, 0}, refine::Store_Table::Dagger);

    EXPECT_TRUE(r.copy_along(refine::Axis_Kind::Pattern, 2, 4).empty()); // pattern 2 into pattern 4
    EXPECT_EQ(prof(3, 2, 4), 223);
    EXPECT_EQ(prof(1, 1, 4), 211);
    EXPECT_EQ(prof(1, 1, 3), 311);

    EXPECT_TRUE(r.copy_along(refine::Axis_Kind::Phase, 3, 1).empty()); // phase 3 into phase 1, every slot and pattern
    EXPECT_EQ(prof(1, 1, 1), 113);
    EXPECT_EQ(prof(1, 2, 3), 323);
    EXPECT_EQ(prof(2, 2, 3), 322);
    EXPECT_EQ(records[0], (std::array<int, 2>{3, 3}));

    // An index outside a store changes nothing there and names it.
    EXPECT_EQ(r.copy_along(refine::Axis_Kind::Phase, 4, 1), (std::vector<std::string>{"Prof", "Recs"}));
    EXPECT_EQ(prof(1, 1, 1), 113);
    const auto range = r.find("Prof")->index_range(r.find("Prof")->object, 3);
    EXPECT_EQ(range, (std::pair<int, int>{1, 4}));
}

// The index copies and comparisons follow the elements whatever their layout: an array whose first index
// is slowest ends every copy where the usual one does, element by element, and the two layouts never
// compare equal as stores.
TEST(Registry, IndexCopiesAlikeInBothLayouts) {
    using refine::Array_Layout;
    std::array<refine::Array<int, 3>, 2> a;
    a[0].allocate({3, 2, 4});
    a[1].allocate({3, 2, 4}, Array_Layout::First_Slowest);
    EXPECT_EQ(a[1].stride(1), 8);
    EXPECT_EQ(a[1].stride(2), 1);
    EXPECT_EQ(a[1].stride(3), 2);
    EXPECT_EQ(&a[1](2, 1, 1) - &a[1](1, 1, 1), 8); // a row's elements side by side
    std::array<refine::Registry, 2> r;
    for (int m = 0; m < 2; ++m) {
        for (int p = 1; p <= 4; ++p)
            for (int k = 1; k <= 2; ++k)
                for (int i = 1; i <= 3; ++i) a[m](i, k, p) = 100 * p + 10 * k + i;
        r[m].add("A", a[m], {1, 3, 0}, refine::Store_Table::Both);
        const auto& it = *r[m].find("A");
        for (const auto& [dim, from, to] : {std::array<int, 3>{1, 3, 1}, {2, 2, 1}, {3, 1, 4}, {1, 2, 3}})
            ASSERT_TRUE(it.copy_index(it.object, dim, from, to)) << m << " " << dim;
        EXPECT_TRUE(it.index_equal(it.object, it.object, 1, 2, 3));
        EXPECT_FALSE(it.index_equal(it.object, it.object, 1, 1, 2));
        EXPECT_TRUE(it.index_equal(it.object, it.object, 3, 1, 4));
        EXPECT_FALSE(it.index_equal(it.object, it.object, 3, 2, 4));
    }
    for (int p = 1; p <= 4; ++p)
        for (int k = 1; k <= 2; ++k)
            for (int i = 1; i <= 3; ++i) ASSERT_EQ(a[0](i, k, p), a[1](i, k, p)) << i << k << p;
    const auto& it = *r[0].find("A");
    EXPECT_FALSE(it.equal(&a[0], &a[1]));
    EXPECT_FALSE(it.index_equal(&a[0], &a[1], 1, 1, 1));
    refine::Array<int, 3> b = a[1];
    EXPECT_TRUE(it.equal(&a[1], &b));
    b.allocate({3, 2, 4}); // the layout stays
    EXPECT_EQ(b.layout(), Array_Layout::First_Slowest);
}
