// Stand-ins for the format readers that the other half of the module brings (the dispatcher calls them by
// these signatures: the open stream positioned at the first line and the record to fill; GSAS takes the
// time-of-flight selector, empty when absent). Removed when the real readers land.
#pragma once

#include <istream>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_RK2(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Nls(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Old_RK1(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Hrpt(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Gsas(std::istream& unit, Diffraction_Pattern& pat, std::string_view tof_selector = {});
void Read_Pattern_Csv(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Jcp(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pat);
void Read_Pattern_Time_Variable(std::istream& unit, Diffraction_Pattern& pat);

} // namespace TSML_Diffraction_Patterns
