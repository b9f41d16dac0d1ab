// Refinement codes of molecular crystals: free atoms and the atoms, centres and orientations of their
// rigid molecules, with the VARY, FIX and EQUAL command lines (a selector word after VARY or FIX: MOL,
// MOLn or any other word for the free atoms).
// Atoms are numbered in one sequence, free atoms first, then the atoms of molecule 1, 2, ...
// Site symmetry acts on free atoms and on molecule atoms given in fractional coordinates only.
// Error state: every operation but the removal resets Code_Parser_Error on entry.
#pragma once

#include <string_view>

#include "codes/code_store.hpp"
#include "molecules/molecule_records.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser {

using TSML_Molecules::Molecular_Crystal_Type;

// Selections: the free atoms, every molecule, or molecule m (1-based) itself.
inline constexpr int Select_Free_Atoms = -1;
inline constexpr int Select_All_Molecules = 0;

// The number of atoms of the crystal (free atoms and the atoms of every molecule, each limited to its
// arrays).
int MolCrys_Atom_Count(const Molecular_Crystal_Type& crystal);

// Lines first..last: VARY and FIX (selector word, then option groups) and EQUAL lines; other lines,
// restraints included, are skipped. A failing VARY or FIX line ends the reading, a failing EQUAL only
// itself.
void Read_MolCrys_Refine_Codes(Code_Parser_State& state, const TSML_Structure_Files::File_Lines_Type& lines,
                               int first, int last, Molecular_Crystal_Type& crystal);

// One option group of the selection: blank or numbers alone for every atom of the selection, otherwise
// each name with up to four numbers after it (lower, upper, step, bcond).
void MolCrys_Codes_By_Names(Code_Parser_State& state, int option, std::string_view mode, std::string_view text,
                            Molecular_Crystal_Type& crystal, int selection);

// The fields of atom number atom (crystal numbering) chosen by option, or by code_name when option is 0,
// and for the molecule options the centres and orientations of the selected molecules.
void MolCrys_Codes_By_Option(Code_Parser_State& state, int option, std::string_view mode, int atom, int code_name,
                             const Code_Bounds& bounds, Molecular_Crystal_Type& crystal, int selection);

// The first name is the reference field, the others targets with optional factors; Xc_MOLn names a
// molecule's centre component (Xc_MOL every molecule as a target), Bns_ the six displacement parameters
// of a free atom.
void MolCrys_Equal_Relation(Code_Parser_State& state, std::string_view text, Molecular_Crystal_Type& crystal);

// Removes parameter code from every field of the crystal (T, L and S included) and from the store.
// Nothing happens when no field carries it; false (with the module's message) when a later parameter
// belongs to another object.
bool Delete_MolCrys_Code(Code_Parser_State& state, int code, Molecular_Crystal_Type& crystal);

} // namespace TSML_Code_Parser
