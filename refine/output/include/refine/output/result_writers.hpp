// The result files that the final output has written from refine/output/src: the pattern, plot and
// difference files, the structure files for other programs, and the CIF reports.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// Background, difference and difference-plus-background files (ppl 2, 3, 4) on the open unit 12.
void Write_Background_Difference_File(Engine_State& st, int p, int ppl);
void Write_Vgr_Difference(Engine_State& st, int p, int r, int npts_p, int npts_r);
void Write_Anomalous_Patterns(Engine_State& st, int p, int r, int npts_p, int npts_1);
void Write_Vesta_File(Engine_State& st, int ph, char mode);
void Write_Magnetic_CIF(Engine_State& st, int ph, const std::string& file);
void Write_Sch_File(Engine_State& st, int ph);
void Write_Shelx_Ins(Engine_State& st, int p);
void Write_Superflip_Input(Engine_State& st, int p);
void Write_Edma_Input(Engine_State& st, int p);
void Write_Fourier_Template(Engine_State& st, int p);
void Write_Simulated_Pattern(Engine_State& st, int p);
void Write_Atom_Coords_File(Engine_State& st, int ph, int offset);
void Reread_Pattern_Data(Engine_State& st, int p);
void Write_Pl1_Profile(Engine_State& st, int p);
void Write_Pl2_Ticks(Engine_State& st, int p);
void Write_Pl2_Ticks_Scaled(Engine_State& st, int p);
void Write_Grace_File(Engine_State& st, int p);
void Write_Pattern_8col(Engine_State& st, int p);
void Write_Igor_File(Engine_State& st, int p);
void Write_Structure_CIF(Engine_State& st, const std::string& file);
// The structure report of phase_count phases with the values of pattern p (the form above: NPHASE, 1).
void Write_Structure_CIF(Engine_State& st, const std::string& file, int phase_count, int p);
void Write_Profile_CIF(Engine_State& st, int p, const std::string& file);
void Write_Phase_Contributions(Engine_State& st, int p, int ph, bool flag);

} // namespace refine
