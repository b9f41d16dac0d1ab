// Load and release of the element table.
#include "tables/element_table.hpp"

#include "element_table_data.hpp"
#include "load_table.hpp"

#include <shared_mutex>

namespace TSML_Element_Tables {

namespace {
void copy_row(Element_Type& e, const detail::Element_Row& d) {
    e.Symbol = d.Symbol;
    e.Name = d.Name;
    e.Z = d.Z;
    e.Atomic_Weight = d.Atomic_Weight;
    e.Covalent_Radius = d.Covalent_Radius;
    e.Waals_Radius = d.Waals_Radius;
    e.Atomic_Volume = d.Atomic_Volume;
    e.Oxidation_States = d.Oxidation_States;
    e.Ionic_Radii = d.Ionic_Radii;
    e.Scattering_Length = d.Scattering_Length;
    e.Incoherent_Cross_Section = d.Incoherent_Cross_Section;
    e.Absorption_Cross_Section = d.Absorption_Cross_Section;
}
} // namespace

std::shared_mutex& detail::table_lock() {
    static std::shared_mutex lock;
    return lock;
}

const std::array<Element_Type, 108>& Element_Table_Rows() {
    return detail::shared_rows<Element_Type, detail::Element_Data>(copy_row);
}

void detail::fill_element_table() { fill_table(Element_Table, Element_Data, copy_row); }

void Load_Element_Table() { detail::load_table(Element_Table, detail::Element_Data, copy_row); }

void Free_Element_Table() { detail::free_table(Element_Table); }

} // namespace TSML_Element_Tables
