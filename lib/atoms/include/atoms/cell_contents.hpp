// All atoms of a cell as parallel arrays (labels, positions, charges, moments, ten free variables) with
// room for per-atom neighbour tables and a labelled distance list; conversions to and from atom lists,
// the fill with every equivalent position, and the label-pair texts of the distance list.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

// N atoms of capacity, C neighbours per atom; neighbour arrays are slot-fastest (slot + C * atom).
struct Cell_Contents_Type {
    int N_Atoms = 0;
    std::vector<FixedText<20>> Labels;
    std::vector<Vec3> X;
    std::vector<float> Charge;
    std::vector<float> Moment;
    std::vector<std::array<float, 10>> Free_Var;
    std::vector<int> N_Neigh;
    std::vector<int> Neigh_Index;
    std::vector<float> Neigh_Dist;
    std::vector<Vec3> Neigh_Trans;
    int N_Dist = 0;
    std::vector<float> Dist;
    std::vector<FixedText<20>> Dist_Labels;
    int Neigh_Capacity = 0; // C
};

// Atoms the per-atom arrays can hold.
inline int Contents_Capacity(const Cell_Contents_Type& c) {
    return static_cast<int>(
        std::min({c.Labels.size(), c.X.size(), c.Charge.size(), c.Moment.size(), c.Free_Var.size()}));
}

// N = n_atoms x n_ops, C = max(nint(0.74048 (d_max / 1.1)^3), N). Every array takes these sizes
// (a second call with other sizes reallocates) and its cleared values; N_Atoms = N, N_Dist = 0.
void Allocate_Cell_Contents(int n_atoms, int n_ops, float d_max, Cell_Contents_Type& contents);

// Releases the arrays; N_Atoms is left as it was.
void Free_Cell_Contents(Cell_Contents_Type& contents);

// The list grows to the record's count when needed; Chem_Symbol takes the first two characters of the
// label, Occ 1, Biso 0, Mult 1, Z 0, Var(1..10) the free variables, charge and moment; the other
// fields are left as they were.
void Cell_Contents_To_Atom_List(const Cell_Contents_Type& contents, Atom_List_Type& list);

// The per-atom arrays grow to the list's count when needed; charges and moments are not copied.
void Atom_List_To_Cell_Contents(const Atom_List_Type& list, Cell_Contents_Type& contents);

// Every distinct position (the first one unfolded, the others folded; the same position when the
// difference is a lattice vector of the group) of every atom, active or not; each source atom's Mult
// becomes its count of positions. The per-atom arrays grow as needed. With print the positions are
// listed on out.
void Fill_Cell_Contents(std::ostream& out, bool print, bool conventional, const TSML_Symmetry::SpaceGroup_Type& group,
                        Atom_List_Type& list, Cell_Contents_Type& contents);

// Columns 1-4: label_1 before its first "_" (its first four characters without one), cut or padded
// to 4; columns 5-8 the same for label_2.
std::string Label_Pair_Text(std::string_view label_1, std::string_view label_2);

// False when either label has no "_". Otherwise the parts before the first "_" match the pair's two
// names in either order, each over its own length (at most 4): O matches O1.
bool Labels_Match_Pair(std::string_view label_1, std::string_view label_2, std::string_view pair);

} // namespace TSML_Atoms
