// The atom record and the counted atom list in which every program passes a structure around, with
// default values, allocation, copy and release, the bulk equivalent-U computation and the atom-records
// module's error state.
// Error state: Reset_Atoms_Error clears Err_Atoms; nothing else here resets it.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Atoms {

using Tessera::FixedText;
using TSML_Crystal_Metrics::Cell_Type;
using Vec3 = std::array<float, 3>;
using Tensor6 = std::array<float, 6>; // 11, 22, 33, 12, 13, 23

// Nothing in the module sets it; the readers built on the lists may.
inline thread_local Tessera::Error_State Err_Atoms;
inline void Reset_Atoms_Error() { Err_Atoms.reset(); }

// The default occupancy and multiplicity are 0: a reader that creates atoms sets both.
struct Atom_Type {
    FixedText<20> Label;
    FixedText<2> Chem_Symbol;
    FixedText<4> Sfac_Symbol;
    FixedText<1> Wyckoff{"."};
    bool Active = true;
    int Z = 0;
    int Mult = 0;
    Vec3 X{};
    Vec3 X_Sigma{};
    Vec3 X_Mult{};
    std::array<int, 3> X_Code{};
    float Occ = 0.0f;
    float Occ_Sigma = 0.0f;
    float Occ_Mult = 0.0f;
    int Occ_Code = 0;
    float Biso = 0.0f;
    float Biso_Sigma = 0.0f;
    float Biso_Mult = 0.0f;
    int Biso_Code = 0;
    FixedText<4> U_Type{"none"};  // "u_ij", "b_ij", "beta" or "none"
    FixedText<5> Th_Type{"isotr"}; // "isotr" or "aniso"
    Tensor6 U{};
    Tensor6 U_Sigma{};
    float U_Equiv = 0.0f;
    Tensor6 U_Mult{};
    std::array<int, 6> U_Code{};
    float Charge = 0.0f;
    float Moment = 0.0f;
    std::array<int, 5> Ind{}; // for other subsystems; only copied here
    int N_Var = 0;
    std::array<float, 25> Var{};
    std::array<float, 25> Var_Mult{};
    std::array<int, 25> Var_Code{};
    FixedText<40> Info{"None"};
};

// N_Atoms is the count callers loop over; after Deallocate_Atom_List it keeps its old value while the
// array is gone, so every loop of the library runs to Atom_Count (the count limited to the array).
struct Atom_List_Type {
    int N_Atoms = 0;
    std::vector<Atom_Type> Atoms;
    bool allocated = false;
};

inline int Atom_Count(const Atom_List_Type& list) {
    return std::max(0, std::min(list.N_Atoms, static_cast<int>(list.Atoms.size())));
}

void Init_Atom(Atom_Type& atom);

// N_Atoms = n (as passed, even when n <= 0), array of max(n, 0) default atoms; status 0, or -1 with
// N_Atoms 0 when the array cannot be allocated.
void Allocate_Atom_List(int n, Atom_List_Type& list, int* status = nullptr);

// The destination becomes a copy of the source's count and atoms (count 0 when the copy cannot be
// allocated). An allocated empty source gives an allocated empty destination.
void Copy_Atom_List(const Atom_List_Type& source, Atom_List_Type& destination);

// Releases the array; N_Atoms is left as it was.
void Deallocate_Atom_List(Atom_List_Type& list);

// U_Equiv of every atom from its U read as U_ij, whatever U_Type and Th_Type say.
void Set_Atoms_Uequiv(const Cell_Type& cell, Atom_List_Type& list);

// "label_n": the label without trailing blanks, "_" and n, kept to 20 characters.
FixedText<20> Numbered_Label(std::string_view label, int n);

// The control file's atom label: the first six characters of the label without its blanks around.
std::string Control_File_Label(std::string_view label);
// The message for the first two different labels that are one as control-file labels ("The atom labels
// Fe_oct1 and Fe_oct2 of x.cif are one label, Fe_oct, in the six characters of the control file: ...");
// empty when there are none.
std::string Control_File_Label_Clash(std::span<const std::string> labels, std::string_view file);
// The same over the labels of a list's atoms.
std::string Control_File_Label_Clash(const Atom_List_Type& atoms, std::string_view file);

} // namespace TSML_Atoms
