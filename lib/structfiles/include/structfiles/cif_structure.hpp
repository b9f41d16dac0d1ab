// The CIF structure reader: cell with uncertainties, space group (Hermann-Mauguin symbol, Hall symbol or
// operator list, cross-checked) and the atom-site and anisotropic loops of one data block, plus the item
// readers that other programs call on a whole file. Line numbers are 1-based; lines are held whole.
// Error state: sets Err_Structfile on failure and never resets it (reset it before the call to test it after);
// the symmetry and text error states of the group and number reading are reset on the way.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

// Reads data block `phase` (1 when absent) of the lines into cell, group and atoms.
void Read_Cif_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int> phase = std::nullopt);
// The same for lines viewing a text the caller holds (the whole file read at once).
void Read_Cif_Structure(std::span<const std::string_view> lines, int line_count, Cell_Type& cell,
                        SpaceGroup_Type& group, Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int> phase = std::nullopt);

// Atom-site loop and anisotropic loop within first..last; atoms hold exactly atom_count atoms.
void Cif_Get_Atoms(std::span<const std::string> lines, int& first, int last, int& atom_count, Atom_List_Type& atoms);

// Six cell values (1,1,1,90,90,90 for missing items) and their uncertainties.
void Cif_Get_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& values,
                  std::array<float, 6>* sigmas = nullptr);
// Hermann-Mauguin symbol with its setting suffix rewritten (blank when absent or undetermined).
void Cif_Get_Hm_Symbol(std::span<const std::string> lines, int& first, int last, std::string& symbol);
void Cif_Get_Hall_Symbol(std::span<const std::string> lines, int& first, int last, std::string& symbol);
// Operator texts of the symmetry-operator loop (or single item).
void Cif_Get_Symops(std::span<const std::string> lines, int& first, int last, int& count,
                    std::vector<std::string>& ops);
void Cif_Get_Title(std::span<const std::string> lines, int& first, int last, std::string& title);
void Cif_Get_Chemical_Name(std::span<const std::string> lines, int& first, int last, std::string& name);
// Elements of the quoted formula and, optionally, their counts.
void Cif_Get_Formula(std::span<const std::string> lines, int& first, int last, int& count,
                     std::vector<std::string>& elements, std::vector<float>* numbers = nullptr);
void Cif_Get_Wavelength(std::span<const std::string> lines, int& first, int last, float& wavelength);
// Kilopascals in the file, gigapascals returned.
void Cif_Get_Pressure(std::span<const std::string> lines, int& first, int last, float& p, float& sigma);
void Cif_Get_Temperature(std::span<const std::string> lines, int& first, int last, float& t, float& sigma);
void Cif_Get_Z(std::span<const std::string> lines, int& first, int last, int& z);

// The setting-suffix rewriting of a Hermann-Mauguin symbol ("F d -3 m S" -> "F d -3 m").
std::string Cif_Setting_Suffix(std::string_view symbol);

} // namespace TSML_Structure_Files
