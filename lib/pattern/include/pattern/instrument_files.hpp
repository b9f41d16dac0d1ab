// Readers of the facility instrument intensity files: the RK2/RL3 layout (five header lines, cell and
// count pairs), RM2 (free-format header, counts and optional standard deviations) and RK1/RK3/RM1/RM3
// (four header lines, cell and count pairs up to a -1000 marker).
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_RK2(std::istream& unit, Diffraction_Pattern& pattern);
void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pattern);
void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
