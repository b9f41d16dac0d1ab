// Readers of two X-ray diffractometer formats holding constant-step scans: UDF text files (comma keyword
// header, then the raw scan eight counts to a line) and XRDML documents, read line by line as text (the
// wavelengths, the 2theta range and the counts of one or more scans, added point by point).
#pragma once

#include <istream>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pattern);
// The one reader of XRDML documents: crvk copies its record, lamellor and quintaro use it as it stands. The
// wavelengths (kAlpha1, kAlpha2, kBeta, ratioKAlpha2KAlpha1) are read where they stand before the 2Theta
// positions, and may be missing; the start and end positions follow those positions; every scan's counts
// (<intensities unit="counts">, words separated by blanks or tabs) are added point by point. Refused,
// naming the line (Err_Pattern_Place.line): a wavelength, position or count that does not read, a count
// that is not a finite number, no 2Theta positions or no scan, fewer than two counts in the first scan, a
// scan of another length than the first.
void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
