// Lines of the per-cycle listing: one format text and its items written on a run unit (.out 7,
// .sum 8, .rpa 2), every record of the format a line, as gfortran lays it out.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"

namespace refine {

void Put_Lines(int unit, std::string_view format, std::span<const Tessera::Format_Value> items);
inline void Put_Lines(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> items) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(items.begin(), items.size()));
}
// One line of text as it stands (format (a)).
void Put_Line(int unit, std::string_view text);

// A value with its su in the last digits, "value(su)", in the columns of F<width>.<decimals> and
// I<su_width>: a su too large for su_width digits at that many decimals takes fewer decimals for both,
// as a crystallographic table writes 0.3(12), never a capped or starred su; one that would show as 0
// takes more decimals (those of Sigma_Decimals, as far as the width allows): a refined value never
// reads as fixed.
std::string Value_Su_Field(float value, float su, int width, int decimals, int su_width);

} // namespace refine
