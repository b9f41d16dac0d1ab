// A small engine state for the cycle tests: one pattern, the dynamic arrays allocated at the limits
// given, every fixed table at a small size.
#pragma once

#include <memory>

#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace cycle_test {

inline refine::Refinement_Dims Small_Dims(int maxpoint, int maxreflx, int maxparam, int maxoverl, int nphases = 1) {
    refine::Refinement_Dims d;
    d.MaxPOINT = maxpoint;
    d.MaxREFLX = maxreflx;
    d.MaxPARAM = maxparam;
    d.MaxOVERL = maxoverl;
    d.NPATT = 1;
    d.NATS = 2;
    d.NPHT = nphases;
    d.N_EQ = 4;
    d.NCONST = 4;
    return d;
}

inline std::unique_ptr<refine::Engine_State> Small_State(int maxpoint, int maxreflx, int maxparam, int maxoverl,
                                                         int nphases = 1) {
    auto st = refine::Make_Engine_State(Small_Dims(maxpoint, maxreflx, maxparam, maxoverl, nphases));
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    return st;
}

} // namespace cycle_test
