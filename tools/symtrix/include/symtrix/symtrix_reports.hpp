// The text reports of Symtrix, the space-group calculator, as functions of the current group and the
// dialog's inputs returning the text of its output field (lines separated by CR LF).
#pragma once

#include <string>
#include <string_view>

#include "symmetry/spacegroup_record.hpp"

namespace Symtrix {

using TSML_Symmetry::SpaceGroup_Type;

// The space group of the symbol field: a symbol, a Hall symbol or a number from 1 to 230 (with an
// optional ":setting"). False with message, group untouched, for what names no group: a number that
// is not a whole one from 1 to 230 ("1.5", "1e39"), a quoted text, or a symbol that builds no group.
bool Group_From_Entry(std::string_view entry, SpaceGroup_Type& group, std::string& message);

// The operator lists of radio group 1032.
inline constexpr int Full_List = 1;
inline constexpr int Reduced_Set = 2;
inline constexpr int No_Centring = 3;

// Operators listed for the radio choice: the multiplicity, the reduced set, or the reduced set with
// the inversion images of a centric group; 0 for any other choice.
int Listed_Operator_Count(const SpaceGroup_Type& group, int choice);

// "SymmOp" lines of the first operators of the choice, with their element symbols; no line break
// after the last. Empty before any group or without a choice.
std::string List_Operator_Symbols(const SpaceGroup_Type& group, int choice);

// The special Wyckoff positions, highest letter first. setting_changed marks a group built in another
// setting than the standard one, whose stored coordinates are still the standard ones. Empty text for
// a group without special positions; false with message before any group.
bool List_Special_Positions(const SpaceGroup_Type& group, bool setting_changed, std::string& text,
                            std::string& message);

// The orbit of the position typed in the field ("x y z"). False with message (text unchanged) when
// the field does not hold three numbers or before any group.
bool Show_Atom_Orbit(const SpaceGroup_Type& group, std::string_view field, std::string& text, std::string& message);

// The systematic-extinction conditions of the group, every line of the search. False with message
// before any group.
bool List_Extinctions(const SpaceGroup_Type& group, std::string& text, std::string& message);

// The message of the three commands above before any group is built.
inline constexpr std::string_view No_Group_Message = "No space group defined: press Go! first";

} // namespace Symtrix
