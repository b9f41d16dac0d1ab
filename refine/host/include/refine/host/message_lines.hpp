// The edit formats that write a file number with exactly its digits. The number-carrying lines
// themselves (Message_Ints_Line, Write_Message_Ints, Ints_Layout) are the engine core's, in
// refine/state/messages.hpp, included here for the callers of this header.
#pragma once

#include <string>
#include <string_view>

#include "refine/state/messages.hpp"

namespace refine {

// "(a,iW)" with W the number of decimal digits of n for 1 .. 99999999, else 9 (zero and negative
// numbers included); width, when given, receives W.
std::string Int_Width_Format(int n, int* width = nullptr);
std::string Int_Width_Format_Short(int n);

} // namespace refine
