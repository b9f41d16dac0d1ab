// Load and release of the anomalous-dispersion table, and the constant table of anode wavelengths.
#include "tables/anomalous_table.hpp"

#include "anomalous_table_data.hpp"
#include "load_table.hpp"
#include "math/text_basics.hpp"

namespace TSML_Element_Tables {

namespace {
std::array<Xray_Anode_Type, 7> make_anode_table() {
    std::array<Xray_Anode_Type, 7> t;
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i].Symbol = detail::Xray_Anode_Data[i].Symbol;
        t[i].K_Alpha = detail::Xray_Anode_Data[i].K_Alpha;
        t[i].K_Beta = detail::Xray_Anode_Data[i].K_Beta;
    }
    return t;
}
} // namespace

// Built once at program start from the constant rows; never changed or released.
const std::array<Xray_Anode_Type, 7> Xray_Anode_Table = make_anode_table();

namespace {
void copy_row(Anomalous_Type& a, const detail::Anomalous_Row& d) {
    a.Symbol = d.Symbol;
    a.Fp = d.Fp;
    a.Fpp = d.Fpp;
}
} // namespace

const std::array<Anomalous_Type, 99>& Anomalous_Table_Rows() {
    return detail::shared_rows<Anomalous_Type, detail::Anomalous_Data>(copy_row);
}

const Anomalous_Type* Find_Anomalous(std::span<const Anomalous_Type> table, std::string_view symbol) {
    return detail::find_keyed(table, &Anomalous_Type::Symbol, TSML_Text_Tools::Lower_Case(symbol));
}

void Load_Anomalous_Table() { detail::load_table(Anomalous_Table, detail::Anomalous_Data, copy_row); }

void Free_Anomalous_Table() { detail::free_table(Anomalous_Table); }

} // namespace TSML_Element_Tables
