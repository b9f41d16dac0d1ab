// Molecules in TSL files: MOLE/MOLEX blocks of one phase (read by the molecule module) with their
// optional XYZ_FRAME placement, and the molecular-crystal form of the structure-file front end.
// Error state: Read_Tsl_Molecules does not reset it; Read_Structure_File resets it at entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "molecules/molecule_records.hpp"
#include "structfiles/read_structure_file.hpp"

namespace TSML_Structure_Files {

using TSML_Molecules::Molecular_Crystal_Type;

void Read_Tsl_Molecules(std::span<const std::string> lines, int line_count, Molecular_Crystal_Type& crystal,
                        std::optional<int> phase = std::nullopt);

// Cell, group and free atoms (any mode) and, for TSL, the molecules of the phase, into one crystal.
void Read_Structure_File(std::string_view filename, Molecular_Crystal_Type& crystal, std::string_view mode = {},
                         std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr,
                         File_Lines_Type* file_lines = nullptr, std::optional<std::string_view> frame = std::nullopt);

} // namespace TSML_Structure_Files
