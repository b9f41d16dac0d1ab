// Check of a generator typed by a user: its rotation part must be integral with determinant +1 or -1.
// The kind of rotation can be named, without screw or glide part and location ("  [undet. loc.]").
// Check_Generator resets the module's error state on entry.
#pragma once

#include <string>
#include <string_view>

namespace TSML_Symmetry {

// Clears Err_Symmetry; Valid is true for an integral rotation part with |det| = 1, otherwise the error
// says why. Kind_Text, when given, receives the kind ("2 or 21  [undet. loc.]") at its length (an empty
// text takes it whole), also for a generator that then fails.
void Check_Generator(std::string_view Text, bool& Valid, std::string* Kind_Text = nullptr);

} // namespace TSML_Symmetry
