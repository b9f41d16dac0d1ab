// The space-group description of a Shubnikov group: its symbol and the items of the space-group
// listing, from the space-group part of the record (time-inversion signs are not listed).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

void Shubnikov_Group_Listing(const Shubnikov_Group_Type& group, std::ostream& unit);

} // namespace TSML_Mag_Structures
