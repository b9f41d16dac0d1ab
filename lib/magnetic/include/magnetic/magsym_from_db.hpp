// A magnetic space group of the data base (by Shubnikov number 1..1651, BNS or OG symbol) in its
// standard setting or, through the setting change, in another one.
// Error state: every function here resets Err_Mag_Structures at entry; the form without tables also
// resets Err_Mag_Database, which then tells whether the data base could be read.
#pragma once

#include <optional>
#include <string_view>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Parent: "symbol [number] [transformation]". Use_Mxmymz true: moment texts in mx,my,mz letters.
// Keep_Database: the module's tables are read afresh (Read_Magnetic_Database) and stay loaded after
// the call; without it the group comes from Installed_Magnetic_Database() and the module's tables are
// released. Resets Err_Mag_Structures; failures set it.
void Set_Magnetic_Space_Group(std::string_view Symb, std::string_view Setting, Magnetic_Space_Group_Type& Group,
                              std::optional<std::string_view> Parent = std::nullopt,
                              std::optional<bool> Use_Mxmymz = std::nullopt, bool Keep_Database = false);
// The same from the caller's tables (Installed_Magnetic_Database() or a read of one's own), touching
// no table or flag of the module: the form for threads.
void Set_Magnetic_Space_Group(const TSML_Mag_Database::Magnetic_Database_Tables& tables, std::string_view Symb,
                              std::string_view Setting, Magnetic_Space_Group_Type& Group,
                              std::optional<std::string_view> Parent = std::nullopt,
                              std::optional<bool> Use_Mxmymz = std::nullopt);

} // namespace TSML_Mag_Structures
