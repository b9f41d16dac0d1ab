// The recent-files list: the five last files opened, by their whole paths, kept between runs in
// quintaro.mlf in the per-user settings folder (HOME/.zevra, beside the global preferences), and the
// reopening of an entry by its extension.
#pragma once

#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// settings_directory (else HOME/.zevra) + path_sep + recent_name; blank without either: no file.
std::string Recent_Files_Path(const Quintaro_State& s);
// Entry 1 first; a path already held changes places with entry 1, a new one pushes the others down.
// A relative path is taken from the current folder; entries are whole, normalised paths.
void Add_Recent_File(Quintaro_State& s, std::string_view path);
// Missing or short files leave the entries not read as they are; lines after the fifth are ignored.
// A relative entry is taken from the folder of the file read. Without a list in the settings folder,
// the one an earlier version left in the start folder is read.
void Read_Recent_Files(Quintaro_State& s);
void Read_Recent_Files(Quintaro_State& s, const std::string& path);
// Five lines, written beside the file and renamed (the settings folder made when missing); false when
// it could not be written or there is no settings folder.
bool Write_Recent_Files(const Quintaro_State& s);
bool Write_Recent_Files(const Quintaro_State& s, const std::string& path);
// Opens the entry by its extension (exact case: all lower or all upper).
void Open_Recent_File(Quintaro_State& s, std::string_view name);

} // namespace quintaro
