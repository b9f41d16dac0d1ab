// The phase-block reader of refinement control files (.pcr): cell, space group and atoms of one phase,
// found by the landmarks of the file (phase count, "Data for PHASE", cell header, "<--Space", "!Nat",
// "!Atom ... Typ"). Magnetic phase blocks are refused.
// Error state: Read_Pcr_Structure resets it at entry and sets it on bad input, naming the line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

void Read_Pcr_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int> phase = std::nullopt);

} // namespace TSML_Structure_Files
