// Present/absent state of the Wyckoff positions table and its row accessors; the rows are constants
// (wyckoff_data.cpp).
#include "symtab/wyckoff_table.hpp"

#include <atomic>
#include <cassert>

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
// Only a flag: the rows are constants, so a read never races an Init or a Free.
std::atomic<bool> wyckoff_present{false};

constexpr std::string_view blank_orbit = "               ";
constexpr Wyckoff_Table_Record blank_wyckoff = [] {
    Wyckoff_Table_Record r{};
    for (auto& t : r.orbit) t = blank_orbit;
    return r;
}();
} // namespace

void Init_Wyckoff_Table() { wyckoff_present = true; }
void Free_Wyckoff_Table() { wyckoff_present = false; }
bool Wyckoff_Table_Present() { return wyckoff_present; }

std::span<const Wyckoff_Table_Record, Num_Wyckoff_Rows> Wyckoff_Table() {
    assert(wyckoff_present && "Wyckoff table read before Init_Wyckoff_Table");
    return std::span<const Wyckoff_Table_Record, Num_Wyckoff_Rows>(detail::Wyckoff_Data);
}

const Wyckoff_Table_Record& wyckoff_row(int i) {
    assert(wyckoff_present && "Wyckoff table read before Init_Wyckoff_Table");
    if (i < 1 || i > Num_Wyckoff_Rows) return blank_wyckoff;
    return detail::Wyckoff_Data[static_cast<std::size_t>(i - 1)];
}

} // namespace TSML_Group_Tables
