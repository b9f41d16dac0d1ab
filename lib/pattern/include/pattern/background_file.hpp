// A pattern's background read from a small text file: tabulated points interpolated linearly (mode INT)
// or the coefficients of a polynomial (mode POL).
// Error state: Read_Background_File clears Err_Pattern on entry and sets it on failure.
#pragma once

#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Lines holding "!" or "#" and blank lines are skipped; every other line holds two numbers. Only the
// first three letters of mode count, in any case. The pattern needs its points (and, for INT, its bgr).
void Read_Background_File(std::string_view filename, std::string_view mode, Diffraction_Pattern& pat);

} // namespace TSML_Diffraction_Patterns
