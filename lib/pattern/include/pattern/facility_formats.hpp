// Readers of the older facility intensity formats: old RK1, HRPT/DMC and NLS files.
// Each reads from a stream positioned at the file's first line, fills the pattern (variances in sigma)
// and reports failures in the module's error state, which it clears on entry.
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Limits in free format, then counter/intensity pairs, ten to a line (old RK1 format).
void Read_Pattern_Old_RK1(std::istream& unit, Diffraction_Pattern& pattern);
// Title, a second text line, limits, the intensities (10F8.0) and, optionally, their sigmas.
void Read_Pattern_Hrpt(std::istream& unit, Diffraction_Pattern& pattern);
// Title and "!" lines, limits, then for every ten points a line of intensities and a line of sigmas.
void Read_Pattern_Nls(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
