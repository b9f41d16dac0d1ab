// Reader of Socabim UXD text exports: underscore keyword lines, then counts or count rates with or without
// an angle column, separated by tabs, semicolons, commas or blanks. Abscissae come from the start angle
// and the step; an angle column is read but not used.
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
