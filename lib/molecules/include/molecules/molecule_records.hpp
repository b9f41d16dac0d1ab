// The rigid-molecule record and the molecular-crystal record, their initialisers, the emptied state
// a pure output gets, and the one error state shared by every routine of the molecules module.
// Error state: Reset_Molecule_Error clears Err_Molecule; nothing else here resets it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "math/error_state.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Molecules {

using Tessera::FixedText;
using TSML_Atoms::Atom_Type;
using TSML_Crystal_Metrics::Cell_Type;
using Vec3 = std::array<float, 3>;
using Mat3 = std::array<std::array<float, 3>, 3>; // [row][column]
using Int3 = std::array<int, 3>;

inline thread_local Tessera::Error_State Err_Molecule;
inline void Reset_Molecule_Error() { Err_Molecule.reset(); }

// A text field holding zero characters: the state of a new (emptied) record, which matches no letter.
template <std::size_t N> FixedText<N> Zero_Text() {
    FixedText<N> t;
    t.text.assign(N, '\0');
    return t;
}

// A default-constructed Molecule_Type is emptied: no atoms, every number 0, texts of zero bytes.
// Init_Molecule gives blanks instead. Per-atom arrays always have exactly N_Atoms entries.
struct Molecule_Type {
    FixedText<80> Molecule_Name = Zero_Text<80>();
    int N_Atoms = 0;
    bool In_Crystal = false;
    bool Orient_Matrix_Set = false;
    bool Connectivity_Set = false;
    char Angles_Type = '\0';      // "E" Euler, "P" polar
    char Coordinates_Type = '\0'; // "C", "F", "S" or "Z"
    FixedText<3> Thermal_Type = Zero_Text<3>();
    Vec3 Centre{};
    Vec3 Centre_Mult{};
    Int3 Centre_Code{};
    Vec3 Orient_Angles{};
    Vec3 Orient_Mult{};
    Int3 Orient_Code{};
    std::array<float, 6> T_Tensor{}; // 11, 22, 33, 12, 13, 23
    std::array<float, 6> T_Mult{};
    std::array<int, 6> T_Code{};
    std::array<float, 6> L_Tensor{};
    std::array<float, 6> L_Mult{};
    std::array<int, 6> L_Code{};
    Mat3 S_Tensor{};
    Mat3 S_Mult{};
    std::array<Int3, 3> S_Code{};
    Mat3 Orient_Matrix{};

    std::vector<FixedText<20>> Atom_Label;
    std::vector<FixedText<4>> Atom_Species;
    std::vector<int> Atom_Z;
    std::vector<std::array<int, 2>> Atom_Aux_Pair;
    std::vector<Vec3> Atom_Coord;
    std::vector<Vec3> Atom_Coord_Mult;
    std::vector<Int3> Atom_Coord_Code;
    std::vector<float> Atom_Biso;
    std::vector<float> Atom_Biso_Mult;
    std::vector<int> Atom_Biso_Code;
    std::vector<float> Atom_Occ;
    std::vector<float> Atom_Occ_Mult;
    std::vector<int> Atom_Occ_Code;
    std::vector<int> Atom_Aux_Count;
    std::vector<std::array<int, 10>> Atom_Aux_List_A;
    std::vector<std::array<int, 10>> Atom_Aux_List_B;
    std::vector<Int3> Atom_Conn; // N1, N2, N3 (1-based atom numbers, 0 = none)
};

// Applies f to each of the 17 per-atom arrays (all are std::vector), so that an atom record can be
// moved or resized as a whole.
template <class M, class F> void For_Each_Atom_Array(M& m, F&& f) {
    f(m.Atom_Label);
    f(m.Atom_Species);
    f(m.Atom_Z);
    f(m.Atom_Aux_Pair);
    f(m.Atom_Coord);
    f(m.Atom_Coord_Mult);
    f(m.Atom_Coord_Code);
    f(m.Atom_Biso);
    f(m.Atom_Biso_Mult);
    f(m.Atom_Biso_Code);
    f(m.Atom_Occ);
    f(m.Atom_Occ_Mult);
    f(m.Atom_Occ_Code);
    f(m.Atom_Aux_Count);
    f(m.Atom_Aux_List_A);
    f(m.Atom_Aux_List_B);
    f(m.Atom_Conn);
}

struct Molecular_Crystal_Type {
    int N_Free_Atoms = 0;
    int N_Molecules = 0;
    int Spare_Count_1 = 0;
    int Spare_Count_2 = 0;
    Cell_Type Cell;
    TSML_Symmetry::SpaceGroup_Type SpaceGroup;
    std::vector<Atom_Type> Free_Atoms;
    std::vector<Molecule_Type> Molecules;
};

// Blank texts, zero numbers, and n atoms (blank labels and species) when n > 0; none otherwise.
void Init_Molecule(Molecule_Type& molecule, int n_atoms = 0);
// The emptied state of a new record (zero-byte texts, no atoms).
void Empty_Molecule(Molecule_Type& molecule);
// Molecules (each as Init_Molecule without a count) are set up before free atoms (Init_Atom).
void Init_Molecular_Crystal(Molecular_Crystal_Type& crystal, int n_free = 0, int n_mol = 0);

} // namespace TSML_Molecules
