// The unit-cell content of a phase: its mass and the ATZ coefficient of quantitative phase analysis,
// computed from the atoms' site multiplicities and occupations. The set-up lists it; the final output
// calls it again after the last cycle to refresh the ATZ of the crystal phases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// Cell mass (atomic mass units) and ATZ of phase p. On the way it sets Occ_Scale(p), the Site_Mult of
// the phase's atoms and the occupations normalised to the first site (Pat.Occ_Norm, 0-based). With
// listing the element lines of the atoms go to the listing unit. A first site without occupation
// leaves the occupations unnormalised (factor 1) with a warning on the listing.
void Write_Atom_Masses(Engine_State& st, int p, float& mass, float& atz, bool listing);

// Whether the final output refreshes a phase's ATZ from its cell content (Write_Atom_Masses): the
// crystal phases (Jbt 0) and those of |Jbt| 4, 6 and 10; any other phase keeps the ATZ it was given.
bool ATZ_From_Cell_Content(int jbt);

// d ln(ATZ) / d Occ of each atom of phase p (0-based, in atom order), ATZ as Write_Atom_Masses gives it
// from the current occupations: what a refined occupation adds to the su of the phase's weight fraction.
std::vector<double> ATZ_Occupancy_Log_Derivatives(const Engine_State& st, int p);

// The site multiplicities of the atoms of phase p (Site_Mult) and their occupations divided by m/M, M
// the general multiplicity (Pat.Occ_Norm, 0-based, one per atom of the phase).
void Set_Site_Occupations(Engine_State& st, int p);

// Density in g/cm3 of a cell content of the given mass (amu) in the given volume (cubic angstrom);
// 0 for a volume that is not positive.
float Cell_Density(float mass, float volume);

// The two-character element symbol of an atom as the mass sums read it: from the species (after its
// first character for a magnetic form factor, N_t 1), from the label (N_t 4), upper-cased, a second
// character that is not a letter blanked.
std::string Atom_Element_Symbol(std::string_view label, std::string_view species, int n_t);

} // namespace refine
