// Space-group construction: a group from a number, a Hermann-Mauguin or Hall symbol, generators or a fixed
// operator list, found in the settings table where possible, expanded into all its operators with their
// texts, and given its special Wyckoff positions. Every program obtains its groups here.
// Set_SpaceGroup resets the module's error state on entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Work operators a build may take: generator or operator texts beyond this fail.
inline constexpr int Max_Work_Operators = 384;

// Settings rows always built from their Hall symbol when found by their Hermann-Mauguin key without a mode.
inline constexpr std::array<int, 7> HMS_Exception_Settings{211, 213, 215, 375, 429, 457, 463};

// Builds Group (reset first) from Group_Text. Mode, when given, is "HMS", "ITC", "HAL", "GEN" or "FIX"
// (first three characters, either case); without it the text is a number, a tabulated Hermann-Mauguin
// key or a tabulated Hall symbol, or else is read as a Hall symbol (GEN when generators are given).
// Generator_Texts/Generator_Total are the generators of GEN and the operators of FIX. Force_Hall builds a
// key found without a mode from its Hall symbol. Failures go to Err_Symmetry; the record then keeps what
// was filled before the failure.
void Set_SpaceGroup(std::string_view Group_Text, SpaceGroup_Type& Group,
                    std::optional<std::span<const std::string>> Generator_Texts = std::nullopt,
                    std::optional<int> Generator_Total = std::nullopt,
                    std::optional<std::string_view> Mode = std::nullopt, bool Force_Hall = false);

// The same with a mode and no generators.
inline void Set_SpaceGroup(std::string_view Group_Text, SpaceGroup_Type& Group, std::string_view Mode) {
    Set_SpaceGroup(Group_Text, Group, std::nullopt, std::nullopt, Mode);
}

// A build from a symbol (Mode as above) for a caller that needs a group holding the Required operators
// (modulo the lattice): a group that lacks one is left at its operators, without texts or Wyckoff
// positions, and Missing is the index of the first lacking operator; otherwise Missing is -1 and the
// record is that of Set_SpaceGroup.
void Set_SpaceGroup_Holding(std::string_view Group_Text, SpaceGroup_Type& Group, std::optional<std::string_view> Mode,
                            std::span<const Sym_Oper_Type> Required, int& Missing);

// Set_SpaceGroup("", Group, Texts, Texts.size(), "GEN") for a caller that has read each text already,
// without error, by Xyz_to_Op(text, 1, rotation, translation) into Read (one operator per text, in
// order): the texts are checked as generators, their operators taken from Read. The record and the
// failures are those of Set_SpaceGroup. Checked: every operator of Read was read by Read_Plain_Generator
// (which found it valid), so the texts are not checked again.
void Set_SpaceGroup_From_Read_Generators(SpaceGroup_Type& Group, std::span<const std::string> Texts,
                                         std::span<const Sym_Oper_Type> Read, bool Checked = false);
// The same for texts the caller keeps elsewhere (views of a read document: no copies).
void Set_SpaceGroup_From_Read_Generators(SpaceGroup_Type& Group, std::span<const std::string_view> Texts,
                                         std::span<const Sym_Oper_Type> Read, bool Checked = false);

} // namespace TSML_Symmetry
