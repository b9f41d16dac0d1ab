// The recent-files list: the five last files opened, kept between runs in quintaro.mlf in the start
// directory, and the reopening of an entry by its extension.
#pragma once

#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// startup_directory + path_sep + recent_name.
std::string Recent_Files_Path(const Quintaro_State& s);
// Entry 1 first; a path already held changes places with entry 1, a new one pushes the others down.
void Add_Recent_File(Quintaro_State& s, std::string_view path);
// Missing or short files leave the entries not read as they are; lines after the fifth are ignored.
void Read_Recent_Files(Quintaro_State& s);
void Read_Recent_Files(Quintaro_State& s, const std::string& path);
// Five lines, written beside the file and renamed; false when it could not be written.
bool Write_Recent_Files(const Quintaro_State& s);
bool Write_Recent_Files(const Quintaro_State& s, const std::string& path);
// Opens the entry by its extension (exact case: all lower or all upper).
void Open_Recent_File(Quintaro_State& s, std::string_view name);

} // namespace quintaro
