// Files holding several patterns: Read_Pattern_Set opens one and reads it by mode word into an array of
// records; the ISIS multi-bank time-of-flight profile file (one pattern per bank) is the format it reads.
#pragma once

#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// count: on entry the number of records the caller can fill (at most patterns.size()), on return the
// number of patterns read (0 on failure). Every record gets the file's name and directory. Without a
// mode nothing is read.
void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count);
void Read_Pattern_Set(std::string_view filename, std::span<Diffraction_Pattern> patterns, int& count,
                      std::string_view mode);

// The banks of an ISIS profile file from a stream positioned at its first line; count as above. Each bank
// is read by Read_Isis_Bank, then its variances of 0 filled (Fill_Pattern_Variances).
void Read_Pattern_Isis(std::istream& unit, std::span<Diffraction_Pattern> patterns, int& count);

// What a caller of the one-bank reader gives and learns beyond the record.
struct Isis_Reading {
    // In: the stream starts at the BANK line of a bank after another (no heading): fac_y and ralf are
    // the file's, given in. Otherwise they are read from the heading.
    bool bank_first = false;
    float fac_y = 1000.0f;
    bool ralf = false; // the first BANK line of the file holds RALF: counts per bin of each time of flight
    // In: a window of times of flight (a limit of 1 or below: none); the points outside it are passed over.
    float tof_low = 0.0f, tof_high = 0.0f;
    // Out: the title and heading lines, the BANK line last (only the BANK line when bank_first).
    std::vector<std::string> heading;
    float title_temperature = -1.0f; // "T= ... K" of the title, when it reads
    bool tsamp_given = false;        // t_sample set by the title, a TEMP2 or a TSAMP line
    int run_number = 0;
    bool run_given = false;     // "Run number :" then the instrument's name and the number
    double variance_sum = 0.0;  // of the variances as read (before the RALF division)
    bool counting_variances = false; // every sigma 0: the variances are the intensities
};

// One bank of an ISIS profile file. The rules: the heading runs from the title to the first line starting
// with BANK (fac_y, default 1000, scales intensities and sigmas; TEMP2 and TSAMP give the sample's
// temperature); the bank's lines hold time of flight, intensity and an optional sigma, '!' and '#' lines
// are passed over, the next BANK line or the end of the file ends the bank, and so does a line "0 0 0"
// (after it only blank and comment lines up to the next BANK line; with a window whose lower limit is above
// 1 it is a line outside the window, passed over). Refused, naming the line (Err_Pattern_Place.line):
// a value that does not read or is not finite, a line of one value, a time of flight not above the one
// before, a blank line with points after it, fewer than two points. RALF
// bins become counts per unit time of flight, the last one (no width) dropped; the step is the mean over
// the points kept. The variances of 0 stay 0.
void Read_Isis_Bank(std::istream& unit, Diffraction_Pattern& pattern, Isis_Reading& reading);

} // namespace TSML_Diffraction_Patterns
