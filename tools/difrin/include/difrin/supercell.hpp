// The supercell of randomly displaced atoms: every atom of the full cell copied into each of N1 x N2 x N3
// subcells and moved at random inside a box around its ideal place, in the group P 1.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "difrin/difrin_state.hpp"

namespace Difrin {

// The full-cell positions of the atoms read, with their symbols (blank-padded to 4), occupancies
// rescaled to the site and Biso values.
struct Full_Cell_Positions {
    std::vector<std::array<float, 3>> x;
    std::vector<std::string> symbol;
    std::vector<float> occ, biso;
    int count() const { return int(x.size()); }
};

Full_Cell_Positions Full_Cell_Of(const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group);

// Largest supercell built: N1 N2 N3 times the full-cell count.
inline constexpr long long Max_Supercell_Atoms = 10'000'000;

// Fills atoms (replaced) with the displaced copies in the loop order i, j, k, position; half_box holds
// the half box side over a, b and c of the subcell.
void Generate_Supercell_Atoms(const Full_Cell_Positions& full, int N1, int N2, int N3,
                              const std::array<float, 3>& half_box, std::mt19937& random,
                              TSML_Atoms::Atom_List_Type& atoms);

// The whole supercell step of a calculation: cell, P 1, atoms and reflections into the state. False
// (with "SuperCell too large: <n> atoms" and Program state 1) when the count exceeds Max_Supercell_Atoms.
bool Build_Supercell(Difrin_State& s);

// The seed of a run: the state's, else DIFRIN_SEED, else one from the system.
std::uint32_t Supercell_Seed(const Difrin_State& s);

} // namespace Difrin
