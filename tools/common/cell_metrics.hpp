// The "Metrics Data" report that the two symmetry calculators share: the direct and reciprocal cell,
// the metric tensors, the orthogonalisation and Busing-Levy matrices of a cell, as the text their
// output field shows.
#pragma once

#include <string>
#include <string_view>

#include "cell/crystal_cell.hpp"
#include "report_text.hpp"

namespace Tessera_Tools {

// The report of cell, every line without its trailing blanks and ended by Line_Break; values too wide
// for their fields show as asterisks. The whole text, never cut.
std::string Write_Cell_Metrics(const TSML_Crystal_Metrics::Cell_Type& cell);

} // namespace Tessera_Tools
