// Per-pattern state: fixed arrays of NPATT slots, pattern last, with the agreement statistics, global parameters and scattering-factor store of each pattern.
#pragma once

#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Pattern_Store {
    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every store in the registry.
    void enrol(Registry& r) { (void)r; }
};

} // namespace refine
