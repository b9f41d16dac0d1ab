// The phase block of the per-cycle listing: the phase's classification and set-up, its header on
// .out, .sum and .rpa, and the positional, thermal and occupancy parameters of its atoms.
#pragma once

#include <array>

#include "refine/listing/cycle_listing.hpp"

namespace refine {

// What the later sections of a phase read from its set-up.
struct Phase_Listing_Setup {
    std::array<float, 5> Axis_Scale{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; // listed factor of slots 1..5
    int Atom_Offset = 0;   // atoms of the phases before
    bool Atoms_Listed = false;
    bool Nuclear_Phase = false;
    bool Waves_Listed = false; // modulated phase with displacement waves
    bool Type3_Seen = false;   // a magnetic phase with an atom of thermal type 3 (this phase only)
    bool Betas_Refined = false; // some atom refines slots 13..18 as betas (not the magnetic section's)
};

Phase_Listing_Setup Phase_Setup(const Engine_State& st, int ph);
// The same with the axis scale of a layer phase from the given cell record (the one the cycle
// started from).
Phase_Listing_Setup Phase_Setup(const Engine_State& st, int ph, const TSML_Crystal_Metrics::Cell_Type& cell);

// A phase whose moments the magnetic section lists: abs(Jbt) 1 or 5, a magnetic group, or abs(Jbt) 10
// or 15 with a magnetic part.
bool Magnetic_Listing_Phase(const Engine_State& st, int ph);

// Header of phase ph (.out, .sum with its reflection counts, .rpa tags).
void Write_Phase_Header(const Engine_State& st, const Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

// Slots 1..5 of every atom of the phase (1..8 in a nuclear phase), as the shift step moved them with
// R_at, listed.
void Write_Atom_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

} // namespace refine
