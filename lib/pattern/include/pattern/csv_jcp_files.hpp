// Readers of laboratory diffractometer text exports: the comma-separated export (keyword header, then
// rows of angle and intensity) and the JCAMP-style .jcp export ("##" labels, then lines of one abscissa
// and five intensities).
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_Csv(std::istream& unit, Diffraction_Pattern& pattern);
void Read_Pattern_Jcp(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
