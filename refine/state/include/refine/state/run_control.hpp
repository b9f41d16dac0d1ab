// Counts and run-wide control items of the control file and the codes (the header items, output flags, cycle and convergence items, title).
#pragma once

#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Run_Control {
    int Num_Patterns = 1; // patterns of the run (the limit is Refinement_Dims::NPATT)
    int NPHASE = 1;       // phases of the run
    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every store in the registry.
    void enrol(Registry& r) { (void)r; }
};

} // namespace refine
