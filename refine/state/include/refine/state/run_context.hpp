// The run context filled by the run shell and the command line (job code, data-file names, sequential mode, the run's stop flag and text, operating-system word).
#pragma once

#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Run_Context {
    Tessera::FixedText<3> Op_System = "LIN"; // operating-system word: selects path separators
    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every store in the registry.
    void enrol(Registry& r) { (void)r; }
};

} // namespace refine
