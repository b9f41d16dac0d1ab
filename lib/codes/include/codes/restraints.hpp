// Sizing of the restraint lists from the command text, and the DFIX, AFIX and TFIX line readers.
// Error state: the readers set Code_Parser_Error on a bad line and never reset it; sizing sets nothing.
#pragma once

#include <span>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "codes/code_store.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser {

// Starts the three lists afresh (restraint lines are read from now on), reserving for the
// restraints the lines of the text hold.
void Alloc_Restraints(Code_Parser_State& state, const TSML_Structure_Files::File_Lines_Type& lines);

// The same over several blocks, and the number of DFIX, AFIX and TFIX lines of each block (the
// first dfix_lines.size() blocks that exist are counted; the other elements are 0).
void Alloc_Restraints_Blocks(Code_Parser_State& state, std::span<const TSML_Structure_Files::File_Lines_Type> blocks,
                             std::span<int> dfix_lines, std::span<int> afix_lines, std::span<int> tfix_lines);

// One restraint line after its keyword: target [sigma] and groups of 2, 3 or 4 labels, a symmetry code
// _n or _n.klm after every label of a group but the first. Only a wholly valid line is stored.
void Read_Dfix_Line(Code_Parser_State& state, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms);
void Read_Afix_Line(Code_Parser_State& state, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms);
void Read_Tfix_Line(Code_Parser_State& state, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms);

// A symmetry code of a restraint line: "_", an operator number of at least 1, optionally "." and three
// digits, at most 8 characters.
bool Valid_Symmetry_Code(std::string_view code);

} // namespace TSML_Code_Parser
