// The reflection list of a powder phase in a pattern: the symmetry used, the limits taken from the
// pattern's range, the library's unique reflections expanded into fundamentals, satellites and both
// wavelengths, each kept entry with its profile quantities, and the phase's block sorted.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "refine/intensities/profile_quantities.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Step of the limits: s = sin(theta)/lambda bounds given to the library, the bounds of the pattern's
// variable the positions are tested against, the density constant of the intensity estimate, the d
// range and the two S(1/d) values of the report.
struct Generation_Limits {
    float smin = 0, smax = 0;
    float xmin = 0, xmax = 0;
    float rho = 0;
    float dmin = 0, dmax = 0;
    float s_low = 0, s_high = 0; // 1/dmax and 1/dmin as reported (2 smin, 2 smax)
};

Generation_Limits Reflection_Generation_Limits(const Engine_State& st, int pattern, int phase);

struct Generation_Options {
    // The listing (.out); empty: unit 7.
    std::function<void(std::string_view)> listing;
    Profile_Hooks hooks;
    // Moved here until the state holds them: the magnetic-content flag of each phase (phase 1 first;
    // missing entries are 0) and the first special-reflection parameter number of each phase
    // (missing entries: FURTH_LAST of the phase).
    std::span<const std::int32_t> Mag_Content;
    std::span<const std::int32_t> Spec_Param_First;
};

// The engine's services for the hooks (resolution file, micro-structure models, preferred orientation).
Generation_Options Engine_Generation_Options(Engine_State& st);

// Fills the block of phase in pattern after the blocks of phases 1 .. phase-1, records its count in
// Phase_Nref(phase, pattern) and sorts it. More entries than max_reflx - 2 (or than the arrays or the
// integrated blocks leave room for) stop the run naming the phase and the pattern.
void Generate_Reflections(Engine_State& st, int pattern, int max_reflx, int phase);
void Generate_Reflections(Engine_State& st, int pattern, int max_reflx, int phase, const Generation_Options& opt);

} // namespace refine
