// The command lines of atoms: VARY, FIX and EQUAL, and the restraint lines DFIX, AFIX and TFIX handed
// to the restraint readers. Lines and groups are read whole, with no limit on words.
// Error state: Read_Atom_Refine_Codes and Atom_Equal_Relation reset Code_Parser_Error on entry; after a
// reading it holds the failure that stopped it, else the first failure of an EQUAL or restraint line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/atom_codes.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser {

using TSML_Structure_Files::File_Lines_Type;

// Lines first..last (1-based, clamped to the text) of lines, into codes of atoms and into the
// restraint lists. A failing VARY or FIX line ends the reading; a failing EQUAL or restraint line only
// itself.
void Read_Atom_Refine_Codes(Code_Parser_State& state, const File_Lines_Type& lines, int first, int last,
                            Atom_List_Type& atoms, const SpaceGroup_Type& group);

// The option groups of a VARY or FIX text: a split point is the first occurrence of each option word
// XYZ, OCC, BISO, BANI, ALL, CENT, ORIE, THER standing as a whole word (any case); the text before the
// first split point is a group of its own.
std::vector<std::string> Split_Code_Options(std::string_view text);

// An EQUAL line without its keyword: the first name is the reference, the others targets, each with an
// optional factor after it.
void Atom_Equal_Relation(Code_Parser_State& state, std::string_view text, Atom_List_Type& atoms);

} // namespace TSML_Code_Parser
