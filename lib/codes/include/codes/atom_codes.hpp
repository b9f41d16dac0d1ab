// Refinement codes of the eleven refinable fields of atoms (x, y, z, Biso, occupancy, six anisotropic
// parameters): one option group of a VARY or FIX line, one atom by option or code-name, removal of one
// parameter, and the site-symmetry ties of coordinates and anisotropic parameters.
// Error state: every operation but the removal and the two tie routines resets Code_Parser_Error.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "codes/code_store.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Code_Parser {

using TSML_Atoms::Atom_List_Type;
using TSML_Atoms::Tensor6;
using TSML_Atoms::Vec3;
using TSML_Symmetry::SpaceGroup_Type;

// Code-names 1..21 (index 0 unused): 1-12 atom fields, 13-21 molecule parameters.
inline constexpr std::array<std::string_view, 22> Atom_Code_Names{
    "",     "X_",     "Y_",   "Z_",   "B_",    "Occ_",  "B11_", "B22_", "B33_", "B12_", "B13_",
    "B23_", "Bns_",   "Xc_",  "Yc_",  "Zc_",   "Theta_", "Phi_", "Chi_", "Th_L_", "Th_T_", "Th_S_"};

// The number of the code-name that a parameter name starts with (the text up to and including its first
// "_", without regard to case), 0 when it has no "_" or no code-name matches.
int Code_Name_Number(std::string_view name);

// The label part of a name: the whole text after the first "_", or the whole name without one.
std::string_view Label_Part(std::string_view name);

// The first atom (1-based) whose label equals the label part without regard to case; 0 when none.
int Atom_Of_Label(std::string_view label_part, const Atom_List_Type& atoms);

enum Atom_Option { Opt_None = 0, Opt_XYZ = 1, Opt_Occ = 2, Opt_Biso = 3, Opt_Bani = 4, Opt_All = 5,
                   Opt_Cent = 6, Opt_Orie = 7, Opt_Ther = 8 };

// One option group (option word already cut off): a blank text or numbers alone apply the option to
// every atom; otherwise each name with up to four numbers (lower, upper, step, bcond) after it.
void Atom_Codes_By_Names(Code_Parser_State& state, int option, std::string_view mode, std::string_view text,
                         Atom_List_Type& atoms, const SpaceGroup_Type& group);

// Gives (mode "var") or removes (mode "fix") the codes of the fields of atom number atom (1-based)
// selected by option, or by code_name when option is 0.
void Atom_Codes_By_Option(Code_Parser_State& state, int option, std::string_view mode, int atom, int code_name,
                          const Code_Bounds& bounds, Atom_List_Type& atoms, const SpaceGroup_Type& group);

// Removes parameter code from every field of the list and from the store, renumbering the higher codes
// of the list. Nothing happens when no field carries code; false (with the module's message) when a
// later parameter belongs to another object.
bool Delete_Atom_Code(Code_Parser_State& state, int code, Atom_List_Type& atoms);

// Site ties of the three coordinates (TSML_Atoms::Get_Position_Constraints on the folded position):
// false, codes and multipliers as given, when a relation cannot be written as codes.
bool Get_atompos_ctr(const Vec3& position, const SpaceGroup_Type& group, int& count, std::array<int, 3>& codes,
                     Vec3& multipliers, std::optional<std::span<const int>> stabiliser = std::nullopt);

// Site ties of the six anisotropic parameters (TSML_Atoms::Get_Tensor_Constraints on the folded
// position), with the report lines "Codes on Betas" ... "Beta_TOT matrix" when out is given.
void get_atombet_ctr(const Vec3& position, Tensor6& values, const SpaceGroup_Type& group, int& count,
                     std::array<int, 6>& codes, Tensor6& multipliers,
                     std::optional<std::span<const int>> stabiliser = std::nullopt, std::ostream* out = nullptr);

} // namespace TSML_Code_Parser
