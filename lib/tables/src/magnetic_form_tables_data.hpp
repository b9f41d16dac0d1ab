// Built-in rows of the four magnetic form-factor tables as plain constants (magnetic_form_tables_data.cpp).
#pragma once

#include <array>
#include <string_view>

namespace TSML_Element_Tables::detail {

// Constant source rows from which both the shared tables and the read-only copies are filled.
struct Magnetic_Form_Row {
    std::string_view Key;
    std::array<float, 7> Coeff;
};

// load_table deduces one N from table and data together, so a count changed here alone no longer
// compiles; the array sizes in the row getters' return types must follow as well.
inline constexpr std::size_t Magnetic_J0_Rows = 119, Magnetic_J2_Rows = 97, Magnetic_J4_Rows = 97,
                             Magnetic_J6_Rows = 39;
extern const std::array<Magnetic_Form_Row, Magnetic_J0_Rows> Magnetic_J0_Data;
extern const std::array<Magnetic_Form_Row, Magnetic_J2_Rows> Magnetic_J2_Data;
extern const std::array<Magnetic_Form_Row, Magnetic_J4_Rows> Magnetic_J4_Data;
extern const std::array<Magnetic_Form_Row, Magnetic_J6_Rows> Magnetic_J6_Data;

} // namespace TSML_Element_Tables::detail
