// The texts of the files written for other programs, one function per file, so that tests and the
// benchmark see exactly what the writers of final_writers.hpp put on disk.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// VESTA project file of phase ph (0: the run's file) with mode 'p' for a magnetic phase.
std::string Vesta_File_Text(const Engine_State& st, int ph, char mode);
// Superflip and EDMA inputs of the first phase for pattern n.
std::string Superflip_Input_Text(Engine_State& st, int n);
std::string Edma_Input_Text(Engine_State& st, int n);
// One block of the powder profile CIF of pattern n.
std::string Profile_Cif_Text(const Engine_State& st, int n);
// The structure report CIF: phase_count phase blocks filled from pattern n.
std::string Structure_Cif_Text(Engine_State& st, int phase_count, int n);

} // namespace refine
