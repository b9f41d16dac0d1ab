// The free-format data-line reader: FindFMT reads the next data line of a unit (skipping comments and
// blank lines), matches it against an item template such as "64fffffiiii" and builds the read format
// that fixes the columns of every field; FindFMT_Status carries the outcome and the message lines.
// Error state: FindFMT resets FindFMT_Status.Err at entry and sets it when the line fails (nothing else
// here touches it); NumCol_from_NumFmt sets Err_Text_Tools on failure and never resets it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Text_Tools {

// The module's error state with the scanner's extra fields around it: Err says whether the last FindFMT
// call failed (Err_Code not 0, end of file included) and gives its reason, "FindFMT: End of file !" and
// the like; Err_Code, the line count and the message lines say more.
struct FindFMT_Status_Type {
    Tessera::Error_State Err;
    int Err_Code = 0;   // 0 read, -1 end of file, -100 - status read failure, 1..12 template or field error
    int Line_Count = 0; // lines of the current file consumed so far
    int Mess_Count = 0; // message lines in use, never above 5
    std::array<Tessera::FixedText<132>, 5> Mess_Lines;

    // Put a line after those in use; when all five are in use it replaces the fifth.
    void add_message(std::string_view line);
};

// One per thread (like the modules' error states), shared by every caller in that thread, which may
// also set Err_Code and add lines itself (Err then follows at the next FindFMT call only).
inline thread_local FindFMT_Status_Type FindFMT_Status;

// Reasons, looked up by Err_Code + 3 (entry 0 for every read failure).
inline constexpr std::array<std::string_view, 15> FindFMT_Error_Texts = {
    "FindFMT: the data line cannot be read, status:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

// Descriptor codes and the item kinds of Build_FindFMT_Format.
inline constexpr int FindFMT_Integer = -1;
inline constexpr int FindFMT_Real = -2;
inline constexpr int FindFMT_Skip = -3; // a "trN" item
// Text descriptors "1".."9", "A".."E" have the codes 49..62: the width is code - 48.

// Read (lun > 0) or take (lun <= 0: aline as given) a data line and build its read format for the template.
// aline receives the whole record, left-adjusted, never shorter than its size on entry; tabs that separate
// numeric fields become blanks. fmtformat keeps its size; a format that does not fit gives code 9.
// With echo_unit > 0 every line read is written to that unit.
void FindFMT(int lun, std::string& aline, std::string_view fmtfields, std::string& fmtformat,
             int echo_unit = 0);

void Init_FindFMT(int nline = 0);
void Add_FindFMT_Lines(int n);

// Total record width of a format text such as "(3i4,2f14.4)"; 0 or an unreadable item sets the text error.
void NumCol_from_NumFmt(std::string_view fmt, int& n_col);

// The scanning steps of FindFMT. Columns are 1-based; column is the last one consumed before the step.
struct FindFMT_Field {
    int column = 0;       // last column consumed (L + 1 when a numeric field ran to the end of the line)
    int width = 0;        // columns of the field (text: without the skipped ones)
    int skip = 0;         // text field: blank columns skipped before it
    int error_column = 0; // where a failure was found
    bool report = true;   // false for the silent code 8 of an empty numeric field at the line end
};
// Code of descriptor i (1-based) of the upper-cased template: -1, -2, 49..62, or 0 (Err_Code 6) for an
// invalid one; 0 without error past the end.
int FindFMT_Descriptor(std::string_view templ, int i);
FindFMT_Field FindFMT_Text_Field(std::string_view line, int len, int column, int w);
FindFMT_Field FindFMT_Numeric_Field(std::string& line, int len, int column, bool integer);

// Append an item and its comma at pos + 1 of the format; pos becomes the comma's column. Code 9 when it
// does not fit (nothing is written).
void Build_FindFMT_Format(int code, int width, int& pos, std::string& format);
// Message lines 1 to 3: the reason, the data line and a caret under column.
void Report_FindFMT_Error(std::string_view line, int column);
// The reason of a code, as the first message line gives it without its leading blank; empty for 0 and
// for a code beyond the table.
std::string FindFMT_Reason(int code);

} // namespace TSML_Text_Tools
