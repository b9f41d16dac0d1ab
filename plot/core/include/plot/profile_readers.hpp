// The refinement-profile reader and its other forms: the engine's .prf file (layouts "Prf=+3", "Prf=-3"
// and the older "3111"), the peak fitter's .drl profile, integrated-intensity lists and pair-distribution
// profiles with their pairs files; IGOR text files are refused. The reader keeps nothing between calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// Reads the file into the two records of one slot (filled from scratch). status 0 success, -1 failure with
// the message; error_line, when given, receives the 1-based line of the failure (0 when none applies).
// path_sep splits the name into directory and file name.
void Read_Prf_File(std::string_view filename, Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& status,
                   std::string& message, char path_sep = '/', int* error_line = nullptr);

// The same over a file's text already in memory (the name still gives the directory and the .drl form).
void Read_Prf_Text(std::string_view filename, std::string_view text, Diffraction_Pattern& pat, Plot_Profile_Type& prof,
                   int& status, std::string& message, char path_sep = '/', int* error_line = nullptr);

// Every line of a regular file appended to lines, in the forms text_lines reads; false, with the reason in
// why, for a file that does not exist, cannot be read or is no regular file (a folder, a named pipe, a device).
bool Read_Text_Lines(const std::string& file, std::vector<std::string>& lines, std::string* why = nullptr);

// The shift glb1 + glb8 cos(x/2) + glb9 sin(x/2) (degrees, single precision); with tof, glb1 alone.
float Position_Shift(float x, float glb1, float glb8, float glb9);
float Position_Shift_Opt(float x, float glb1, float glb8, float glb9, bool tof);
// The number of blank-separated items of the text minus one (0 for a blank text).
int Count_Word_Starts(std::string_view text);

} // namespace quintaro
