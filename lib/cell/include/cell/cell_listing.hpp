// The fixed-column block of metric information of a cell that the listings of the programs carry.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

// Parameters, volumes, metric tensors, orthogonalisation and Busing-Levy matrices of the cell.
void Write_Metric_Info(const Cell_Type& cell, std::ostream& out);

} // namespace TSML_Crystal_Metrics
