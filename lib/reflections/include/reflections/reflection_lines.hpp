// One line of a reflection list: the refusals every reader of such a list shares, so that a line the
// refinement program refuses is refused by every other program, never kept as some other reflection.
// A free-format line is read word by word through the checked field reader; a fixed-column reader calls
// Reflection_Values_Refusal on the values it read.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tessera {
class Read_Format_Plan;
}

namespace TSML_Hkl_Tools {

// The reflection's indices and its values (the 'v' and 's' columns, in the line's order).
struct Reflection_Line {
    std::array<int, 3> hkl{};
    std::vector<float> values;
};

// "" when the values can be a reflection's: each finite and below 1E15 (beyond it the sums of squares
// overflow single precision), and the sigma (values[sigma], when sigma >= 0) not negative. Else the
// refusal: "Value that is not a finite number", "Value of 1E15 or more", "Negative sigma".
std::string Reflection_Values_Refusal(std::span<const float> values, int sigma);
// The same of an intensity and its sigma alone.
inline std::string Reflection_Values_Refusal(float intensity, float sigma) {
    const float v[] = {intensity, sigma};
    return Reflection_Values_Refusal(std::span<const float>(v), 1);
}

// A free-format line against its columns, one letter a column in the line's order: 'h' an index (a
// whole number, "2" or "2.0"), 'n' another whole number not kept (a multiplicity), 'i' one kept among the values, 'v' a value, 's' a
// sigma, '-' a value not kept. Words are split at blanks and tabs (a comma is no separator: "12,5" is no
// number); text after '!' is a comment. The line holds exactly one word a column; a last column '+' lets
// more numbers follow, '*' any text. names, the layout's words ("h k l Iobs sigma"), go into the
// messages. "" or the refusal: "the line holds 4 of the 5 numbers h k l Iobs sigma", "the line holds 7
// numbers where 5 are read (...)", `"0.9O" is not a number (field 5 of h k l Iobs sigma)`, `"1.5" is not a
// whole number (field 2 of ...)`, or one of Reflection_Values_Refusal's.
std::string Read_Reflection_Line(std::string_view line, std::string_view columns, std::string_view names,
                                 Reflection_Line& out);

// The SHELX HKLF 4 record: h k l I sigma (3i4,2f8.2), then its batch number and six direction cosines; 80
// columns, 12 fields.
inline constexpr std::string_view Shelx_Hkl_Record = "(3i4,2f8.2,i4,6f8.5)";
inline constexpr std::size_t Shelx_Hkl_Record_Fields = 12;

// A line of fixed columns read under plan (a layout of n_fields data edits, the sigma's the field
// sigma_field, from 1; 0 for none), checked beside that read: "" or the refusal, "a tab in a line of
// fixed columns" (its columns cannot be counted), Fixed_Columns_Error's (a field that holds no number or
// more than one: a number typed wider than its field), "the line ends before its sigma field (cut
// short)". The values read then go to Reflection_Values_Refusal, as a free line's do. whole_line: no text
// but a '!' comment after the layout's last column.
std::string Fixed_Reflection_Line_Refusal(std::string_view line, const Tessera::Read_Format_Plan& plan,
                                          std::size_t n_fields, std::size_t sigma_field, bool whole_line);
// The column (from 0) where data field n (from 1) of a fixed layout begins on its first record, or npos
// when the layout has fewer fields on that record.
std::size_t Fixed_Field_Column(const Tessera::Read_Format_Plan& plan, std::size_t n);

// The words of a line up to a '!' comment, split at any of separators (the data files' free-format
// lines: a reflection line at blanks and tabs, a list-directed line at commas too).
std::vector<std::string_view> Line_Words(std::string_view line, std::string_view separators);
// The words of a line as Read_Reflection_Line counts them (its comment left out).
std::vector<std::string_view> Reflection_Line_Words(std::string_view line);

// A line that holds no reflection: blank, or a comment ('!' or '#' first).
bool Reflection_Line_Blank(std::string_view line);

// The message for a refused line: " => <why> in <file>, line <n>: <line>".
std::string Reflection_Line_Message(std::string_view why, std::string_view file, int line, std::string_view text);

} // namespace TSML_Hkl_Tools
