// Readers of the older facility intensity formats: old RK1, HRPT/DMC and NLS files.
// Each reads from a stream positioned at the file's first line, fills the pattern (variances in sigma)
// and reports failures in the module's error state, which it clears on entry.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Limits in free format, then counter/intensity pairs, ten to a line (old RK1 format).
void Read_Pattern_Old_RK1(std::istream& unit, Diffraction_Pattern& pattern);

// What crvk (its Ins 1) keeps of an old RK1 file beside the record.
struct Old_Rk1_Reading {
    std::vector<int> counters; // each point's counter count as read
    int range_line = 0;        // the line where the range ends (npts is set from it even when refused)
    int last_line = 0;         // the last line of counts
    int values_after_line = 0; // the first line with numbers after the range's count, left unread (0: none)
};

// The one reader of the format (crvk's Ins 1, lamellor's and quintaro's OLDRK1, RK1OLD). The rules: the
// range (first, step, last) in free format over as many lines as it takes (Read_Free_Value_Lines), the
// point count int((last - first)/step + 1.5), then pairs of counter count and count, ten to a line
// (10(I2,F6.0)); sigma = count / counters (0 counters taken as 1). Refused, naming the line
// (Err_Pattern_Place.line): a range that does not read or is not finite, a step of 0, fewer than two
// points, a blank line among the counts or a blank count field, a count that does not read or is not
// finite, a counter count below zero, the end of the file before the last count.
void Read_Pattern_Old_RK1_Reading(std::istream& unit, Diffraction_Pattern& pattern, Old_Rk1_Reading& reading);
// Title, a second text line, limits, the intensities (10F8.0) and, optionally, their sigmas.
void Read_Pattern_Hrpt(std::istream& unit, Diffraction_Pattern& pattern);

// What crvk (its Ins 8) learns of an HRPT/DMC file beside the record.
struct Hrpt_Reading {
    std::vector<std::string> heading; // the title and the second line
    bool tsamp_given = false;         // the title holds TSAMP (t_sample)
    int range_line = 0;               // the line where the range ends (npts is set from it even when refused)
    int with_sigma = 0;               // the points given a deviation (the rest: counting statistics)
};

// The one reader of the format (crvk's Ins 8, lamellor's and quintaro's HRPT, DMC). The rules: a title (TSAMP
// in it gives the temperature), a second text line, the range in free format (Read_Free_Value_Lines), the
// point count int((last - first)/step + 1.005), twenty at least, all the intensities ten to a line
// (10F8.0), then optionally their standard deviations the same way; after the last deviation only blank
// and comment lines. Refused, naming the line (Err_Pattern_Place.line): a range that does not read, a
// step of 0, fewer than 20 points, the end of the file before the last intensity, a blank line or a blank
// field where a value is due, a value that does not read or is not finite, a deviation below zero, data
// after the deviations (counts below zero are kept: background-subtracted data). A
// file whose deviations end before the last point is read by Read_Pattern_Hrpt_Reading, with_sigma
// saying how many points have one (crvk notes it), and refused by Read_Pattern_Hrpt, whose callers take
// no notes.
void Read_Pattern_Hrpt_Reading(std::istream& unit, Diffraction_Pattern& pattern, Hrpt_Reading& reading);
// Title and "!" lines, limits, then for every ten points a line of intensities and a line of sigmas.
void Read_Pattern_Nls(std::istream& unit, Diffraction_Pattern& pattern);

// Where crvk (its Ins 4) names the range and the end of an NLS file.
struct Nls_Reading {
    int range_line = 0; // the range line (npts is set from it even when refused)
    int last_line = 0;  // the last line of standard deviations
};

// The one reader of the format (crvk's Ins 4, lamellor's and quintaro's NLS). The rules: lines starting
// with "!" (the first line the title whatever it holds), the range line (first, step, last, list-directed),
// the point count int((last - first)/step + 1.5), then for every ten points a line of intensities
// (10F8.0) and a line of their standard deviations (10F8.1). Refused, naming the line
// (Err_Pattern_Place.line): a range that does not read, a step of 0 or not finite, fewer than two points,
// a blank line or a blank field where a value is due, a value that does not read or is not finite, a
// deviation below zero, the end of the file before the last deviation (counts below zero are kept).
void Read_Pattern_Nls_Reading(std::istream& unit, Diffraction_Pattern& pattern, Nls_Reading& reading);

} // namespace TSML_Diffraction_Patterns
