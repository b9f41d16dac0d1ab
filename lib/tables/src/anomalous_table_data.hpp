// Built-in rows of the anomalous-dispersion and anode tables as plain constants (anomalous_table_data.cpp).
#pragma once

#include <array>
#include <string_view>

namespace TSML_Element_Tables::detail {

struct Anomalous_Row {
    std::string_view Symbol;
    std::array<float, 5> Fp, Fpp;
};

struct Anode_Row {
    std::string_view Symbol;
    std::array<float, 2> K_Alpha;
    float K_Beta;
};

inline constexpr std::size_t Anomalous_Rows = 99, Xray_Anode_Rows = 7;
extern const std::array<Anomalous_Row, Anomalous_Rows> Anomalous_Data;
extern const std::array<Anode_Row, Xray_Anode_Rows> Xray_Anode_Data;

} // namespace TSML_Element_Tables::detail
