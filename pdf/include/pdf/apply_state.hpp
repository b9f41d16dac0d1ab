// Carrying the refinable vector (mode "v") or its latest shifts (mode "s", the default) into the model:
// the non-atomic list, the patterns and phases, the crystal-system ties of refined cells, the atoms and
// each phase's supercell.
#pragma once

#include <string_view>

#include "pdf/pdf_records.hpp"

namespace pdf {

void Apply_PDF_State(PDF_Run& run, std::string_view mode = "s");

// Ties the refined cell of phase k (1-based) by its crystal system and rebuilds its cell; a cell that
// Set_Cell rejects keeps the previous one, with " => Bad cell parameters for phase k: cell not changed".
void Fix_Cell_By_System(PDF_Run& run, int k);

// Cosines and sines of the phase's three cell angles.
void Set_Cell_Angle_Functions(PDF_Phase& phase);

} // namespace pdf
