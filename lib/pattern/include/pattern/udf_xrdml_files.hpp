// Readers of two X-ray diffractometer formats holding constant-step scans: UDF text files (comma keyword
// header, then the raw scan eight counts to a line) and XRDML documents, read line by line as text (the
// wavelengths, the 2theta range and the counts of one or more scans, added point by point).
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pattern);
void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
