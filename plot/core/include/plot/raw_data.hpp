// Raw multi-detector files of the second laboratory (.rm1: 50 detectors, .rm1o: 20, .rm4: 70): twelve
// header lines, then one line per bank angle with every detector's counts; one profile per detector.
#pragma once

#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The detector count the name fixes.
int Raw_Detector_Count(std::string_view name);

// Appends n profiles read from the file (count is the store's count, raised by n on success). On failure
// error is true, message says why (naming the file and line) and the store is as it was.
void Read_Raw_Data_File(Quintaro_State& s, const std::string& name, int n, bool& error, std::string& message);
// The same over the file's text (name for the titles and messages only).
void Read_Raw_Data_Text(Quintaro_State& s, const std::string& name, std::string_view text, int n, bool& error,
                        std::string& message);

// The command: one name (a multiple selection is refused), dialog 158, the reader, the x-space check.
void Open_Raw_Data_File(Quintaro_State& s, std::string_view name);

} // namespace quintaro
