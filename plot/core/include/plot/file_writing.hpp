// Writing a text file of the plotting program: the question before an existing file is replaced, and the
// write beside the file followed by a rename, so that a failed write never leaves half a file behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// True when the file does not exist, or exists and the user answers Yes to "The file exist," CR "Do you
// want overwrite it?" in a box with the given title.
bool Confirm_Replace(Quintaro_State& s, const std::string& path, std::string_view title);

// Writes the lines (each followed by a newline) to a new file beside path and renames it over path.
// False when the file cannot be created, written or renamed; path is then as it was.
bool Write_Text_File(const std::string& path, const std::vector<std::string>& lines);
bool Write_Text_File(const std::string& path, std::string_view content);

// The file name without its directory (after the last '/').
std::string Base_Name(std::string_view path);

} // namespace quintaro
