// Load and release of the element table.
#include "tables/element_table.hpp"

#include "element_table_data.hpp"
#include "load_table.hpp"

namespace TSML_Element_Tables {

void Load_Element_Table() {
    detail::load_table(Element_Table, detail::Element_Data, [](Element_Type& e, const detail::Element_Row& d) {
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
    });
}

void Free_Element_Table() { detail::free_table(Element_Table); }

} // namespace TSML_Element_Tables
