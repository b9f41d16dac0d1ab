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


} // namespace refine
