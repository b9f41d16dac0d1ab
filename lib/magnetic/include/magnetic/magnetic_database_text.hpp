// Reading the magnetic group data base from its text file, magnetic_data.txt in the Docs folder of
// the install folder (math/install_folder.hpp), read in list-directed steps, one per line start.
#pragma once

#include <filesystem>

#include "magnetic/magnetic_database.hpp"

namespace TSML_Mag_Database {

// Fills the tables (allocating them first when needed) from the whole file. On failure Err_Mag_Db
// is set with Err_Mag_Db_Mess: the CORVALIN, opening and numbering messages, or
// "Error reading the data base, group g: ..." (point operator n for the two operator tables) with
// the reason and the line, for a damaged, truncated or over-limit file. Mag_Db_Loaded tells success.
void Read_Magnetic_Database();

// The same file named explicitly, read into the caller's tables (Groups sized to the 1651 groups
// first) without touching the module's tables or flags: true when every group was read, else false
// with Err_Mag_Database set as above. Tables read once this way may be shared read-only by threads.
bool Read_Magnetic_Database(const std::filesystem::path& text_file, Magnetic_Database_Tables& tables);

} // namespace TSML_Mag_Database
