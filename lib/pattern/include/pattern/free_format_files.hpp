// Constant-step patterns in free format: a short header (comment lines with keywords, up to seven text
// lines, then a range line "first step last [title]" or a "BANK" line) followed by the intensities only.
// Error state: Read_Pattern_Free clears Err_Pattern on entry and sets it on failure.
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Reads from the stream's current position; the abscissae follow from the range, the variances are the
// intensities. constant_step is left to the caller. The stream is left open.
void Read_Pattern_Free(std::istream& unit, Diffraction_Pattern& pat);

} // namespace TSML_Diffraction_Patterns
