// Reader of Socabim UXD text exports: underscore keyword lines, then counts or count rates with or without
// an angle column, separated by tabs, semicolons, commas or blanks. Abscissae come from the start angle
// and the step; an angle column is read but not used.
#pragma once

#include <istream>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// The value of a heading line of a known keyword ("_START=10.000"), for every reader of the format: the
// first word after the first "=" by the number-word rule. Blank after the "=": no value (the keyword's
// default stands). No "=" ("_START 10.000") or a word that is no finite number: unreadable.
enum class Uxd_Heading { value, blank, unreadable };
Uxd_Heading Uxd_Heading_Value(std::string_view line, float& v);

void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
