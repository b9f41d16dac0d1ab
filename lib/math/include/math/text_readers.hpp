// Readers of the texts that the fraction texts write: coefficients such as -1/2, combinations of three
// symbols (2a-b+1/2), matrices of three combinations (a+b,-a+b,c) and setting transformations that join
// a matrix and an origin shift (a-b,a+b,c;0,0,1/4). Failures go to TSML_Text_Tools::Err_Text_Tools.
// Error state: Read_Matrix_Text and Read_Transform_Text reset Err_Text_Tools at entry; the two others only set it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// Blank -> 1, "+" -> 1, "-" -> -1, p/q or a real read in free form; unreadable -> 0 and a message.
void Coefficient_Value(std::string_view text, float& value);
// Coefficients of the three symbols (e.g. "abc"), element j for symbol j. Terms without a symbol are ignored.
void Read_Combination(std::string_view text, std::array<float, 3>& v, std::string_view symbols);
// Row i of m from the i-th comma-separated combination.
void Read_Matrix_Text(std::string_view text, std::array<std::array<float, 3>, 3>& m,
                      std::string_view symbols);
// code: the three symbols and the separator, "abc;" when empty.
void Read_Transform_Text(std::string_view text, std::array<std::array<float, 3>, 3>& m,
                         std::array<float, 3>& origin, std::string_view code = {});

} // namespace TSML_Text_Tools
