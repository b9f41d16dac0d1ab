// The one checked reader of a number field in a user's file: a field either reads whole as one finite
// single-precision number, or is refused with a message that names the file, the line and the text.
// Readers call it in place of taking "whatever GETNUM got up to" and a default for the rest.
// Error state: Err_Text_Tools is left clear.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "math/fortran_read.hpp"

namespace TSML_Text_Tools {

// The word read whole as one number (Read_Number_Word's rule: one point at most, E or D exponents with
// their digits), the nearest float, finite. False, value untouched, for text, NaN, an infinity, 1e39,
// "1.2.3", "7.3e", a NUL or any other character inside the word, and an empty word.
bool Read_Number_Field(std::string_view word, float& value);
// As Read_Number_Field, with an optional uncertainty in parentheses, 1.234(5); the uncertainty must be
// finite too (0 when absent).
bool Read_Value_Sigma_Field(std::string_view word, float& value, float& sigma);
// A whole number field: an optional sign and digits only, within int (an index, a count). False, value
// untouched, for "1.0", "1e2", text and anything beyond int.
bool Read_Integer_Field(std::string_view word, int& value);

// The message for a field that does not read: `file, line 12: "abc" is not a number` (or `"1e39" is
// beyond single precision`; the text shown as printable characters, a NUL as \0), with what (e.g. "the
// occupancy of La1") after it when given.
// line 0 leaves out the line; an empty file the file.
std::string Number_Field_Error(std::string_view file, int line, std::string_view text, std::string_view what = {});
// The place those messages begin with, "file, line 12: " (by the same rule), for a reason of another kind.
std::string Field_Place(std::string_view file, int line);

// A record of fixed columns checked against its layout, beside the read under it: a number typed wider
// than its field shifts every field after it, and the pieces may still read (blanks are ignored inside a
// field). Each numeric field of the first n_items data edits of the first record that holds text holds one
// number whole (Read_Number_Field), and with whole_record no text but a comment ('!' first) stands after
// the layout's last column.
// "" or the reason, naming the columns (from 1) and the text. A layout that cannot be walked gives "".
std::string Fixed_Columns_Error(std::string_view record, const Tessera::Read_Format_Plan& plan, std::size_t n_items,
                                bool whole_record);

} // namespace TSML_Text_Tools
