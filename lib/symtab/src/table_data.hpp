// The constant rows behind the four tables, defined in their own generated sources so that they compile once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "symtab/settings_table.hpp"
#include "symtab/wyckoff_table.hpp"

namespace TSML_Group_Tables::detail {
// The settings and Wyckoff rows as fixed-width texts: constants without pointers, which the loader
// does not have to relocate (a copied page each) at every start. Their records are made at the first
// read; a text is as long as its row gives it.
struct Setting_Row_Text {
    std::int32_t number;
    char hm_symbol[13];
    char hall_symbol[17];
    std::int32_t laue_number, pg_number;
    std::array<std::int32_t, 6> asu_limits;
    char setting_code[6];
};
struct Wyckoff_Row_Text {
    char hm_symbol[13];
    std::int32_t num_orbits;
    char orbit[Max_Wyckoff_Orbits][16];
};
template <std::size_t N> std::string_view row_text(const char (&t)[N]) {
    const void* end = std::memchr(t, '\0', N);
    return {t, end ? static_cast<std::size_t>(static_cast<const char*>(end) - t) : N};
}

extern const std::array<Setting_Row_Text, Num_Settings> Settings_Data;
extern const std::array<std::string_view, 230> Generator_Data;
extern const std::array<std::string_view, 230> Transform_Data;
extern const std::array<Wyckoff_Row_Text, Num_Wyckoff_Rows> Wyckoff_Data;
} // namespace TSML_Group_Tables::detail
