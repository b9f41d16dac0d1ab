// Load and release of the X-ray form-factor table.
#include "tables/xray_form_table.hpp"

#include "load_table.hpp"
#include "xray_form_table_data.hpp"

namespace TSML_Element_Tables {

void Load_Xray_Form_Table() {
    detail::load_table(Xray_Form_Table, detail::Xray_Form_Data, [](Xray_Form_Type& x, const detail::Xray_Form_Row& d) {
        x.Key = d.Key;
        x.Z = d.Z;
        x.A = d.A;
        x.B = d.B;
        x.C = d.C;
    });
}

void Free_Xray_Form_Table() { detail::free_table(Xray_Form_Table); }

} // namespace TSML_Element_Tables
