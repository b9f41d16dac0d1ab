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
void Read_Pattern_RM2(std::istream& unit, Diffraction_Pattern& pattern);
void Read_Pattern_RK1(std::istream& unit, Diffraction_Pattern& pattern);

} // namespace TSML_Diffraction_Patterns
