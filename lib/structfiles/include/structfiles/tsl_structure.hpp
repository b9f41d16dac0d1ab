// The TSL keyword structure format: the reader of one phase (cell, space group, atoms with optional
// displacement lines) and its single-line parsers. Lines are 1-based in messages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "structfiles/job_info.hpp"
#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files {

void Read_Tsl_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr);

// One ATOM line into atom (reset first).
void Tsl_Atom_Line(std::string_view line, Atom_Type& atom);
// One U_IJ / B_IJ / BETA line into atom; kind is "u_ij", "b_ij" or "beta".
void Tsl_Adp_Line(std::string_view line, Atom_Type& atom, std::string_view kind);

// The cell of the CELL keyword in first..last, with its uncertainties, frame "A" when absent.
void Tsl_Get_Cell(std::span<const std::string> lines, int first, int last, Cell_Type& cell,
                  std::optional<std::string_view> frame = std::nullopt);

} // namespace TSML_Structure_Files
