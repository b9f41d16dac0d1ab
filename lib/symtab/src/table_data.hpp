// The constant rows behind the four tables, defined in their own generated sources so that they compile once.
#pragma once

#include <array>
#include <string_view>

#include "symtab/settings_table.hpp"
#include "symtab/wyckoff_table.hpp"

namespace TSML_Group_Tables::detail {
extern const std::array<Group_Setting_Record, Num_Settings> Settings_Data;
extern const std::array<std::string_view, 230> Generator_Data;
extern const std::array<std::string_view, 230> Transform_Data;
extern const std::array<Wyckoff_Table_Record, Num_Wyckoff_Rows> Wyckoff_Data;
} // namespace TSML_Group_Tables::detail
