// The settings table: 612 space-group settings in a fixed order (users address rows by position), each with
// its number, upper-case key, Hall symbol, Laue class, point group, asymmetric-unit box and setting code.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace TSML_Group_Tables {

inline constexpr int Num_Settings = 612;

// Texts are blank-padded to their declared widths (12, 16, 5); asu_limits are xmin ymin zmin xmax ymax zmax
// in units of 1/24 of the cell edges, closed bounds.
struct Group_Setting_Record {
    std::int32_t number = 0;
    std::string_view hm_symbol = "            ";
    std::string_view hall_symbol = "                ";
    std::int32_t laue_number = 0;
    std::int32_t pg_number = 0;
    std::array<std::int32_t, 6> asu_limits{};
    std::string_view setting_code = "     ";
};

void Init_Settings_Table();
void Free_Settings_Table();
bool Settings_Table_Present();

// All 612 rows, index 0 = row 1. The table must be present (checked in debug builds).
std::span<const Group_Setting_Record, Num_Settings> Settings_Table();
// Row i, 1-based. Outside 1..612 a blank record (number 0).
const Group_Setting_Record& setting_row(int i);

// Five-character names of the Laue classes 1..16 and point groups 1..41; a blank name outside the range.
std::string_view Laue_Class_Name(int laue_number);
std::string_view Point_Group_Name(int pg_number);

} // namespace TSML_Group_Tables
