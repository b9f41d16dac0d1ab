// The X-ray form-factor table: four Gaussians and a constant per neutral atom or ion, so that
// fx(s) = sum A(i) exp(-B(i) s^2) + C with s = sin(theta)/lambda. Users scan it by lower-case key.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "math/fixed_text.hpp"
#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables {

struct Xray_Form_Type {
    Tessera::FixedText<4> Key; // lower case, blank-padded: "fe+3", "h-1 ", "cv  "
    int Z = 0;                 // atomic number
    std::array<float, 4> A{};  // amplitudes, electrons
    std::array<float, 4> B{};  // exponents, angstrom^2
    float C = 0.0f;            // constant term, electrons
};

inline Loaded_Table<Xray_Form_Type, 214> Xray_Form_Table;

// The rows as a load writes them, built once on first use and never changed.
const std::array<Xray_Form_Type, 214>& Xray_Form_Table_Rows();
// The row of table whose Key is key (case-blind, blank-padded to 4), or null.
const Xray_Form_Type* Find_Xray_Form(std::span<const Xray_Form_Type> table, std::string_view key);

// Allocates the table when absent and writes every field of every row from the built-in values.
void Load_Xray_Form_Table();
// Releases the table if it is loaded; harmless when absent.
void Free_Xray_Form_Table();

} // namespace TSML_Element_Tables
