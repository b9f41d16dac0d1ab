// The magnetic block of TSL files ("mag_structure" ... "end_mag"): a magnetic structure given by
// propagation vectors, with its magnetic atoms, and optionally its Shubnikov group and domains.
// The reader works on lines already in memory and reports through Err_Mag_Structures.
// Error state: every function here resets Err_Mag_Structures at entry.
#pragma once

#include <array>
#include <iostream>
#include <string_view>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_records.hpp"
#include "structfiles/structure_files.hpp"

namespace TSML_Mag_Structures {

// A keyword line is recognised by its first `compared` characters (lower case, left-adjusted);
// its values are read from `column` (1-based, 0 for keywords without values or with their own rule).
struct Tsl_Mag_Keyword {
    std::string_view keyword;
    int compared = 0;
    int column = 0;
};
// In the order the reader tests them.
extern const std::array<Tsl_Mag_Keyword, 18> Tsl_Mag_Keywords;

// A failure message: text[0], a number, text[1], a number (the parts a message has).
struct Tsl_Mag_Message {
    std::string_view situation;
    std::array<std::string_view, 2> text;
};
enum class Tsl_Mag_Text {
    No_Phase, Model_Name, Mag_Field, Lattice, Spherical_No_Cell, Kvect, Domains, Irreps_Count,
    Irreps_Basis, Icomp, Basr, Lacking_Basi, Basi, Matom, Skp, Too_Many_Skp, Chi, Bfcoef,
    Too_Many_Bfcoef, Symmetry, No_Shubnikov, Symmetry_Group
};
extern const std::array<Tsl_Mag_Message, 22> Tsl_Mag_Messages;

// Limits of the records the block fills, reported with these messages.
inline constexpr std::string_view Tsl_Mag_Too_Many_Kvectors = " Too many propagation vectors, the maximum allowed is 12! ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Domains = " Too many magnetic domains, the maximum allowed is 24! ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Irreps =
    " Too many irreducible representations, the maximum allowed is 4! ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Basis =
    " Too many basis functions of an irreducible representation, the maximum allowed is 12! ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Basis_Ops =
    " Too many symmetry operators with basis functions, the maximum allowed is 48! ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Msym = " Too many magnetic operators (MSYM) for symmetry operator # ";
inline constexpr std::string_view Tsl_Mag_Too_Few_Msym = " Too few magnetic operators (MSYM) for symmetry operator # ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Basr = " Too many BASR lines for symmetry operator # ";
inline constexpr std::string_view Tsl_Mag_Too_Many_Icomp = " Too many ICOMP lines, the maximum allowed is 4! ";
inline constexpr std::string_view Tsl_Mag_Wrong_Set = " Wrong index of Fourier coefficient set: ";
inline constexpr std::string_view Tsl_Mag_Wrong_Irrep = " Wrong index of irreducible representation: ";
inline constexpr std::string_view Tsl_Mag_Before_Matom = " line before the first MATOM line"; // after the keyword
inline constexpr std::string_view Tsl_Mag_Domain_Operator = " Error reading the operator of magnetic domain #";

// Reads the last "mag_structure" line before the first "end_mag" line of lines first..last (1-based;
// 0 stands for the first and the last line of the file) and returns the lines of both there.
// structure and atoms are released and filled; group (filled from a "shubnikov" line, which must then
// be present) and domains are optional, as is cell, needed for Fourier coefficients given in spherical
// components. The lines of a "bfcoef" group after its first are echoed on echo.
void Read_Tsl_Magnetic_Structure(const TSML_Structure_Files::File_Lines_Type& lines, int& first, int& last,
                                 Magnetic_Structure_Type& structure, TSML_Atoms::Mag_Atom_List_Type& atoms,
                                 Shubnikov_Group_Type* group = nullptr, Magnetic_Domain_Set_Type* domains = nullptr,
                                 const TSML_Crystal_Metrics::Cell_Type* cell = nullptr, std::ostream& echo = std::cout);

} // namespace TSML_Mag_Structures
