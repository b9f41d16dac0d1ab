// The binary cache magnetic_data.bin of the magnetic group data base: the tables as a byte stream in
// the order of the text file (little-endian 32-bit integers, texts at their widths, no padding).
#pragma once

#include <filesystem>

#include "magnetic/magnetic_database.hpp"

namespace TSML_Mag_Database {

// Writes the loaded tables whole through the checked writer; false (an older file left as it was) when
// the base is not loaded or the write fails.
// The file is magnetic_data.bin in the current directory unless another is named.
bool Write_Magnetic_Database_Bin(const std::filesystem::path& file = "magnetic_data.bin");
// Fills allocated tables from the cache; false for missing tables, a missing or unreadable file, a
// count beyond its limit, a truncated file or bytes after the last group (the base is then not
// loaded). Neither operation touches Err_Mag_Db.
bool Read_Magnetic_Database_Bin(const std::filesystem::path& file = "magnetic_data.bin");

// The same for the caller's tables: written when they hold the 1651 groups; read into them (Groups
// sized first) without touching the module's tables or flags.
bool Write_Magnetic_Database_Bin(const Magnetic_Database_Tables& tables, const std::filesystem::path& file);
bool Read_Magnetic_Database_Bin(const std::filesystem::path& file, Magnetic_Database_Tables& tables);

} // namespace TSML_Mag_Database
