// Resizing the per-pattern dynamic arrays and the pattern and phase edits of the control-file editor,
// on states small enough to look at every column.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "refine/state/array_allocation.hpp"
#include "refine/state/editor_services.hpp"
#include "small_limits.hpp"

namespace {

using namespace refine;

std::string text_of(const Capture_Messages& c) {
    std::string s;
    for (const auto& l : c.lines) s += l + "\n";
    return s;
}
using state_tests::small_dims;

bool follows_count(Dyn_Shape s) {
    return s == Dyn_Shape::Refl_Pat || s == Dyn_Shape::Refl_6_Pat || s == Dyn_Shape::Pat ||
           s == Dyn_Shape::Point_Pat || s == Dyn_Shape::Point_Var;
}

template <class T> T tag_value(int tag) {
    if constexpr (std::is_same_v<T, WGHT_Record>) {
        WGHT_Record w;
        w.a = static_cast<float>(tag);
        return w;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(tag);
    } else if constexpr (std::is_constructible_v<T, std::string>) {
        return T(std::to_string(tag));
    } else {
        return T{}; // complex arrays carry no pattern axis
    }
}

// Every element of column `col` of every count-following dynamic array set to the tag.
void mark(Engine_State& st, int col, int tag) {
    st.Dyn.each([&](auto& a, const Dyn_Row& row) {
        using A = std::remove_reference_t<decltype(a)>;
        constexpr int R = A::rank;
        if (!follows_count(row.shape) || col > a.upper(R)) return;
        for (auto& v : a.slab(col)) v = tag_value<typename A::value_type>(tag);
    });
}

// The tag every count-following array holds in column `col` (-1 when they disagree or a column is
// not uniform, 0 for a fresh column).
int tag_of(Engine_State& st, int col) {
    int tag = -2;
    st.Dyn.each([&](auto& a, const Dyn_Row& row) {
        using A = std::remove_reference_t<decltype(a)>;
        using T = typename A::value_type;
        constexpr int R = A::rank;
        if (!follows_count(row.shape) || tag == -1) return;
        if (col > a.upper(R)) {
            tag = -1;
            return;
        }
        const auto s = a.slab(col);
        // Weighting records are told by their first coefficient (tests give them others of their own).
        const auto same = [](const T& x, const T& y) {
            if constexpr (std::is_same_v<T, WGHT_Record>) return x.a == y.a;
            else return x == y;
        };
        int t = 0;
        for (int cand = 0; cand <= 9; ++cand)
            if (same(s[0], cand == 0 ? T{} : tag_value<T>(cand))) t = cand;
        for (const auto& v : s)
            if (!same(v, s[0])) t = -1;
        if (tag == -2) tag = t;
        else if (tag != t) tag = -1;
    });
    return tag;
}

std::unique_ptr<Engine_State> state_with_patterns(int n, Refinement_Dims d = small_dims()) {
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = n;
    Allocate_Refinement_Arrays(*st);
    Allocate_On_Demand(*st, "extraSXinfo"); // made, so that it moves with the patterns too
    for (int k = 1; k <= n; ++k) {
        mark(*st, k, k);
        st->Pat.Job(k) = 10 * k;
        st->Pat.Dat_File(k) = "pattern" + std::to_string(k);
        st->Dyn.Code_ph(1, k) = static_cast<std::int8_t>(k);
    }
    return st;
}

std::int64_t per_pattern(const Refinement_Dims& d, bool var) {
    return 121LL * d.MaxREFLX + 24LL * d.MaxPOINT + (var ? 4LL * d.MaxPOINT : 0);
}

} // namespace

// Shrink and grow keep the columns in order, drop or add exactly one, keep VAR at two columns at
// least and move Memory_Count by the report's amounts.
TEST(EditorServices, ResizeKeepsColumnsAndCounts) {
    struct Case {
        int count;
        int drop; // 0: grow
        std::vector<int> tags;
        bool var_changes;
    };
    const Case cases[] = {
        {3, 2, {1, 3}, true},  {3, 1, {2, 3}, true},  {3, 3, {1, 2}, true}, {2, 1, {2}, false},
        {2, 2, {1}, false},    {1, 0, {1, 0}, false}, {2, 0, {1, 2, 0}, true},
    };
    for (const auto& c : cases) {
        auto st = state_with_patterns(c.count);
        const std::int64_t before = st->Memory_Count;
        const bool ok = c.drop ? Shrink_Pattern_Arrays(*st, c.drop) : Grow_Pattern_Arrays(*st);
        ASSERT_TRUE(ok) << c.count << " " << c.drop;
        const int n = static_cast<int>(c.tags.size());
        EXPECT_EQ(st->Dyn.Y.extent(2), n);
        EXPECT_EQ(st->Dyn.WGHT.extent(1), n);
        EXPECT_EQ(st->Dyn.REFS.extent(3), n);
        EXPECT_EQ(st->Dyn.VAR.extent(2), std::max(2, n));
        for (int k = 1; k <= n; ++k) EXPECT_EQ(tag_of(*st, k), c.tags[std::size_t(k - 1)]) << c.count << " " << c.drop << " col " << k;
        if (n == 1) EXPECT_EQ(st->Dyn.VAR(1, 2), 0.0f); // the spare column is zero
        const std::int64_t d = per_pattern(st->Dims, c.var_changes);
        EXPECT_EQ(st->Memory_Count - before, c.drop ? -d : d);
        EXPECT_EQ(st->Ctl.Num_Patterns, c.count); // the caller changes the count
        EXPECT_EQ(st->Dyn.Code_ph.extent(2), st->Dims.NPATT);
        if (!c.drop) EXPECT_EQ(st->Dyn.WGHT(n), WGHT_Record{}); // a new pattern gets the initial record
    }
}

TEST(EditorServices, RefusalsAndFailuresChangeNothing) {
    Capture_Messages cap;
    {
        auto st = state_with_patterns(1);
        st->Msg = cap.iface();
        EXPECT_FALSE(Shrink_Pattern_Arrays(*st, 1));
        EXPECT_FALSE(Delete_Pattern(*st, 1));
        EXPECT_EQ(text_of(cap), " => Error decreasing the number of Patterns. You have 0 Patterns to delete!\n"
                              " => Error decreasing the number of Patterns. You have 0 Patterns to delete!\n");
        EXPECT_EQ(st->Dyn.Y.extent(2), 1);
        cap.lines.clear();
        EXPECT_FALSE(Delete_Pattern(*st, 2)); // outside the patterns: no message, no change
        EXPECT_FALSE(Copy_Pattern(*st, 0));
        EXPECT_EQ(text_of(cap), "");
    }
    {
        auto st = state_with_patterns(7, Refinement_Dims::For_Profile(Build_Profile::Editor));
        st->Msg = cap.iface();
        cap.lines.clear();
        EXPECT_FALSE(Grow_Pattern_Arrays(*st));
        EXPECT_FALSE(Copy_Pattern(*st, 3));
        EXPECT_EQ(text_of(cap), " => Error increasing the number of Patterns. You have the maximum possible!\n"
                              " => Error copying the Pattern. You already have the maximum number of patterns allowed!\n");
        st->Ctl.Num_Patterns = 6;
        EXPECT_TRUE(Copy_Pattern(*st, 3)); // six patterns: the copy fills slot 7
        EXPECT_EQ(st->Pat.Job(7), 30);
    }
    // An allocation that fails half-way: every array, slab and count as before.
    auto st = state_with_patterns(3);
    st->Msg = cap.iface();
    cap.lines.clear();
    const std::int64_t mem = st->Memory_Count;
    for (const char* hook : {"VAR", "IWW", "SPEC_REF"}) {
        st->Dyn.Fail_Allocation_At = hook;
        EXPECT_FALSE(Delete_Pattern(*st, 1));
        EXPECT_FALSE(Copy_Pattern(*st, 1));
        EXPECT_FALSE(Grow_Pattern_Arrays(*st));
    }
    EXPECT_EQ(text_of(cap).find(" => Error Allocating the incremented Pattern Arrays\n"), 0u);
    EXPECT_EQ(st->Memory_Count, mem);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(tag_of(*st, k), k);
        EXPECT_EQ(st->Pat.Job(k), 10 * k);
    }
    EXPECT_EQ(st->Dyn.Y.extent(2), 3);
}

// Deleting and copying patterns moves the fixed slabs, Code_ph and the weighting records with the
// dynamic columns; a copy followed by a delete of the copy gives the original columns back.
TEST(EditorServices, PatternsMoveWithAllTheirStores) {
    auto st = state_with_patterns(4);
    for (int k = 1; k <= 4; ++k) st->Dyn.WGHT(k).b = static_cast<float>(k); // a record of its own
    ASSERT_TRUE(Delete_Pattern(*st, 3));
    st->Ctl.Num_Patterns = 3;
    ASSERT_TRUE(Copy_Pattern(*st, 1));
    st->Ctl.Num_Patterns = 4;
    const int expected[] = {1, 2, 4, 1};
    for (int k = 1; k <= 4; ++k) {
        const int e = expected[k - 1];
        EXPECT_EQ(tag_of(*st, k), e) << k;
        EXPECT_EQ(st->Pat.Job(k), 10 * e) << k;
        EXPECT_EQ(st->Pat.Dat_File(k).str().substr(0, 8), "pattern" + std::to_string(e));
        EXPECT_EQ(st->Dyn.Code_ph(1, k), e);
        EXPECT_EQ(st->Dyn.WGHT(k).b, static_cast<float>(e));
    }
    ASSERT_TRUE(Delete_Pattern(*st, 4));
    st->Ctl.Num_Patterns = 3;
    EXPECT_EQ(st->Dyn.Y.extent(2), 3);
    EXPECT_EQ(tag_of(*st, 3), 4);
}

namespace {

// Three phases of 3, 2 and 1 atoms labelled by phase and place, with a few per-phase items.
std::unique_ptr<Engine_State> state_with_phases() {
    auto st = Make_Engine_State(small_dims());
    st->Ctl.NPHASE = 3;
    int u = 0;
    for (int p = 1; p <= 3; ++p) {
        st->Ph.Nat(p) = 4 - p;
        st->Ph.Phase_Name(p) = "phase " + std::to_string(p);
        st->PP.Contrib(p, 1) = p;
        st->PP.R_Bragg(p, 2) = 1.5f * static_cast<float>(p);
        for (int a = 1; a <= 4 - p; ++a) {
            ++u;
            st->At.Atom_Label(u) = "A" + std::to_string(p) + std::to_string(a);
            st->At.Atom_Par(u, 1) = static_cast<float>(10 * p + a);
        }
    }
    return st;
}

std::string label(const Engine_State& st, int u) { return Tessera::trim(st.At.Atom_Label(u).view()); }

} // namespace

TEST(EditorServices, PhasesMoveWithTheirAtoms) {
    auto st = state_with_phases();
    ASSERT_TRUE(Delete_Phase(*st, 1));
    st->Ctl.NPHASE = 2;
    EXPECT_EQ(st->Ph.Phase_Name(1).str().substr(0, 7), "phase 2");
    EXPECT_EQ(st->Ph.Phase_Name(2).str().substr(0, 7), "phase 3");
    EXPECT_EQ(st->Ph.Phase_Name(3).str().substr(0, 7), "phase 3"); // the stale repeat
    EXPECT_EQ(st->PP.R_Bragg(1, 2), 3.0f);
    EXPECT_EQ(st->Ph.Nat(1), 2);
    const char* after_delete[] = {"A21", "A22", "A31"};
    for (int u = 1; u <= 3; ++u) EXPECT_EQ(label(*st, u), after_delete[u - 1]);

    ASSERT_TRUE(Copy_Phase(*st, 1));
    st->Ctl.NPHASE = 3;
    EXPECT_EQ(st->Ph.Phase_Name(3).str().substr(0, 7), "phase 2");
    EXPECT_EQ(st->Ph.Nat(3), 2);
    EXPECT_EQ(st->PP.Contrib(3, 1), 2);
    const char* after_copy[] = {"A21", "A22", "A31", "A21", "A22"};
    for (int u = 1; u <= 5; ++u) EXPECT_EQ(label(*st, u), after_copy[u - 1]) << u;
    EXPECT_EQ(st->At.Atom_Par(5, 1), 22.0f);

    // Deleting the last phase moves nothing but the atom slots after it.
    ASSERT_TRUE(Delete_Phase(*st, 3));
    EXPECT_EQ(label(*st, 3), "A31");
}

// The phase's flags (MAG_ONLY and the like) move with it when an earlier phase is deleted.
TEST(EditorServices, PhaseFlagsMoveWithTheirPhase) {
    auto st = state_with_phases();
    auto& ph = st->Ph;
    ph.MAG_ONLY(1) = L_False;
    ph.MAG_ONLY(2) = L_True;
    ph.MAG_MERGE(3) = L_True;
    ph.SAVE_MAG_STRF(2) = L_True;
    ph.Fixed_Phase(3) = L_True;
    ASSERT_TRUE(Delete_Phase(*st, 1));
    EXPECT_NE(ph.MAG_ONLY(1), L_False);
    EXPECT_NE(ph.SAVE_MAG_STRF(1), L_False);
    EXPECT_EQ(ph.MAG_MERGE(1), L_False);
    EXPECT_NE(ph.MAG_MERGE(2), L_False);
    EXPECT_NE(ph.Fixed_Phase(2), L_False);
}

TEST(EditorServices, PhaseLimitsAndRefusals) {
    Capture_Messages cap;
    auto st = state_with_phases();
    st->Msg = cap.iface();
    st->Ctl.NPHASE = 0;
    EXPECT_FALSE(Delete_Phase(*st, 1));
    EXPECT_EQ(text_of(cap), " => Error deleting Phase. None phase is defined at the moment!\n");
    cap.lines.clear();
    st->Ctl.NPHASE = 16;
    EXPECT_FALSE(Copy_Phase(*st, 1));
    st->Ctl.NPHASE = 3;
    st->Ph.Nat(3) = st->Dims.NATS - 5 - 1; // total 829 + 3 atoms of phase 1
    EXPECT_FALSE(Copy_Phase(*st, 1));
    st->Ph.Nat(3) = st->Dims.NATS - 5 - 3; // total + 3 = NATS: accepted
    EXPECT_TRUE(Copy_Phase(*st, 1));
    EXPECT_EQ(text_of(cap), " => Error copying the Phase. You already have the maximum number of phases allowed!\n"
                          " => Error copying the Phase. The maximum number of atoms allowed was superada!\n");
    EXPECT_EQ(label(*st, st->Dims.NATS), "A13");
    EXPECT_FALSE(Delete_Phase(*st, 5)); // outside the phases
}

// The shared stores follow their phases: basis functions by irreps, domain sets by index, harmonic
// objects by number, renumbered in the atoms that keep them.
TEST(EditorServices, SharedStoresAreSpliced) {
    auto st = state_with_phases();
    auto& ph = st->Ph;
    auto& rec = st->Rec;
    for (int p = 1; p <= 3; ++p) {
        ph.Isy(p) = -2;
        ph.Jbt(p) = 1;
        ph.MagMat(p) = p; // 1, 2 and 3 irreps
    }
    rec.N_IREPS_TOTAL = 6;
    for (int g = 1; g <= 6; ++g) rec.Basis_Real(1, 1, g, 1) = static_cast<float>(g);
    ph.MAGDOM_INDEX(1) = 1;
    ph.MAGDOM_INDEX(3) = 2;
    rec.Magdom_Set.resize(2);
    rec.Magdom_Set[0].N_Dom = 11;
    rec.Magdom_Set[1].N_Dom = 33;
    // Atom 1 (phase 1) and atom 4 (phase 2) carry objects 1 and 2.
    st->At.Atom_Typ(1) = "SASH";
    st->At.Atom_Typ(4) = "SASH";
    st->At.Spc(1) = 1;
    st->At.Spc(4) = 2;
    rec.Sash_Object.resize(2);
    rec.Sash_Object[0].N_Terms = 1;
    rec.Sash_Object[1].N_Terms = 2;
    rec.NSASH = 2;

    ASSERT_TRUE(Delete_Phase(*st, 1));
    st->Ctl.NPHASE = 2;
    EXPECT_EQ(rec.N_IREPS_TOTAL, 5);
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(rec.Basis_Real(1, 1, g, 1), static_cast<float>(g + 1));
    ASSERT_EQ(rec.Magdom_Set.size(), 1u);
    EXPECT_EQ(rec.Magdom_Set[0].N_Dom, 33);
    EXPECT_EQ(ph.MAGDOM_INDEX(1), 0);
    EXPECT_EQ(ph.MAGDOM_INDEX(2), 1);
    ASSERT_EQ(rec.Sash_Object.size(), 1u);
    EXPECT_EQ(rec.NSASH, 1);
    EXPECT_EQ(st->At.Spc(1), 1); // the former atom 4
    EXPECT_EQ(rec.Sash_Object[0].N_Terms, 2);

    ASSERT_TRUE(Copy_Phase(*st, 1)); // phase 1 (former 2): two irreps, one object
    st->Ctl.NPHASE = 3;
    EXPECT_EQ(rec.N_IREPS_TOTAL, 7);
    EXPECT_EQ(rec.Basis_Real(1, 1, 6, 1), 2.0f);
    EXPECT_EQ(rec.Basis_Real(1, 1, 7, 1), 3.0f);
    ASSERT_EQ(rec.Sash_Object.size(), 2u);
    EXPECT_EQ(st->At.Spc(4), 2);
    EXPECT_EQ(rec.Sash_Object[1].N_Terms, 2);

    // Two more irreps would pass the nine of the store.
    Capture_Messages cap;
    st->Msg = cap.iface();
    ph.MagMat(1) = 3;
    rec.N_IREPS_TOTAL = 7;
    EXPECT_FALSE(Copy_Phase(*st, 1));
    EXPECT_EQ(text_of(cap), " => Error copying the Phase. The maximum number of irreducible representations was superada!\n");
}
