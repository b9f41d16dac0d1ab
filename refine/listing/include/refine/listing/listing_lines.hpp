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


// A format of values with their su (a .sum pair "2fW.D" of a value and its su, a .out triple "3fW.D" of
// value, shift and su, a block of such, or a .sum block of values then su): the su are in the last F
// edit's decimals D; where the smallest of sigmas would show 0 there, every F edit of D takes the
// value(su) rule's Columns decimals, each field wider by the decimals added. Where a real of items (the
// items the format writes) would not fit a field of D and print asterisks, every F edit of D is made as
// wide as the longest with a blank before it. The format as given otherwise.
std::string Su_Block_Format(std::string_view format, std::span<const float> sigmas,
                            std::span<const Tessera::Format_Value> items = {});
std::string Su_Block_Format(std::string_view format, float sigma, std::span<const Tessera::Format_Value> items = {});
// The items written by Su_Block_Format's format of them.
void Put_Su_Lines(int unit, std::string_view format, std::span<const float> sigmas, std::span<const Tessera::Format_Value> items);
inline void Put_Su_Lines(int unit, std::string_view format, float sigma, std::initializer_list<Tessera::Format_Value> items) {
    Put_Su_Lines(unit, format, std::span<const float>(&sigma, 1), std::span<const Tessera::Format_Value>(items.begin(), items.size()));
}
inline void Put_Su_Lines(int unit, std::string_view format, std::span<const float> sigmas,
                         std::initializer_list<Tessera::Format_Value> items) {
    Put_Su_Lines(unit, format, sigmas, std::span<const Tessera::Format_Value>(items.begin(), items.size()));
}

} // namespace refine
