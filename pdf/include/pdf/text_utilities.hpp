// The PDF program's own text module: blank compaction, splitting at delimiters with backslash escapes,
// bracket matching, numbers read from and written into texts, case outside quotes and data lines
// without comments. A text's declared length is its size(); results are blank-padded or cut to it.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace pdf {

bool Is_Letter(char c);
bool Is_Digit(char c);

// Runs of blanks and tabs become one blank, other control characters go; left-adjusted.
void Compact_Text(std::string& text);
// Every character of value 32 or less removed.
void Strip_Spaces(std::string& text);
void Keep_Letters(std::string& text);
// Cuts text at its first delimiter (any character of delimiters, trailing blanks included): before gets
// the part ahead of it (an empty before takes any length), sep the delimiter, text the rest.
void Split_At_Delimiter(std::string& text, std::string_view delimiters, std::string& before, char* sep = nullptr);
void Remove_Backslashes(std::string& text);
// The words in order; count is the true number of words, also beyond words.size() (those are not stored).
void Parse_Words(std::string_view text, std::string_view delimiters, std::span<std::string> words, int& count);
// The position (1-based) of the bracket matching the one at pos; match unchanged and a message on out
// when there is none or the character is no bracket.
void Match_Delimiter(std::string_view text, int pos, int& match, std::ostream& out);

// Status 0 on success, 3 for an exponent letter without a final digit, 15 out of the type's range, else
// the status of the free-form read. Only status 0 changes value.
void Text_Value(std::string_view text, double& value, int& status);
void Text_Value(std::string_view text, float& value, int& status);
void Text_Value(std::string_view text, std::int64_t& value, int& status);
void Text_Value(std::string_view text, std::int32_t& value, int& status);

// The value written under the Fortran edit list format (without parentheses), left-adjusted into text.
// false (text filled with asterisks) when the format cannot be applied or the number does not fit.
bool Value_Text(double value, std::string& text, std::string_view format);
bool Value_Text(float value, std::string& text, std::string_view format);
bool Value_Text(std::int64_t value, std::string& text, std::string_view format);
bool Value_Text(std::int32_t value, std::string& text, std::string_view format);
// Trailing zeros of a decimal number removed, one kept after the point; an exponent part kept.
void Trim_Zeros(std::string& text);
// One record " name = value".
void Write_Named_Value(std::ostream& out, std::string_view name, double value, std::string_view format);
void Write_Named_Value(std::ostream& out, std::string_view name, float value, std::string_view format);
void Write_Named_Value(std::ostream& out, std::string_view name, std::int64_t value, std::string_view format);
void Write_Named_Value(std::ostream& out, std::string_view name, std::int32_t value, std::string_view format);

void Shift_Text(std::string& text, int n);
void Insert_Text(std::string& text, std::string_view insert, int pos);
void Delete_Substring(std::string& text, std::string_view part);
void Delete_All_Substrings(std::string& text, std::string_view part);
std::string Upper_Case_Unquoted(std::string_view text);
std::string Lower_Case_Unquoted(std::string_view text);

// The next line that is not blank once its comment ("!" and after) is cut, left-adjusted; status 0, or
// -1 at the end of the stream (line unchanged then).
void Read_Data_Line(std::istream& in, std::string& line, int& status);

} // namespace pdf
