// The unique reflections of the Laue phases and the assignment of every Laue observation to the
// reflection it measures, with the histogram of the observed wavelengths of each pattern.
#pragma once

#include <array>
#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// The unique-reflection tables of every Laue phase, then Write_Wavelength_Histogram for each pattern.
void Laue_Wavelength_Histogram(Engine_State& st);

// Steps before the patterns: the Laue slots of the phases and their unique reflections.
void Laue_Unique_Tables(Engine_State& st);

// Assignment, counts and the file exp_wavelength_histogram.dat of pattern p (written in dir, the
// working directory when empty). Returns the 100 counts.
std::array<int, 100> Write_Wavelength_Histogram(Engine_State& st, int p, const std::string& dir = {});

} // namespace refine
