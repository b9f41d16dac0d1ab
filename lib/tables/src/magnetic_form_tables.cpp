// Load and release of the four magnetic form-factor tables, each tested on its own.
#include "tables/magnetic_form_tables.hpp"

#include "load_table.hpp"
#include "magnetic_form_tables_data.hpp"

namespace TSML_Element_Tables {

namespace {
void copy_row(Magnetic_Form_Type& m, const detail::Magnetic_Form_Row& d) {
    m.Key = d.Key;
    m.Coeff = d.Coeff;
}
} // namespace

void Load_Magnetic_Form_Tables() {
    detail::load_table(Magnetic_J0_Table, detail::Magnetic_J0_Data, copy_row);
    detail::load_table(Magnetic_J2_Table, detail::Magnetic_J2_Data, copy_row);
    detail::load_table(Magnetic_J4_Table, detail::Magnetic_J4_Data, copy_row);
    detail::load_table(Magnetic_J6_Table, detail::Magnetic_J6_Data, copy_row);
}

void Free_Magnetic_Form_Tables() {
    detail::free_table(Magnetic_J0_Table);
    detail::free_table(Magnetic_J2_Table);
    detail::free_table(Magnetic_J4_Table);
    detail::free_table(Magnetic_J6_Table);
}

} // namespace TSML_Element_Tables
