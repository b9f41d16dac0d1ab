// A crystal phase whose values a reader of its own has read (the refinement engine reads a control
// file's phase by position): the cell checked and built, the group taken as built, the atoms made
// records with the species rule of every structure reader.
// Error state: Set_Phase_Structure resets it at entry and sets it on a cell it refuses, naming the line.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

struct Phase_Atom_Values {
    std::string label, species; // the species word as written ("PB", "O-2", "Si+4")
    std::array<float, 3> x{};
    float biso = 0.0f, occ = 0.0f;
    bool aniso = false;
    std::array<float, 6> beta{}; // beta11 .. beta23, used when aniso
};

// cell_line: the line of the cell in the file (0 when none), named by a refusal.
void Set_Phase_Structure(int cell_line, const std::array<float, 6>& cell_values, const SpaceGroup_Type& built,
                         std::span<const Phase_Atom_Values> values, Cell_Type& cell, SpaceGroup_Type& group,
                         Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt);

} // namespace TSML_Structure_Files
