// Load and release of the four magnetic form-factor tables, each tested on its own.
#include "tables/magnetic_form_tables.hpp"

#include "load_table.hpp"
#include "math/text_basics.hpp"
#include "magnetic_form_tables_data.hpp"

namespace TSML_Element_Tables {

namespace {
// Copies constant rows into two kinds of storage: shared tables, which need a load before use, and
// read-only arrays built on first call. copy_row serves both routes, so a fresh load and a
// read-only copy hold equal keys and coefficients. A search runs over whichever one the caller
// passes as a span.
void copy_row(Magnetic_Form_Type& m, const detail::Magnetic_Form_Row& d) {
    m.Key = d.Key;
    m.Coeff = d.Coeff;
}
} // namespace

const std::array<Magnetic_Form_Type, 119>& Magnetic_J0_Table_Rows() {
    return detail::shared_rows<Magnetic_Form_Type, detail::Magnetic_J0_Data>(copy_row);
}
const std::array<Magnetic_Form_Type, 97>& Magnetic_J2_Table_Rows() {
    return detail::shared_rows<Magnetic_Form_Type, detail::Magnetic_J2_Data>(copy_row);
}
const std::array<Magnetic_Form_Type, 97>& Magnetic_J4_Table_Rows() {
    return detail::shared_rows<Magnetic_Form_Type, detail::Magnetic_J4_Data>(copy_row);
}
const std::array<Magnetic_Form_Type, 39>& Magnetic_J6_Table_Rows() {
    return detail::shared_rows<Magnetic_Form_Type, detail::Magnetic_J6_Data>(copy_row);
}

// A key matches only rows stored in upper case, since it is raised before the exact compare. A
// pointer found in a shared table dangles once that table is released.
const Magnetic_Form_Type* Find_Magnetic_Form(std::span<const Magnetic_Form_Type> table, std::string_view key) {
    return detail::find_keyed(table, &Magnetic_Form_Type::Key, TSML_Text_Tools::Upper_Case(key));
}

// The lock is taken anew for each table, so between two calls another thread can find J0 rewritten
// and J6 still absent.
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
