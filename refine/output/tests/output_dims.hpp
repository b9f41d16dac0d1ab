// Small limits for the writers' tests: a state of a few points, parameters and phases.
#pragma once

#include "refine/state/engine_state.hpp"

namespace output_tests {

inline refine::Refinement_Dims Small_Dims(int patterns, int phases) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 40;
    d.MaxREFLX = 40;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = patterns;
    d.NPHT = phases;
    d.NATS = 4;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

} // namespace output_tests
