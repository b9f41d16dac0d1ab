// Readers of laboratory diffractometer text exports: the comma-separated export (keyword header, then
// rows of angle and intensity) and the JCAMP-style .jcp export ("##" labels, then lines of one abscissa
// and five intensities).
#pragma once

#include <istream>

#include "pattern/export_heading.hpp"
#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// The one reader of CSV exports: crvk copies its record and lists the heading, lamellor and quintaro use it
// as it stands. The heading up to "[Scan points]", the column headings, then exactly "No. of points" rows
// of angle and count. Refused, naming the line: a heading value that does not read, fewer than two points
// announced, the end of the file before the last row, a row that does not read or holds a value that is
// not a finite number, an angle not above the one before.
void Read_Pattern_Csv(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading = nullptr);
// The one reader of JCP exports, as of CSV ones. The "##" heading up to "## END=", its XYDATA block of an
// abscissa and five counts a line, (F9.3,1X,5F11.3), exactly NPOINTS points whose abscissae step by DELTAX
// from each line's first. Refused, naming the line: a heading value that does not read, no NPOINTS or
// DELTAX before XYDATA, fewer than two points, a "##" line or the end of the file before the last point,
// a count field of blanks where a point is due, a data line that does not read or holds a value that is
// not a finite number, no XYDATA block, no "## END=" line.
void Read_Pattern_Jcp(std::istream& unit, Diffraction_Pattern& pattern, Export_Reading* reading = nullptr);

} // namespace TSML_Diffraction_Patterns
