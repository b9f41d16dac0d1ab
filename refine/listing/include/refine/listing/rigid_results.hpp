// The rigid-group section of a phase of kind 4 in the per-cycle listing: the internal coordinates of
// every atom, the group origin and the chi angle (moved with R_an) listed on .out and .sum.
#pragma once

#include "refine/listing/atom_results.hpp"

namespace refine {

// Slots 9..15 of every atom of a rigid-group phase listed; the shift step moves slots 16..18 (the betas
// beyond the third of a free atom) with them so that no refined item of the phase stands still.
void Write_Rigid_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

// The factor by which an angle slot (10, 11 or 15) of an atom of a rigid-group phase is listed: degrees
// for the angles its KIND names (and chi) when DEG is set (the slots are held in radians); 1 otherwise.
float Rigid_Angle_Factor(int deg, int kind, int column);

// The same factor for refined parameter k where it moves an internal angle (slot 10 or 11) of an atom of
// a rigid-group phase; 1 for any other parameter.
float Rigid_Internal_Angle_Factor(const Engine_State& st, int k);

} // namespace refine
