// Groups and cells shared by the reflection tests: a group built by symbol, a cell from six numbers.
#pragma once

#include <string>

#include "cell/crystal_cell.hpp"
#include "symmetry/construction.hpp"
#include "symtab/settings_table.hpp"

namespace hkl_test {

inline TSML_Symmetry::SpaceGroup_Type group(const std::string& symbol) {
    TSML_Group_Tables::Init_Settings_Table();
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup(symbol, g);
    return g;
}

inline TSML_Crystal_Metrics::Cell_Type cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
    TSML_Crystal_Metrics::Cell_Type cl;
    TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, cl);
    return cl;
}

} // namespace hkl_test
