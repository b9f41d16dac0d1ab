// A small engine state for the tests of the codes: two patterns, three phases and a few atoms, so that
// every table is small but has more than one slot on each axis.
#pragma once

#include <memory>

#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace codes_test {

inline refine::Refinement_Dims Small_Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 50;
    d.MaxREFLX = 20;
    d.MaxPARAM = 500;
    d.MaxOVERL = 8;
    d.NPATT = 2;
    d.NATS = 12;
    d.MPAR = 120;
    d.NPHT = 3;
    d.N_EQ = 4;
    d.NGL = 20;
    d.NCONST = 4;
    return d;
}

inline std::unique_ptr<refine::Engine_State> Small_State() { return refine::Make_Engine_State(Small_Dims()); }

// The same with the dynamic arrays of a run allocated (VALX among them).
inline std::unique_ptr<refine::Engine_State> Allocated_State(int patterns = 1) {
    auto st = Small_State();
    st->Ctl.Num_Patterns = patterns;
    refine::Allocate_Refinement_Arrays(*st);
    return st;
}

} // namespace codes_test
