// The front end of the structure-file readers: Read_Structure_File loads a file once and hands its
// lines to the reader that the mode names (CIF, SHELX, or TSL). A control file's phase is read by the
// refinement engine's reader (refine::Read_Structure_File, which calls this one for the other modes).
// Error state: Read_Structure_File resets the module's error state at entry.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "structfiles/file_lines.hpp"
#include "structfiles/job_info.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

extern const char* const Control_File_Refusal;

// Resets atoms, group and error state, obtains the lines (from file_lines when it holds lines, otherwise
// from the file, filling file_lines when given) and dispatches on the first three characters of the mode
// (case-blind): "cif", "shx", anything else TSL (which alone fills the job description); "pcr" is refused
// with Control_File_Refusal. The caller
// tests Err_Structfile afterwards; Err_Structfile_Place then names the file and the line. Notes, when
// given, receives lines for the user on what the reader left out (a SHELX file's Q peaks).
void Read_Structure_File(std::string_view filename, Cell_Type& cell, SpaceGroup_Type& group, Atom_List_Type& atoms,
                         std::string_view mode = {}, std::optional<int> phase = std::nullopt,
                         Job_Info_Type* job = nullptr, File_Lines_Type* file_lines = nullptr,
                         std::optional<std::string_view> frame = std::nullopt,
                         std::vector<std::string>* notes = nullptr);

} // namespace TSML_Structure_Files
