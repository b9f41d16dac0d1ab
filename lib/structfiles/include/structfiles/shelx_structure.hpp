// SHELX instruction and result files (.ins, .res): the instruction readers (TITL, CELL/ZERR, LATT, SYMM,
// SFAC/UNIT, FVAR), the atom-line decoder (fixed parameters, free variables, riding U) and the structure
// reader behind the "shx" mode. Instructions are recognised as the first word of a line.
// Error state: only Read_Shx_Structure resets it (at entry); it, Read_Shx_Latt and Read_Shx_Atoms set it
// on bad input.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

void Read_Shx_Titl(std::span<const std::string> lines, int& first, int last, std::string& title);
void Read_Shx_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* sigmas = nullptr, float* wavelength = nullptr, int* z = nullptr);
// The lattice type of the first LATT line from first on, 1 without one. A LATT line that is not one whole
// number of 1..7 or -7..-1 sets the error at its line and gives false (latt 1, which is no reading of it).
bool Read_Shx_Latt(std::span<const std::string> lines, int& first, int last, int& latt);
void Read_Shx_Symm(std::span<const std::string> lines, int& first, int last, int& count,
                   std::vector<std::string>& ops);
// Element symbols of the SFAC lines (short form: every word; long form: the first word of the line);
// contents of UNIT when asked for.
void Read_Shx_Content(std::span<const std::string> lines, int& first, int last, int& count,
                      std::vector<std::string>& symbols, std::vector<float>* contents = nullptr);
// Free variables; 1 value of 1.0 without FVAR.
void Read_Shx_Fvar(std::span<const std::string> lines, int& first, int last, int& count, std::vector<float>& fvar);

// Atom lines of first..last (reading stops at HKLF or END), decoded. Q peaks (labels Q1, Q2, ...: maxima
// of a difference map, not atoms) are left out; notes, when given, receives a line that says so.
void Read_Shx_Atoms(std::span<const std::string> lines, int& first, int last, int nfvar, std::span<const float> fvar,
                    std::span<const std::string> elements, const Cell_Type& cell, Atom_List_Type& atoms,
                    std::vector<std::string>* notes = nullptr);

void Read_Shx_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::vector<std::string>* notes = nullptr);

} // namespace TSML_Structure_Files
