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


// A .sum format of one value and its su in two columns, its "2fW.D" edit turned into the two edits of
// the value(su) rule's Columns layout (the rule's decimals where the su would show 0 at D, each field
// wider by the decimals added); a .out format of value, shift and su, "3fW.D", into the three; the
// format as given when it has no such edit.
std::string Pair_Format(std::string_view format, float value, float su);

// A format of a block of values with their su (value, shift, su triples of the .out, or the values then
// the su of a .sum block), its F edits of the first edit's decimals D widened by the Columns layout's
// decimals for the smallest su of sigmas where that su would show 0 at D; the format as given otherwise.
std::string Su_Block_Format(std::string_view format, std::span<const float> sigmas);

} // namespace refine
