// A small engine state for the tests of the codes: two patterns, three phases and a few atoms, so that
// every table is small but has more than one slot on each axis.
#pragma once

#include <memory>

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

} // namespace codes_test
