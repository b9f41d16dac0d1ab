// Export files for outside viewers: the VTK XML structured grid (.vts), the binary periodic or general
// grid (.pgrid/.ggrid) and the PDB structure file with every atom of one cell. The three writers share
// the export module's error state, whose message has 132 characters.
// Error state: every writer here resets Err_Export at entry.
#pragma once

#include <span>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "math/error_state.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Export {

using TSML_Crystal_Metrics::Cell_Type;

// The library's error state with the export module's 132-character message.
using Export_Error_State = Tessera::Basic_Error_State<132>;

// Each writer clears it at entry and sets it when the file cannot be created ("Error opening the
// file: ") or written whole (Tessera::output_error_message), or cannot be described in 32-bit sizes
// ("Grid too large for the file format: "). Files go out whole through the checked writer: a regular file in
// the way is replaced only once the new one is complete, so a failure leaves it as it was.
inline thread_local Export_Error_State Err_Export;
inline void Reset_Export_Error() { Err_Export.reset(); }

// grid holds na x nb x nc values, i fastest (extents below 1 count as 0). Nodes span the fractional
// ranges [min, max) with step (max - min) / n. File: file_name without trailing blanks + ".vts".
void Write_Vts_Grid(std::span<const float> grid, int na, int nb, int nc, const Cell_Type& cell, float x_min,
                    float x_max, float y_min, float y_max, float z_min, float z_max, std::string_view file_name);

// kind "P"/"p" (trailing blanks ignored): periodic grid, ".pgrid", grid type 1; anything else ".ggrid", 0.
// The title is cut or padded to 79 characters and ended by a line feed.
void Write_Grid_File(std::span<const float> grid, int na, int nb, int nc, const Cell_Type& cell,
                     std::string_view title, std::string_view file_name, std::string_view kind);
void Write_Grid_File(std::span<const double> grid, int na, int nb, int nc, const Cell_Type& cell,
                     std::string_view title, std::string_view file_name, std::string_view kind);

// file_name + ".pdb": TITLE, CRYST1 (symbol at columns 56-66, Z at 67-70), ORIGX1-3, SCALE1-3, one
// ATOM record for every distinct image (sum |dx| >= 1.0E-6) of every atom in the cell, END.
void Write_PDB_File(const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                    const TSML_Atoms::Atom_List_Type& list, std::string_view file_name);

} // namespace TSML_Export
