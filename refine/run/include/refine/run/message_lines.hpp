// The layouts of the engine's message lines that carry numbers: Write_Message_Ints in the window's
// form (reals in the general 14-character form) and in the console's (reals in F16.4), and the
// edit formats that write a file number with exactly its digits.
#pragma once

#include <string>
#include <string_view>

#include "refine/state/messages.hpp"

namespace refine {

enum class Ints_Layout {
    Window,  // " =>" + text, then I8, G14.6, or I8 "and " G14.6
    Console, // " =>" + " " + text, then I8, F16.4, or I8 " and " F16.4
};

// The general real form of 14 characters with 6 significant digits: fixed point in 10 characters and
// four blanks for magnitudes (after rounding) from 0.1 below 1,000,000 and for zero, else 0.ddddddE+ee.
std::string General_Real_Text(float value);

// The line of Write_Message_Ints: a three-character prefix (" =>", or three blanks when the text has
// "=" in its first or second character), the text without trailing blanks, and by mode the integer,
// the real or both. The window's line loses its trailing blanks; the console's is written whole.
std::string Message_Ints_Line(std::string_view text, int ival, float rval, int mode, Ints_Layout layout);

// Writes that line on the back end as it stands (no second routing).
void Write_Message_Ints(const Message_Interface& m, std::string_view text, int ival, float rval, int mode,
                        Ints_Layout layout);

// "(a,iW)" with W the number of decimal digits of n for 1 .. 99999999, else 9 (zero and negative
// numbers included); width, when given, receives W.
std::string Int_Width_Format(int n, int* width = nullptr);
std::string Int_Width_Format_Short(int n);

} // namespace refine
