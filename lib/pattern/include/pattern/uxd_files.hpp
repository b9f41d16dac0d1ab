// Reader of Socabim UXD text exports: underscore keyword lines, then counts or count rates with or without
// an angle column, separated by tabs, semicolons, commas or blanks. Abscissae come from the start angle
// and the step; an angle column is read but not used. The one reader of the format: crvk copies its
// record into the engine's arrays, lamellor and quintaro use it as it stands.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// The value of a heading line of a known keyword ("_START=10.000"), for every reader of the format: the
// first word after the first "=" by the number-word rule. Blank after the "=": no value (the keyword's
// default stands). No "=" ("_START 10.000") or a word that is no finite number: unreadable.
enum class Uxd_Heading { value, blank, unreadable };
Uxd_Heading Uxd_Heading_Value(std::string_view line, float& v);

// What a caller may give and learn beyond the record. start and step stand when the heading gives none
// (0 by default; the engine gives its control file's range); the rest is what the heading said.
struct Uxd_Reading {
    float start = 0.0f, step = 0.0f;
    std::vector<std::string> heading; // every heading line as read, the data keyword's line included
    int announced = 0;                // the points of _STEPCOUNT, 0 without it
    int announced_line = 0;
    bool start_given = false, step_given = false, tsamp_given = false;
};

// The rules: count rates (_CPS, _2THETACPS) are turned into counts, rate times the step time (1 s without
// one), so that every point's variance is its count. Refused, naming the line (Err_Pattern_Place.line)
// with the reason as Err_Text: a heading value that does not read, the end of the file before the data,
// a blank line among the counts, a value that does not read, a count below zero, fewer than two counts,
// a count other than _STEPCOUNT announces, a step of 0.
void Read_Pattern_Socabim(std::istream& unit, Diffraction_Pattern& pattern, Uxd_Reading* reading = nullptr);

} // namespace TSML_Diffraction_Patterns
