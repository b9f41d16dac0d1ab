// Constant-step patterns in free format: a short header (comment lines with keywords, up to seven text
// lines, then a range line "first step last [title]" or a "BANK" line) followed by the intensities only.
// The one reader of the format: crvk (data code 0) hands it the rest of its data file and copies the
// record. Its intensity loop is the one every free-format read of many lines goes through.
// Error state: Read_Pattern_Free clears Err_Pattern on entry and sets it on failure.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// What a caller that keeps its own records needs beside the pattern (crvk: its stops, the .rpa bank).
struct Free_Reading {
    bool header_ended = false; // the file ended before the range or BANK line
    bool bank_line = false;    // the range came from a BANK line, of bank number bank
    int bank = 0;
    long long announced = 0;   // the point count of the range or BANK line (0: none read)
    int announced_line = 0;    // its line (1-based)
    bool tsamp_given = false;  // a line before the intensities held "TSAMP" (t_sample from the last one)
    int values_after_line = 0; // the first line (1-based) with numbers after the announced count, left unread
};

// Reads from the stream's current position; the abscissae follow from the range, the variances are the
// intensities. constant_step is left to the caller. The stream is left open. Refused, each at its line:
// a damaged word of the range line, a step of 0, fewer than two points, eight text lines before the
// range, an unreadable BANK line, and the intensities as Read_Free_Value_Lines refuses them.
void Read_Pattern_Free(std::istream& unit, Diffraction_Pattern& pat, Free_Reading* reading = nullptr);

// Why a read of free-format values over lines stopped short.
enum class Free_Values_Fault { None, File_Ended, Unreadable, Not_Finite };

// n values into out[0..n-1] from the lines next_line hands out (false: no more), each line by
// Free_Format_Values (blank, tab or comma separated, r*v repeats, a slash ending that line's values, the
// next line going on). At a fault the last line handed out is the one it names (none at File_Ended).
// spare, when given, tells whether the line the values ended on holds more numbers than it gave.
Free_Values_Fault Read_Free_Value_Lines(const std::function<bool(std::string&)>& next_line, float* out, int n,
                                        bool* spare = nullptr);

// The message of a fault over the values named what ("intensities"): "End of file reading intensities",
// "Unreadable intensities", "Value that is not a finite number among the intensities".
std::string Free_Values_Message(Free_Values_Fault fault, std::string_view what);

} // namespace TSML_Diffraction_Patterns
