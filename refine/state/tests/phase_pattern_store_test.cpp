// The per-phase-and-pattern store: shapes from the limits, one pattern's columns contiguous, and every
// store enrolled with its phase and pattern axes.
#include <gtest/gtest.h>

#include "refine/state/engine_state.hpp"

namespace {

// The four limits differ from one another, so an extent taken from the wrong one of them shows up
// in the shape checks; limits not set here keep their defaults.
refine::Refinement_Dims Small_Dims() {
    refine::Refinement_Dims d;
    d.NPATT = 3;
    d.NPHT = 2;
    d.MPAR = 120;
    d.NATS = 5;
    return d;
}

TEST(PhasePatternStore, ShapesFollowTheLimits) {
    auto st = refine::Make_Engine_State(Small_Dims());
    const auto& pp = st->PP;
    EXPECT_EQ(pp.Prof_Par.extent(1), 2);
    EXPECT_EQ(pp.Prof_Par.extent(2), 120);
    EXPECT_EQ(pp.Prof_Par.extent(3), 3);
    EXPECT_EQ(pp.Prof_Code.size(), pp.Prof_Mult.size());
    EXPECT_EQ(pp.Pref_Dir.size(), 2u * 4 * 5 * 3);
    EXPECT_EQ(pp.Phase_Cell.size(), 2u * 6 * 3);
    // This 3 is the length of the first axis, not NPATT: the store is enrolled with its phase on
    // axis 2 and its pattern on axis 3.
    EXPECT_EQ(pp.Cell_Volume.extent(1), 3);
    EXPECT_EQ(pp.Atom_Scat.extent(1), 5);
    EXPECT_EQ(pp.Contrib.extent(2), 3);
    EXPECT_EQ(pp.Chi2_Intens.size(), 6u);

    // The slab of pattern 2 holds every slot of every phase of that pattern.
    auto& p = st->PP.Prof_Par;
    p(2, 7, 2) = 4.5f;
    auto s = p.slab(2);
    EXPECT_EQ(s.size(), 2u * 120);
    // First index fastest, indices from 1: phase 2, slot 7 lies at (7 - 1) * 2 + (2 - 1) = 13
    // within the slab.
    EXPECT_EQ(s[(7 - 1) * 2 + 1], 4.5f);
}

TEST(PhasePatternStore, EnrolledWithTheirAxes) {
    auto st = refine::Make_Engine_State(Small_Dims());
    auto reg = st->Build_Registry();
    // Axis positions count from 1; 0 means the store has no such axis, as for the phase of
    // Atom_Scat.
    struct Row { const char* name; int pattern, phase, atom; refine::Store_Table table; };
    using T = refine::Store_Table;
    const Row rows[] = {
        {"Contrib", 2, 1, 0, T::Both},      {"Prof_Par", 3, 1, 0, T::Both},
        {"Prof_Mult", 3, 1, 0, T::Both},    {"Prof_Code", 3, 1, 0, T::Both},
        {"Pref_Dir", 4, 1, 0, T::Both},     {"Phase_Cell", 3, 1, 0, T::Both},
        {"Cell_Volume", 3, 2, 0, T::Both},  {"Atom_Scat", 3, 0, 1, T::Both},
        {"naxes", 2, 1, 0, T::Dagger},      {"Num_ScaleFact", 2, 1, 0, T::Dagger},
        {"Ph_Shift", 2, 1, 0, T::Dagger},   {"Chi2_Intens", 2, 1, 0, T::Phase_Items},
    };
    for (const auto& r : rows) {
        const auto* it = reg.find(r.name);
        // Stops the test before a null item is dereferenced below.
        ASSERT_NE(it, nullptr) << r.name;
        EXPECT_EQ(it->axes.pattern, r.pattern) << r.name;
        EXPECT_EQ(it->axes.phase, r.phase) << r.name;
        EXPECT_EQ(it->axes.atom, r.atom) << r.name;
        EXPECT_EQ(it->table, r.table) << r.name;
    }
    // Every name once.
    for (const auto& it : reg.items()) {
        // The inner loop also meets the item itself, so a unique name counts exactly 1.
        int n = 0;
        for (const auto& o : reg.items()) n += o.name == it.name;
        EXPECT_EQ(n, 1) << it.name;
    }

    // Equal limits give equal fresh states, so only the two writes below can differ.
    auto other = refine::Make_Engine_State(Small_Dims());
    EXPECT_TRUE(refine::Differing_Stores(*st, *other).empty());
    other->PP.Prof_Mult(1, 6, 3) = 11.f;
    other->PP.N_Int_steps(2, 1) = 20;
    auto diff = refine::Differing_Stores(*st, *other);
    ASSERT_EQ(diff.size(), 2u);
    // Names do not follow the order of the writes: Prof_Mult was written first but is listed
    // second.
    EXPECT_EQ(diff[0], "N_Int_steps");
    EXPECT_EQ(diff[1], "Prof_Mult");
}

} // namespace
