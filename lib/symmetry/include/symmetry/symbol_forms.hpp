// Hermann-Mauguin symbols as tables, papers and CIFs print them ("Fm-3m", "P2_1/c", "Cmce", "Fd-3m:1",
// "R-3cR") brought to the key of the settings-table row they name, so that every caller reads the same
// symbol the same way.
#pragma once

#include <string>
#include <string_view>

namespace TSML_Symmetry {

// The settings-table row (1-based) a Hermann-Mauguin symbol names, 0 when it names none. Blanks between
// the parts are optional, "2_1" stands for "21", the "e" glides for their old letters, and the origin or
// axes choice may follow as ":1", " :1", "S"/"Z", ":H"/":R" (origin 2 and hexagonal axes are the
// unmarked rows). A symbol that reads as several rows takes the first, the table's standard setting.
int HM_Settings_Row(std::string_view symbol);

// The key of that row, trimmed ("P 21/C", "F D -3 M:1"); empty when the symbol names no row.
std::string Normalised_HM_Symbol(std::string_view symbol);

} // namespace TSML_Symmetry
