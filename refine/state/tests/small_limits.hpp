// Dynamic limits small enough for tests that look at every element.
#pragma once

#include "refine/state/limits.hpp"

namespace state_tests {

inline refine::Refinement_Dims small_dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 7;
    d.MaxREFLX = 5;
    d.MaxPARAM = 3;
    d.MaxOVERL = 4;
    return d;
}

} // namespace state_tests
