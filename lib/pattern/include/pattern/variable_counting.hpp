// Reader of time-variable counting files: a constant-step scan in which every point was counted for its
// own time; each count is normalised to the mean counting time.
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_Time_Variable(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
