// The Wyckoff positions table: for 273 settings, keyed by the settings table's upper-case symbols, the
// special positions in Wyckoff-letter order with one representative triplet each (general position omitted).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace TSML_Group_Tables {

inline constexpr int Num_Wyckoff_Rows = 273;
inline constexpr int Max_Wyckoff_Orbits = 26;

// hm_symbol blank-padded to 12; orbit texts blank-padded to 15, those past num_orbits all blanks.
struct Wyckoff_Table_Record {
    std::string_view hm_symbol = "            ";
    std::int32_t num_orbits = 0;
    std::array<std::string_view, Max_Wyckoff_Orbits> orbit{};
};

void Init_Wyckoff_Table();
void Free_Wyckoff_Table();
bool Wyckoff_Table_Present();

std::span<const Wyckoff_Table_Record, Num_Wyckoff_Rows> Wyckoff_Table();
// Row i, 1-based; a blank record outside 1..273.
const Wyckoff_Table_Record& wyckoff_row(int i);

} // namespace TSML_Group_Tables
