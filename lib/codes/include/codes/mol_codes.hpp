// Refinement codes of one rigid molecule: its atoms' coordinates, Biso and occupancy, its centre and
// orientation, with the VARY, FIX and EQUAL command lines. Site symmetry acts on the atoms only when the
// molecule's coordinates are fractional.
// Error state: every operation but the removal resets Code_Parser_Error on entry.
#pragma once

#include <ostream>
#include <string_view>

#include "codes/code_store.hpp"
#include "molecules/molecule_records.hpp"
#include "structfiles/file_lines.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Code_Parser {

using TSML_Molecules::Molecule_Type;

// Lines first..last: VARY, FIX (option groups) and EQUAL lines; restraint lines are skipped.
void Read_Mol_Refine_Codes(Code_Parser_State& state, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                           int last, Molecule_Type& molecule, const TSML_Symmetry::SpaceGroup_Type& group);

void Mol_Codes_By_Names(Code_Parser_State& state, int option, std::string_view mode, std::string_view text,
                        Molecule_Type& molecule, const TSML_Symmetry::SpaceGroup_Type& group);

// Atom number atom (1-based in the molecule); centre and orientation follow the option or code-name.
void Mol_Codes_By_Option(Code_Parser_State& state, int option, std::string_view mode, int atom, int code_name,
                         const Code_Bounds& bounds, Molecule_Type& molecule, const TSML_Symmetry::SpaceGroup_Type& group);

void Mol_Equal_Relation(Code_Parser_State& state, std::string_view text, Molecule_Type& molecule);

// Nothing happens when no field carries code; false (with the module's message) when a later parameter
// belongs to another object.
bool Delete_Mol_Code(Code_Parser_State& state, int code, Molecule_Type& molecule);

// Atoms, a blank line, the molecule's own rows, then the relations among atom fields and among the
// molecule's own fields.
void Write_Mol_Refinable_Table(const Code_Parser_State& state, const Molecule_Type& molecule, std::ostream& out);

} // namespace TSML_Code_Parser
