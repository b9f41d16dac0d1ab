// Refinement codes of magnetic atoms (the Fourier coefficients of the moment, their phase and the
// basis-function coefficients of the last coefficient set of each atom) and of magnetic-domain
// populations, with their VARY, FIX and EQUAL command lines.
// Every operation that removes a parameter renumbers the atom list and, when a domain record is given,
// the domain record too; a removal refuses when a later parameter belongs to neither.
// Error state: every operation but the two removals resets Code_Parser_Error on entry.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/mag_atoms.hpp"
#include "codes/code_store.hpp"
#include "magnetic/magnetic_domain_record.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser {

using TSML_Atoms::Mag_Atom_List_Type;
using TSML_Mag_Structures::Magnetic_Domain_Set_Type;

// Code-names 1..25 (index 0 unused): 1-6 real and imaginary components, 7-12 the same codes under their
// spherical values, 13 the phase, 14-22 basis coefficients 1-9; 23-25 are refused.
inline constexpr std::array<std::string_view, 26> Mag_Code_Names{
    "",     "Rx_",  "Ry_",    "Rz_",  "Ix_",  "Iy_",  "Iz_",  "Rm_",  "Rphi_", "Rth_", "Im_",  "Iphi_", "Ith_",
    "MagPh_", "C1_", "C2_",   "C3_",  "C4_",  "C5_",  "C6_",  "C7_",  "C8_",   "C9_",  "C10_", "C11_",  "C12_"};

enum Mag_Option { Mag_Opt_None = 0, Mag_Opt_Rxyz = 1, Mag_Opt_Ixyz = 2, Mag_Opt_Mxyz = 3, Mag_Opt_Magd = 4 };

// The magnetic code-name number a name starts with (up to its first "_", any case); 0 when none.
int Mag_Code_Name_Number(std::string_view name);

// The first magnetic atom whose whole label equals label_part without regard to case; 0 when none.
int Mag_Atom_Of_Label(std::string_view label_part, const Mag_Atom_List_Type& atoms);

// Lines first..last: VARY and FIX lines cut into option pieces (Rxyz, Ixyz, Mxyz, Magd), EQUAL lines
// tied as magnetic fields, or as populations once a Magd piece has been read in this call. A failing
// VARY or FIX line ends the reading; a failing EQUAL line only itself.
void Read_Mag_Refine_Codes(Code_Parser_State& state, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                           int last, Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type& domains);

// The option pieces of a VARY or FIX text: the rule of Split_Code_Options with the words Rxyz, Ixyz,
// Mxyz and Magd.
std::vector<std::string> Split_Mag_Options(std::string_view text);

// One option piece (option word cut off): a blank text or numbers alone apply the option to every atom
// with a coefficient set; otherwise each name with up to four numbers (lower, upper, step, bcond).
void Mag_Codes_By_Names(Code_Parser_State& state, int key, std::string_view mode, std::string_view text,
                        Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type* domains = nullptr);

// Gives ("var") or removes ("fix") the codes of magnetic atom number atom (1-based) for the option
// key, or for code_name when key is 0. The slot is the atom's last coefficient set (N_Vk); an atom
// without one is refused by name.
void Mag_Codes_By_Option(Code_Parser_State& state, int key, std::string_view mode, int atom, int code_name,
                         const Code_Bounds& bounds, Mag_Atom_List_Type& atoms,
                         Magnetic_Domain_Set_Type* domains = nullptr);

// The first name is the reference field, the others dependents in their own atoms' slots, each with an
// optional factor. The fields that shared a dependent's own parameter follow it onto the reference.
void Mag_Equal_Relation(Code_Parser_State& state, std::string_view text, Mag_Atom_List_Type& atoms,
                        Magnetic_Domain_Set_Type* domains = nullptr);

// Removes parameter code from every field of every coefficient set of the list (and from the domain
// populations when given), renumbering the higher codes of both. Nothing happens when no field carries
// it; false (with the module's message) when a later parameter belongs to another object.
bool Delete_Mag_Code(Code_Parser_State& state, int code, Mag_Atom_List_Type& atoms,
                     Magnetic_Domain_Set_Type* domains = nullptr);

// The populations whose labels stand in text ("var": bounds 0, 1, 0.01, bcond 1), or every population
// for a blank text (bounds 0); words naming no population are passed over.
void MagDom_Codes_By_Labels(Code_Parser_State& state, int key, std::string_view mode, std::string_view text,
                            Magnetic_Domain_Set_Type& domains, Mag_Atom_List_Type* atoms = nullptr);

// One population: domain 1..num_domains (at most 24), population 1 or, with chirality, 2.
void Set_MagDom_Code(Code_Parser_State& state, int key, std::string_view mode, int domain, int population,
                     const Code_Bounds& bounds, Magnetic_Domain_Set_Type& domains,
                     Mag_Atom_List_Type* atoms = nullptr);

// Ties populations to the parameter of the reference population; a word naming no population fails
// with " Domain label not found for " + the word before anything changes for it.
void MagDom_Equal_Relation(Code_Parser_State& state, std::string_view text, Magnetic_Domain_Set_Type& domains,
                           Mag_Atom_List_Type* atoms = nullptr);

bool Delete_MagDom_Code(Code_Parser_State& state, int code, Magnetic_Domain_Set_Type& domains,
                        Mag_Atom_List_Type* atoms = nullptr);

} // namespace TSML_Code_Parser
