// The binary cell record inside the binary map and diagram files: 297 raw little-endian bytes,
// no padding and no record markers, matrices column by column; the Aux fields are not stored.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

inline constexpr std::size_t Bin_Cell_Size = 297;

// One write of the 297 bytes at the stream's current position.
void Write_Bin_Cell(const Cell_Type& cell, std::ostream& out);

// ok is false when an item cannot be read whole (end of file, read error); reading stops there,
// the items before it hold the new values and the rest keep their old ones.
void Read_Bin_Cell(Cell_Type& cell, std::istream& in, bool& ok);

} // namespace TSML_Crystal_Metrics
