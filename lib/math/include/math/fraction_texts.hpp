// Reals, 3-vectors and 3 x 3 matrices written for people as fractions: x+1/2, (1/2,0,-1/4), a+b,-a+b,c.
// A value within Global_Tolerance of an integer or of a small fraction is written as such, anything
// else as a decimal. Results are cut or blank-padded to the size of the caller's text.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// Wide style: fractions up to 24/24, decimals F9.4 (positive, with "+") or F10.4; needs 10 characters.
void Fraction_Text(float value, std::string& text);
// Narrow style: fractions up to 9/9, decimals F7.3 (positive, with "+") or F8.4; needs 8 characters.
void Small_Fraction_Text(float value, std::string& text);
// "(c1,c2,c3)" of wide (Vector) or narrow (Triplet) components, without plus signs.
void Vector_Fraction_Text(const std::array<float, 3>& v, std::string& text);
void Triplet_Fraction_Text(const std::array<float, 3>& v, std::string& text);
// The rows of m (row i = m[i]) as combinations of the three symbols, e.g. "a+b,-a+b,c" for "abc".
void Matrix_Text(const std::array<std::array<float, 3>, 3>& m, std::string& text, std::string_view symbols);

} // namespace TSML_Text_Tools
