// The fields of a group record that come straight from its row of the settings table: number,
// symbols, Laue class, point group, setting code and asymmetric unit (the table keeps it in 1/24).
#pragma once

#include <string>

#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup.hpp"
#include "symtab/settings_table.hpp"

namespace TSML_Symmetry {

inline void fill_from_setting_entry(SpaceGroup_Type& g, int entry) {
    const auto& rec = TSML_Group_Tables::setting_row(entry);
    g.Number = rec.number;
    g.HM_Symbol = rec.hm_symbol;
    g.Hall_Symbol = rec.hall_symbol;
    std::string laue(5, ' '), pg(5, ' ');
    Laue_Symbol_From_Number(rec.laue_number, laue);
    Point_Group_Symbol_From_Number(rec.pg_number, pg);
    g.Laue_Class = laue;
    g.Point_Group = pg;
    g.Setting_Choice = rec.setting_code;
    for (int i = 0; i < 3; ++i) {
        g.Asym_Unit[std::size_t(i)][0] = float(rec.asu_limits[std::size_t(i)]) / 24.0f;
        g.Asym_Unit[std::size_t(i)][1] = float(rec.asu_limits[std::size_t(i + 3)]) / 24.0f;
    }
}

} // namespace TSML_Symmetry
