// Load and release of the element table.
#include "tables/element_table.hpp"

#include "element_table_data.hpp"
#include "load_table.hpp"

#include <shared_mutex>
#include <string_view>

namespace TSML_Element_Tables {

namespace {

// Sears' imaginary parts of the absorbing nuclei, by symbol (every other row has none).
struct Imaginary_Length {
    std::string_view symbol;
    float b;
};
constexpr Imaginary_Length Imaginary_Lengths[] = {
#include "element_imaginary_lengths.inc"
};

// Exact, case-sensitive match on the whole symbol, so the boron-11 row "BS" needs an entry of its
// own and does not pick up one listed for "B".
float imaginary_length(std::string_view symbol) {
    for (const auto& r : Imaginary_Lengths)
        if (r.symbol == symbol) return r.b;
    return 0.0f;
}

// Shared by the loaded table and Element_Table_Rows, so a field added to Element_Type has to be
// copied here to reach both.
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
    // The one value not held in Element_Row; it is looked up by symbol.
    e.Scattering_Length_Imag = imaginary_length(d.Symbol);
    e.Incoherent_Cross_Section = d.Incoherent_Cross_Section;
    e.Absorption_Cross_Section = d.Absorption_Cross_Section;
}
} // namespace

std::shared_mutex& detail::table_lock() {
    // Function-local, so it is constructed on first use, even by a caller running during static
    // initialisation.
    static std::shared_mutex lock;
    return lock;
}

const std::array<Element_Type, 108>& Element_Table_Rows() {
    return detail::shared_rows<Element_Type, detail::Element_Data>(copy_row);
}

// The symbol look-ups call this while holding table_lock exclusively; taking that lock again here
// would deadlock, as std::shared_mutex is not recursive.
void detail::fill_element_table() { fill_table(Element_Table, Element_Data, copy_row); }

void Load_Element_Table() { detail::load_table(Element_Table, detail::Element_Data, copy_row); }

void Free_Element_Table() { detail::free_table(Element_Table); }

} // namespace TSML_Element_Tables
