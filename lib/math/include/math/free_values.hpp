// The values of one line of a free-format file (counts after a range line, a run-number line, a scan's
// values), for every reader of such files: the engine's and the pattern library's.
// Error state: nothing here touches an error state.
#pragma once

#include <string_view>

namespace TSML_Text_Tools {

// Up to n values of line into out, the count stored; -1 when a word is no number, -2 when it names a
// value that is not finite ("inf", "nan", one beyond single precision: never stored; *not_finite_at, when
// given, is its place among the values, from 0). Words are separated by blanks, tabs, commas and carriage
// returns; each reads by the number-word rule (Read_Number_Word), "r*v" gives r values v. A slash ends
// the line's values (the rest of the line is not read); the next line goes on with the following values.
int Free_Format_Values(std::string_view line, float* out, int n, int* not_finite_at = nullptr);

} // namespace TSML_Text_Tools
