// The front end of the structure-file readers: the module's error state, a text file held in memory
// (File_Lines_Type) and Read_Structure_File, which loads a file once and hands its lines to the reader
// that the mode names (CIF, control-file phase block, SHELX, or the TSL keyword format).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "math/error_state.hpp"
#include "structfiles/job_info.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Structure_Files {

using TSML_Atoms::Atom_List_Type;
using TSML_Atoms::Atom_Type;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Symmetry::SpaceGroup_Type;

// One state for every reader and writer of the module.
inline thread_local Tessera::Error_State Err_Structfile;
// Where the last failure lies: the file (as named by the caller, blank for lines held in memory)
// and the 1-based line of the file (0 when the failure is not tied to one line).
struct Structfile_Error_Place {
    std::string File;
    int Line = 0;
};
inline Structfile_Error_Place Err_Structfile_Place;

inline void Reset_Structfile_Error() {
    Err_Structfile.reset();
    Err_Structfile_Place = {};
}

// Sets the error with its message and line (1-based; 0 when none).
inline void Set_Structfile_Error(std::string_view message, int line = 0) {
    Err_Structfile.set(message);
    Err_Structfile_Place.Line = line;
}

// A whole text file in memory. Lines are held whole (no column limit): long CIF loop rows keep every
// column.
struct File_Lines_Type {
    int Line_Count = 0;
    std::vector<std::string> Lines;
};

inline void Release_File_Lines(File_Lines_Type& f) {
    f.Line_Count = 0;
    f.Lines.clear();
}

// Loads the file; a missing, unreadable or empty file gives "The file <name> contains nothing" and
// the default record. The error state is not cleared first.
void Read_File_Lines(std::string_view filename, File_Lines_Type& lines);

// Resets atoms, group and error state, obtains the lines (from file_lines when it holds lines, otherwise
// from the file, filling file_lines when given) and dispatches on the first three characters of the mode
// (case-blind): "cif", "pcr", "shx", anything else TSL (which alone fills the job description). The caller tests Err_Structfile afterwards.
void Read_Structure_File(std::string_view filename, Cell_Type& cell, SpaceGroup_Type& group, Atom_List_Type& atoms,
                         std::string_view mode = {}, std::optional<int> phase = std::nullopt,
                         Job_Info_Type* job = nullptr, File_Lines_Type* file_lines = nullptr,
                         std::optional<std::string_view> frame = std::nullopt);

} // namespace TSML_Structure_Files
