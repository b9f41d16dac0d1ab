// Fixed-column output shared by the bond-valence listings and maps: one FORMAT applied to values and
// written record by record, the two lines per cation-anion pair, the parts both map files share, and
// the checked writing of the files.
#pragma once

#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "bondvalence/bv_configuration.hpp"
#include "cell/crystal_cell.hpp"
#include "math/format_records.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

inline void Emit(std::ostream& out, std::string_view fmt, std::initializer_list<Tessera::Format_Value> values) {
    Tessera::write_records(out, fmt, values);
}
// "   Type i: ... d0= ... B0= ... => Reference: ..." and the radii line, for every cation with every anion.
void Emit_Pair_Lines(std::ostream& out, const Bond_Valence_State& st, const Bv_Conf_Type& a);

// The opening lines of a map file; kind is "BVS" or "BVEL".
void Emit_Map_Header(std::ostream& out, std::string_view kind, std::string_view species,
                     const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& spg,
                     float drmax);
// The window, the volume open to the test ion and its fraction of the cell; unit is the window's unit.
void Emit_Volume_Lines(std::ostream& out, float delta, std::string_view unit, float volume,
                       const TSML_Crystal_Metrics::Cell_Type& cell);
// The two lines giving the grid dimensions.
void Emit_Grid_Line(std::ostream& out, int nx, int ny, int nz);
// "DENSITY_MAP" and the values, ten to a record.
void Emit_Density_Map(std::ostream& out, std::span<const float> map);

// A listing or map file written whole through the checked writer; a failure is the state's error, naming
// the file (Tessera::output_error_message).
bool Write_Output_File(Bond_Valence_State& st, const std::string& name, std::string_view text);
// The export writer's failure of the grid file just written, as the state's error.
void Take_Export_Error(Bond_Valence_State& st);

} // namespace TSML_Bond_Valence::Bv_Detail
