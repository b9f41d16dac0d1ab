// The anomalous-dispersion table: f' and f'' at the K-alpha1 lines of Cr, Fe, Cu, Mo and Ag (columns
// 1 to 5), row Z for the elements H to Cf, then the zero scatterer; and the X-ray tube anode wavelengths.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "math/fixed_text.hpp"
#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables {

struct Anomalous_Type {
    Tessera::FixedText<2> Symbol; // lower case, blank-padded: "fe", "h "
    std::array<float, 5> Fp{};    // f' at Cr, Fe, Cu, Mo, Ag K-alpha1, electrons
    std::array<float, 5> Fpp{};   // f'' at the same lines
};

// 99 rows: row Z is the element of atomic number Z up to californium (98); row 99 "ze" is all zero.
inline Loaded_Table<Anomalous_Type, 99> Anomalous_Table;

// The rows as a load writes them, built once on first use and never changed.
const std::array<Anomalous_Type, 99>& Anomalous_Table_Rows();
// The row of table whose Symbol is symbol (case-blind, blank-padded to 2), or null.
const Anomalous_Type* Find_Anomalous(std::span<const Anomalous_Type> table, std::string_view symbol);

// Allocates the table when absent and writes every field of every row from the built-in values.
void Load_Anomalous_Table();
// Releases the table if it is loaded; harmless when absent.
void Free_Anomalous_Table();

struct Xray_Anode_Type {
    Tessera::FixedText<2> Symbol;   // upper case: "CU"
    std::array<float, 2> K_Alpha{}; // K-alpha1, K-alpha2, angstrom
    float K_Beta = 0.0f;            // angstrom
};

// Cr, Fe, Cu, Mo, Ag (the columns of Anomalous_Table, in order), then Co and Ni. Always present.
extern const std::array<Xray_Anode_Type, 7> Xray_Anode_Table;

} // namespace TSML_Element_Tables
