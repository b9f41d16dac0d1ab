// Readers of two X-ray diffractometer formats holding constant-step scans: UDF text files (comma keyword
// header, then the raw scan eight counts to a line) and XRDML documents, read line by line as text (the
// wavelengths, the 2theta range and the counts of one or more scans, added point by point).
#pragma once

#include <istream>

#include "pattern/export_heading.hpp"
#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// The one reader of UDF files: crvk copies its record and lists the heading, lamellor and quintaro use it
// as it stands. The heading's values stand after the keyword's comma; the count is int((last - first)/step
// + 1.2) of DataAngleRange and ScanStepSize, the counts eight a line (7(F8.0,1X),F8.0) after RawScan.
// Refused, naming the line: a heading value that does not read, the end of the file before RawScan,
// no ScanStepSize line (or one before DataAngleRange), a zero step, fewer than two points, the end of the
// file before the last count, a count that does not read or is not a finite number.
void Read_Pattern_Udf(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading = nullptr);
// The one reader of XRDML documents: crvk copies its record, lamellor and quintaro use it as it stands. The
// wavelengths (kAlpha1, kAlpha2, kBeta, ratioKAlpha2KAlpha1) are read where they stand before the 2Theta
// positions, and may be missing; the start and end positions follow those positions; every scan's counts
// (<intensities unit="counts">, words separated by blanks or tabs) are added point by point. Refused,
// naming the line (Err_Pattern_Place.line): a wavelength, position or count that does not read, a count
// that is not a finite number, no 2Theta positions or no scan, fewer than two counts in the first scan, a
// scan of another length than the first.
void Read_Pattern_Xrdml(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
