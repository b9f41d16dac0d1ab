// Phase listing of multi-phase files before any phase is read: count, names and 1-based line ranges of
// the data blocks of a CIF or the phase blocks of a control file, chosen by the file's extension.
// Error state: every function here resets Err_Structfile at entry and sets it on failure.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Structure_Files {

using Line_Range = std::array<int, 2>; // first and last line

void Locate_Phases(std::string_view filename, int& count, std::vector<std::string>& names,
                   std::vector<Line_Range>& ranges);
void Locate_Phases_Cif(std::string_view filename, int& count, std::vector<std::string>& names,
                       std::vector<Line_Range>& ranges);
void Locate_Phases_Pcr(std::string_view filename, int& count, std::vector<std::string>& names,
                       std::vector<Line_Range>& ranges);

} // namespace TSML_Structure_Files
