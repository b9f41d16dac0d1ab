// The TSL keyword structure format: the reader of one phase (cell, space group, atoms with optional
// displacement lines) and its single-line parsers. Lines are 1-based in messages.
// Error state: every function here resets it at entry.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "math/keyword_match.hpp"

#include "atoms/point_lists.hpp"
#include "structfiles/job_info.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

void Read_Tsl_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame = std::nullopt,
                        std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr);

// One ATOM line into atom (reset first).
// Whether the first word of a TSL line is a keyword (by the suite's keyword matcher: a program's keyword
// that its reader compares by its first letters runs on): of the structure lines (Title, Spgr, Cell, Atom,
// Symm, Gen, U_ij, B_ij, Beta, Phase_ and the job lines) or one of program_keys. Blank lines, comments
// ("!" or "#" first) and lines that begin with a number pass. False with why, the matcher's refusal:
// "Unknown keyword \"Aton\" (ATOM mistyped?)".
bool Tsl_Known_Keyword(std::string_view line, std::span<const TSML_Text_Tools::Keyword_Entry> program_keys, std::string& why);

void Tsl_Atom_Line(std::string_view line, Atom_Type& atom);
// One U_IJ / B_IJ / BETA line into atom; kind is "u_ij", "b_ij" or "beta".
void Tsl_Adp_Line(std::string_view line, Atom_Type& atom, std::string_view kind);

// Single-keyword readers of first..last (1-based); each resets the module error state first.
// The cell of the CELL keyword with its uncertainties, frame "A" (Tsl_Get_Cell) or as given.
void Tsl_Get_Cell(std::span<const std::string> lines, int first, int last, Cell_Type& cell);
void Tsl_Get_Cell_Frame(std::span<const std::string> lines, int first, int last, Cell_Type& cell,
                        std::optional<std::string_view> frame = std::nullopt);
// Six bare values of the CELL keyword; of one given CELL line.
void Tsl_Get_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& values);
void Tsl_Cell_Line(std::string_view line, std::array<float, 6>& values);
// WAVE: wavelengths and ratio (1.54056 and 0 without the keyword).
void Tsl_Get_Wave(std::span<const std::string> lines, int first, int last, float& lambda1, float& lambda2,
                  float& ratio);
// RNGSL: sin(theta)/lambda range (0 and 1 without the keyword).
void Tsl_Get_Rngsl(std::span<const std::string> lines, int first, int last, float& stl_min, float& stl_max);
// SPGR (or SUBG when subgroup), then SPACEG.
void Tsl_Get_Spgr(std::span<const std::string> lines, int first, int last, std::string& symbol, bool subgroup = false);
// TRANS: twelve numbers (matrix rows, origin) or a setting text "a,b,c;0,0,0".
void Tsl_Get_Trans(std::span<const std::string> lines, int first, int last, std::array<std::array<float, 3>, 3>& matrix,
                   std::array<float, 3>& origin);
// ATOM lines (with their displacement lines) appended to atoms; no multiplicity or conversion.
void Tsl_Get_Atoms(std::span<const std::string> lines, int first, int last, Atom_List_Type& atoms);
// Labels (12 characters) and coordinates of the ATOM lines.
void Tsl_Get_Atom_Points(std::span<const std::string> lines, int first, int last, TSML_Geometry::Point_List_Type& points);

} // namespace TSML_Structure_Files
