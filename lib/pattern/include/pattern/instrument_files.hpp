// Readers of the facility instrument intensity files: the RK2/RL3 layout (five header lines, cell and
// count pairs), RM2 (free-format header, counts and optional standard deviations) and RK1/RK3/RM1/RM3
// (four header lines, cell and count pairs up to a -1000 marker).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// What a caller of the RK2/RL3 reader learns beyond the record (crvk's listing of its Ins 3).
struct Rk2_Reading {
    std::vector<std::string> heading; // the five lines before the counts
    int sets = 0;                     // line 1, (I5)
    int first_run = 0, run = 0;       // line 3: two integers
    float monitors[2] = {0.0f, 0.0f}; // line 4, (F13.0,F9.0,1X,10(F8.3,1X)): the monitors and ten values,
    float scan[10] = {};              // the first angle the first, the step the seventh, the temperature the last
    std::string count_text;           // line 5 after the point count (I4)
    std::vector<int> counters;        // each point's counter count as read
    int bank = 0;                     // the line after the counts, (I10)
};

// The one reader of the format (crvk's Ins 3, lamellor's and quintaro's RK2/RL3). The rules: five heading
// lines (the set count, the title, the two run numbers, the scan line, the point count), the counts as
// pairs of counter count and count, ten to a line (10(I2,F8.0)), then the bank line. Refused, naming the
// line (Err_Pattern_Place.line): a heading value that does not read or is not finite, a run-number line
// without two integers, fewer than two points, a blank line among the counts or a blank count field, a
// count that does not read or is not finite, the end of the file before the bank line, an unreadable
// bank line. sigma = count / counters (a count of 0 or less counters as 1).
void Read_Pattern_RK2_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rk2_Reading& reading);
void Read_Pattern_RK2(std::istream& unit, Diffraction_Pattern& pattern);

// What crvk (its Ins 5) learns of an RM2 file beside the record.
struct Rm2_Reading {
    std::vector<std::string> heading; // the three heading lines, then the "!" lines before the point line
    int announced = 0;                // the point line's count
    int isig = 0;                     // its deviation flag: not 0, the standard deviations follow the counts
    float monitors[2] = {0.0f, 0.0f}; // the normalisation monitor and the measurement's
    int point_line = 0;               // the point line, once it has read (0: not yet)
    int range_line = 0;               // the line where the range ends, once it has read
};

// The one reader of the format (crvk's Ins 5, lamellor's and quintaro's RM2). The rules: three heading
// lines (the first the title), comment lines ("!" after any blanks), the point line read list-directed
// (count, sample and regulation temperatures, the deviation flag, two monitors), the range in free format
// (Read_Free_Value_Lines), its count int((last - first)/step + 1.5) equal to the point line's, then the
// counts and, with the flag, their standard deviations in free format; after them only blank and comment
// lines. Variances: the squared deviations, or the counts times the monitor ratio (both monitors above 1).
// Refused, naming the line (Err_Pattern_Place.line): the end of the file in the heading, a point line that
// does not read or holds a value that is not finite, fewer than two points, a range that does not read or
// of step 0, a range whose count is not the point line's, a value that does not read or is not finite, a
// deviation below zero, the end of the file before the last value, data after it (counts below zero are
// kept: background-subtracted data).
void Read_Pattern_RM2_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rm2_Reading& reading);
void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pattern);

// What crvk (its Ins 6) learns of an RK1/RK3/RM1/RM3 file beside the record.
struct Rk1_Reading {
    std::vector<std::string> heading; // the title, step, first-abscissa and monitor lines, as each has read
    float monitors[2] = {0.0f, 0.0f}; // line 4, (2F8.0)
    std::vector<int> counters;        // each point's counter count as read
    int last_line = 0;                // the end line (-1000), or the last of the lines of 180 degrees
};

// The one reader of the format (crvk's Ins 6, lamellor's and quintaro's RK1, RK3, RM1, RM3). The rules: a
// title (TSAMP in it gives the temperature), the step (16X,F8.3), the first abscissa (F8.3), two monitors
// (2F8.0), then pairs of counter count and count ten to a line (10(I2,F6.0)) up to a line whose first count
// is -1000, at most the lines of 180 degrees (the nearest integer to 18/step); the points of the line
// before the end line are not kept. sigma = count * monitor ratio / counters (a count of 0 counters as 1;
// the ratio 1 when the second monitor is below 1). Refused, naming the line (Err_Pattern_Place.line): a
// heading line that is missing or does not read, an unreadable TSAMP value, a step not within 0 to 36
// degrees, the end of the file before the end line, a data line that does not read or holds a value that
// is not finite, a kept line that is blank or lost a count field, a counter count below zero, a line after
// the lines of 180 degrees that is not the end line, fewer than two points.
void Read_Pattern_RK1_Reading(std::istream& unit, Diffraction_Pattern& pattern, Rk1_Reading& reading);
void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
