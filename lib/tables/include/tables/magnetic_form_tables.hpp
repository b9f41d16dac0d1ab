// The magnetic form-factor tables: coefficients A, a, B, b, C, c, D of <j0>, <j2>, <j4>, <j6>.
// <j0> is the key table; <j2> and <j4> row r and <j6> row r - 58 belong to the ion of <j0> row r.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "math/fixed_text.hpp"
#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables {

struct Magnetic_Form_Type {
    Tessera::FixedText<4> Key;    // upper case, blank-padded: "MFE3", "JHO2", "FE3 "
    std::array<float, 7> Coeff{}; // A, a, B, b, C, c, D; exponents in angstrom^2
};

inline Loaded_Table<Magnetic_Form_Type, 119> Magnetic_J0_Table;
inline Loaded_Table<Magnetic_Form_Type, 97> Magnetic_J2_Table;
inline Loaded_Table<Magnetic_Form_Type, 97> Magnetic_J4_Table;
inline Loaded_Table<Magnetic_Form_Type, 39> Magnetic_J6_Table;

// The rows as a load writes them, built once on first use and never changed.
const std::array<Magnetic_Form_Type, 119>& Magnetic_J0_Table_Rows();
const std::array<Magnetic_Form_Type, 97>& Magnetic_J2_Table_Rows();
const std::array<Magnetic_Form_Type, 97>& Magnetic_J4_Table_Rows();
const std::array<Magnetic_Form_Type, 39>& Magnetic_J6_Table_Rows();
// The row of table whose Key is key (case-blind, blank-padded to 4), or null.
const Magnetic_Form_Type* Find_Magnetic_Form(std::span<const Magnetic_Form_Type> table, std::string_view key);

// Allocates each of the four tables that is absent and writes every field from the built-in values.
void Load_Magnetic_Form_Tables();
// Releases each of the four tables that is loaded.
void Free_Magnetic_Form_Tables();

} // namespace TSML_Element_Tables
