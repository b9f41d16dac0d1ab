// Present/absent state of the settings table and its row accessors; the records are made once from the
// constant rows (settings_data.cpp), so an Init is O(1) and a record never moves while the program runs.
#include "symtab/settings_table.hpp"

#include <atomic>
#include <cassert>

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
// Only a flag: the records are made once and never change, so a read never races an Init or a Free.
std::atomic<bool> settings_present{false};
const Group_Setting_Record blank_setting{};

constexpr std::array<std::string_view, 16> laue_names{
    "-1   ", "2/m  ", "mmm  ", "4/m  ", "4/mmm", "-3 R ", "-3m R", "-3   ",
    "-3m1 ", "-31m ", "6/m  ", "6/mmm", "m-3  ", "m-3m ", "m3   ", "m3m  "};
constexpr std::array<std::string_view, 41> pg_names{
    "1    ", "-1   ", "2    ", "m    ", "2/m  ", "222  ", "mm2  ", "m2m  ", "2mm  ", "mmm  ",
    "4    ", "-4   ", "4/m  ", "422  ", "4mm  ", "-42m ", "-4m2 ", "4/mmm", "3    ", "-3   ",
    "32   ", "3m   ", "-3m  ", "312  ", "31m  ", "-31m ", "6    ", "-6   ", "6/m  ", "622  ",
    "6mm  ", "-62m ", "-6m2 ", "6/mmm", "23   ", "m-3  ", "432  ", "-43m ", "m-3m ", "m3   ",
    "m3m  "};
const std::array<Group_Setting_Record, Num_Settings>& records() {
    static const auto* const made = [] {
        auto* t = new std::array<Group_Setting_Record, Num_Settings>;
        for (std::size_t i = 0; i < t->size(); ++i) {
            const detail::Setting_Row_Text& row = detail::Settings_Data[i];
            (*t)[i] = {row.number,      detail::row_text(row.hm_symbol), detail::row_text(row.hall_symbol),
                       row.laue_number, row.pg_number,                   row.asu_limits,
                       detail::row_text(row.setting_code)};
        }
        return t;
    }();
    return *made;
}
} // namespace

void Init_Settings_Table() { settings_present = true; }
void Free_Settings_Table() { settings_present = false; }
bool Settings_Table_Present() { return settings_present; }

std::span<const Group_Setting_Record, Num_Settings> Settings_Table() {
    assert(settings_present && "settings table read before Init_Settings_Table");
    return std::span<const Group_Setting_Record, Num_Settings>(records());
}

const Group_Setting_Record& setting_row(int i) {
    assert(settings_present && "settings table read before Init_Settings_Table");
    if (i < 1 || i > Num_Settings) return blank_setting;
    return records()[static_cast<std::size_t>(i - 1)];
}

std::string_view Laue_Class_Name(int laue_number) {
    if (laue_number < 1 || laue_number > 16) return "     ";
    return laue_names[static_cast<std::size_t>(laue_number - 1)];
}

std::string_view Point_Group_Name(int pg_number) {
    if (pg_number < 1 || pg_number > 41) return "     ";
    return pg_names[static_cast<std::size_t>(pg_number - 1)];
}

} // namespace TSML_Group_Tables
