// Present/absent state of the Wyckoff positions table and its row accessors; the records are made once
// from the constant rows (wyckoff_data.cpp) and never change or move after.
#include "symtab/wyckoff_table.hpp"

#include <atomic>
#include <cassert>

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
// Only a flag: the records are made once and never change, so a read never races an Init or a Free.
std::atomic<bool> wyckoff_present{false};

constexpr std::string_view blank_orbit = "               ";
constexpr Wyckoff_Table_Record blank_wyckoff = [] {
    Wyckoff_Table_Record r{};
    for (auto& t : r.orbit) t = blank_orbit;
    return r;
}();
const std::array<Wyckoff_Table_Record, Num_Wyckoff_Rows>& records() {
    static const auto* const made = [] {
        auto* t = new std::array<Wyckoff_Table_Record, Num_Wyckoff_Rows>;
        for (std::size_t i = 0; i < t->size(); ++i) {
            const detail::Wyckoff_Row_Text& row = detail::Wyckoff_Data[i];
            Wyckoff_Table_Record& r = (*t)[i];
            r.hm_symbol = detail::row_text(row.hm_symbol);
            r.num_orbits = row.num_orbits;
            for (std::size_t o = 0; o < r.orbit.size(); ++o) r.orbit[o] = detail::row_text(row.orbit[o]);
        }
        return t;
    }();
    return *made;
}
} // namespace

void Init_Wyckoff_Table() { wyckoff_present = true; }
void Free_Wyckoff_Table() { wyckoff_present = false; }
bool Wyckoff_Table_Present() { return wyckoff_present; }

std::span<const Wyckoff_Table_Record, Num_Wyckoff_Rows> Wyckoff_Table() {
    assert(wyckoff_present && "Wyckoff table read before Init_Wyckoff_Table");
    return std::span<const Wyckoff_Table_Record, Num_Wyckoff_Rows>(records());
}

const Wyckoff_Table_Record& wyckoff_row(int i) {
    assert(wyckoff_present && "Wyckoff table read before Init_Wyckoff_Table");
    if (i < 1 || i > Num_Wyckoff_Rows) return blank_wyckoff;
    return records()[static_cast<std::size_t>(i - 1)];
}

} // namespace TSML_Group_Tables
