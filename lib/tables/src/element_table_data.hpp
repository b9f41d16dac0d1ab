// Built-in rows of the element table as plain constants (element_table_data.cpp); the load
// operation copies them into the shared table.
#pragma once

#include <array>
#include <string_view>

namespace TSML_Element_Tables::detail {

struct Element_Row {
    std::string_view Symbol, Name;
    int Z;
    float Atomic_Weight, Covalent_Radius, Waals_Radius, Atomic_Volume;
    std::array<int, 5> Oxidation_States;
    std::array<float, 5> Ionic_Radii;
    float Scattering_Length, Incoherent_Cross_Section, Absorption_Cross_Section;
};

inline constexpr std::size_t Element_Rows = 108;
extern const std::array<Element_Row, Element_Rows> Element_Data;

} // namespace TSML_Element_Tables::detail
