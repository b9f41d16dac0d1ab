// The calculated-profile file (.prf) of one pattern: head, one line per point (abscissa, observed,
// calculated, difference, background) and one per reflection (position, tick offset, hkl, vector and
// wavelength numbers). The plotting program reads it field by field, so every byte is fixed.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// The background at point i of pattern n (the cycle's accessor; declared again here for the writers).
float Background_Point(const Engine_State& st, int i, int n);

// The lines of the file of pattern n (no line ends). reflection_count: reflections 1.. of the pattern
// to list; vector_total: the propagation vectors of all phases (0 leaves their lines out); bkg_min and
// y_max: the smallest background and the largest of Y and YC over the pattern. Prf -3 becomes 3 in the
// state when the pattern has more reflections than points. A value that is not finite, or a reflection
// code without a phase of the run, gives no lines and the reason in *problem (when given); Prf other
// than 3 and -3 gives no lines and no reason.
std::vector<std::string> Prf_File_Lines(Engine_State& st, int pattern, int reflection_count, int vector_total,
                                        float bkg_min, float y_max, std::string* problem = nullptr);

// Writes the lines on the open profile unit (17); the final output opens and closes it. A value that
// is not finite writes nothing and gives a screen message naming the pattern and the reason.
void Write_Prf_File(Engine_State& st, int pattern, int reflection_count, int vector_total, float bkg_min,
                    float y_max);

} // namespace refine
