// Load and release of the X-ray form-factor table.
#include "tables/xray_form_table.hpp"

#include "load_table.hpp"
#include "xray_form_table_data.hpp"

#include "math/text_basics.hpp"

namespace TSML_Element_Tables {

namespace {
// Fills the shared table, or a read-only array built on first call, through the same copy_row, and
// searches either by key.
void copy_row(Xray_Form_Type& x, const detail::Xray_Form_Row& d) {
    x.Key = d.Key;
    x.Z = d.Z;
    x.A = d.A;
    x.B = d.B;
    x.C = d.C;
}
} // namespace

const std::array<Xray_Form_Type, 214>& Xray_Form_Table_Rows() {
    return detail::shared_rows<Xray_Form_Type, detail::Xray_Form_Data>(copy_row);
}

// Lowers the key where the magnetic look-up raises it, so "FE" can match only a row stored as
// "fe". An empty table or an unmatched key gives null.
const Xray_Form_Type* Find_Xray_Form(std::span<const Xray_Form_Type> table, std::string_view key) {
    return detail::find_keyed(table, &Xray_Form_Type::Key, TSML_Text_Tools::Lower_Case(key));
}

void Load_Xray_Form_Table() { detail::load_table(Xray_Form_Table, detail::Xray_Form_Data, copy_row); }

void Free_Xray_Form_Table() { detail::free_table(Xray_Form_Table); }

} // namespace TSML_Element_Tables
