// Kovalent's VESTA file <code>_str.vesta: the structure of <code>_gen.cif, the grid file of the map and
// the box, bonds and polyhedra asked for by the PRX_CMD lines (BOX, CONN, POLY found without regard to case).
#pragma once

#include <string_view>

#include "kovalent/instructions.hpp"

namespace kovalent {

// Returns false (and sets Err_Kovalent naming the file) when the file cannot be written.
bool Write_Vesta_File(std::string_view code, const Run_Instructions& instr);

} // namespace kovalent
