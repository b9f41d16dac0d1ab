// The profile-parameter blocks of a phase in a pattern: the main block and the blocks of the profile
// function and pattern kind on .out, the summary block with its tag lines on .sum and .rpa, the
// phase-dependent shifts, and the further parameters of the phase (TLS or symmetry-mode amplitudes).
#pragma once

#include <vector>

#include "refine/listing/cycle_listing.hpp"

namespace refine {

// Listed shift and sigma of each profile slot of the phase in the pattern, by slot 1..MPAR.
using Slot_Moves = std::vector<Item_Shift>;

// The cell as listed: direct cell, its change against the previous cycle and its sigmas.
struct Listed_Cell {
    float value[6]{}, shift[6]{}, sigma[6]{};
};

// The main block and what follows it on .out, up to the propagation vectors (caller checks Out_Listing).
void Write_Profile_Out_Blocks(const Engine_State& st, int n, int ph, const Slot_Moves& m, const Listed_Cell& cell);

// The summary block on .sum and its tag lines on .rpa, after the cell and vectors (caller checks
// Full_Listing and the phase's Irf).
void Write_Profile_Sum_Blocks(const Engine_State& st, int n, int ph, const Slot_Moves& m);

// Zero_Ph, SyCos_Ph, SySin_Ph when the phase carries them for the pattern.
void Write_Phase_Shift_Blocks(const Engine_State& st, const Cycle_Listing& L, int n, int ph, const Slot_Moves& m);

// The further parameters of the phase (slots 97 + j of pattern 1), listed once per cycle in the first
// pattern the phase contributes to, as the shift step bounded them. m: the moves of pattern 1's slots
// when n is 1; otherwise those of pattern 1 are taken from the cycle's moves.
void Write_Further_Results(const Engine_State& st, Cycle_Listing& L, int n, int ph, const Slot_Moves& m);

} // namespace refine
