// Built-in rows of the X-ray form-factor table as plain constants (xray_form_table_data.cpp).
#pragma once

#include <array>
#include <string_view>

namespace TSML_Element_Tables::detail {

struct Xray_Form_Row {
    std::string_view Key;
    int Z;
    std::array<float, 4> A, B;
    float C;
};

inline constexpr std::size_t Xray_Form_Rows = 214;
extern const std::array<Xray_Form_Row, Xray_Form_Rows> Xray_Form_Data;

} // namespace TSML_Element_Tables::detail
