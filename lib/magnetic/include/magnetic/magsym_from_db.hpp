// A magnetic space group of the data base (by Shubnikov number 1..1651, BNS or OG symbol) in its
// standard setting or, through the setting change, in another one.
// Error state: every function here resets Err_Mag_Structures at entry.
#pragma once

#include <optional>
#include <string_view>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Parent: "symbol [number] [transformation]". Use_Mxmymz true: moment texts in mx,my,mz letters.
// Keep_Database: the tables stay loaded after the call. Failures set Err_Mag_Structures.
void Set_Magnetic_Space_Group(std::string_view Symb, std::string_view Setting, Magnetic_Space_Group_Type& Group,
                              std::optional<std::string_view> Parent = std::nullopt,
                              std::optional<bool> Use_Mxmymz = std::nullopt, bool Keep_Database = false);

} // namespace TSML_Mag_Structures
