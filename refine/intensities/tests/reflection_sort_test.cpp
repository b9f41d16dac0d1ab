// The reflection sort: order by position with equal positions in their order and NaN positions last,
// one phase's block or every phase's together, and every array indexed by (reflection, pattern)
// carried along (the walk over the table of dynamic arrays catches any array left behind).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "refine/intensities/reflection_sort.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace {

using refine::Dyn_Shape;

bool per_reflection(Dyn_Shape s) {
    return s == Dyn_Shape::Refl_Pat || s == Dyn_Shape::Refl_Npatt || s == Dyn_Shape::Refl_6_Pat;
}

// A value that names the array (k), the reflection (r) and the column (c).
template <class T> T tag(int k, int r, int c) {
    if constexpr (std::is_same_v<T, Tessera::FixedText<60>>)
        return T(std::to_string(k) + "/" + std::to_string(r) + "/" + std::to_string(c));
    else if constexpr (sizeof(T) == 1)
        return T(r);
    else
        return T(1000 * k + 10 * r + c);
}

struct Fixture {
    std::unique_ptr<refine::Engine_State> st;
    static constexpr int R = 12;
    Fixture() {
        refine::Refinement_Dims d;
        d.MaxPOINT = 8;
        d.MaxREFLX = R;
        d.MaxPARAM = 3;
        d.MaxOVERL = 4;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 2;
        refine::Allocate_Refinement_Arrays(*st);
        refine::Allocate_On_Demand(*st, "extraSXinfo"); // the reflections' texts move with them too
    }
    // f(array, row, k) for every per-reflection array, k its place in the table.
    template <class F> void each_reflection_array(F&& f) {
        int k = 0;
        st->Dyn.each([&](auto& a, const refine::Dyn_Row& row) {
            ++k;
            if (per_reflection(row.shape)) f(a, row, k);
        });
    }
    // Every per-reflection array of both patterns tagged by reflection; positions given for pattern 1.
    void fill(const std::vector<float>& pos) {
        each_reflection_array([&](auto& a, const refine::Dyn_Row&, int k) {
            using A = std::decay_t<decltype(a)>;
            using T = typename A::value_type;
            if constexpr (A::rank == 2) {
                for (int p = 1; p <= 2; ++p)
                    for (int r = 1; r <= R; ++r) a(r, p) = tag<T>(k, r, p);
            } else if constexpr (A::rank == 3) {
                for (int p = 1; p <= 2; ++p)
                    for (int c = 1; c <= 6; ++c)
                        for (int r = 1; r <= R; ++r) a(r, c, p) = tag<T>(k, r, c);
            }
        });
        for (int r = 1; r <= R; ++r) st->Dyn.REFS(r, 2, 1) = r <= int(pos.size()) ? pos[std::size_t(r - 1)] : 1e6f;
    }
    // The reflection now at each entry of pattern 1, read from the tag of REFS column 1; and every
    // per-reflection array checked to hold that reflection's tag there.
    std::vector<int> order() {
        std::vector<int> who(R);
        for (int r = 1; r <= R; ++r) who[std::size_t(r - 1)] = (int(st->Dyn.REFS(r, 1, 1)) % 1000) / 10;
        each_reflection_array([&](auto& a, const refine::Dyn_Row& row, int k) {
            using A = std::decay_t<decltype(a)>;
            using T = typename A::value_type;
            for (int r = 1; r <= R; ++r) {
                const int o = who[std::size_t(r - 1)];
                if constexpr (A::rank == 2) {
                    EXPECT_TRUE(a(r, 1) == tag<T>(k, o, 1)) << row.name << " entry " << r;
                    EXPECT_TRUE(a(r, 2) == tag<T>(k, r, 2)) << row.name << " of the other pattern moved";
                } else if constexpr (A::rank == 3) {
                    for (int c = 1; c <= 6; ++c)
                        if (c != 2) {
                            EXPECT_TRUE(a(r, c, 1) == tag<T>(k, o, c)) << row.name << " column " << c;
                        }
                }
            }
        });
        return who;
    }
};

std::vector<int> iota_to(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = i + 1;
    return v;
}

TEST(SortReflections, OnePhaseBlockMovesEveryPerReflectionArray) {
    Fixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Phase 1: entries 1-4 (left alone); phase 2: entries 5-11, with ties and a NaN.
    f.fill({9, 3, 7, 1, 40, nan, 20, 30, 20, 10, 40});
    f.st->Ctl.NPHASE = 2;
    f.st->PP.Phase_Nref(1, 1) = 4;
    f.st->PP.Phase_Nref(2, 1) = 7;
    refine::Sort_Reflections(*f.st, 1, Fixture::R, 2);
    const std::vector<int> expect = {1, 2, 3, 4, 10, 7, 9, 8, 5, 11, 6, 12};
    EXPECT_EQ(f.order(), expect);
    EXPECT_TRUE(std::isnan(f.st->Dyn.REFS(11, 2, 1)));
    EXPECT_EQ(f.st->Dyn.REFS(5, 2, 1), 10.0f);
}

TEST(SortReflections, EveryPhaseTogetherAndTheTrivialCases) {
    {
        Fixture f;
        f.fill({9, 3, 7, 1, 40, 2, 20});
        const std::array<std::int32_t, 2> nref = {4, 3};
        refine::Sort_Reflections(f.st->Dyn, nref, 1, Fixture::R, 1000);
        EXPECT_EQ(f.order(), (std::vector<int>{4, 6, 2, 3, 1, 7, 5, 8, 9, 10, 11, 12}));
    }
    {
        // Already ordered, an empty phase, a phase outside the run, a block above the caller's limit:
        // nothing moves.
        Fixture f;
        f.fill({1, 2, 2, 5, 9, 8});
        const std::array<std::int32_t, 3> nref = {4, 0, 2};
        for (int phase : {1, 2, 4, 0}) refine::Sort_Reflections(f.st->Dyn, nref, 1, Fixture::R, phase);
        refine::Sort_Reflections(f.st->Dyn, nref, 1, 1, 3);
        EXPECT_EQ(f.order(), iota_to(Fixture::R));
    }
    {
        // Decreasing, whole list; a range past the end is cut to the list.
        Fixture f;
        std::vector<float> pos;
        for (int r = 1; r <= Fixture::R; ++r) pos.push_back(float(100 - r));
        f.fill(pos);
        refine::Sort_Reflection_Range(f.st->Dyn, 1, 1, 50);
        std::vector<int> rev;
        for (int r = Fixture::R; r >= 1; --r) rev.push_back(r);
        EXPECT_EQ(f.order(), rev);
    }
}

TEST(SortReflections, ExtraArraysMoveWhenGiven) {
    Fixture f;
    f.fill({3, 1, 2});
    refine::Reflection_Extra_Arrays x;
    x.allocate(Fixture::R, 2);
    // the shift coefficients of ModS 2 live in the state and move whenever they are allocated
    f.st->Dyn.Shift_Coeff.allocate({Fixture::R, 2});
    for (int r = 1; r <= Fixture::R; ++r) {
        x.Mag_Store(r, 1) = float(r);
        f.st->Dyn.Shift_Coeff(r, 1) = float(-r);
    }
    const std::array<std::int32_t, 1> nref = {3};
    refine::Sort_Reflections(f.st->Dyn, nref, 1, Fixture::R, 1, &x);
    EXPECT_EQ(f.order()[0], 2);
    EXPECT_EQ(x.Mag_Store(1, 1), 2.0f);
    EXPECT_EQ(x.Mag_Store(3, 1), 1.0f);
    EXPECT_EQ(f.st->Dyn.Shift_Coeff(2, 1), -3.0f);
    EXPECT_EQ(f.st->Dyn.Shift_Coeff(1, 1), -2.0f);
}

} // namespace
