// The life cycle shared by the module's tables: allocate when absent, then rewrite every row from the
// built-in constants (so a second load restores changed values in the same storage); release drops it.
#pragma once

#include <array>
#include <memory>

#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables::detail {

template <class Row, std::size_t N, class Data, class Copy>
void load_table(Loaded_Table<Row, N>& table, const std::array<Data, N>& data, Copy copy) {
    if (!table.Rows) table.Rows = std::make_unique<std::array<Row, N>>();
    for (std::size_t i = 0; i < N; ++i) copy((*table.Rows)[i], data[i]);
}

template <class Row, std::size_t N> void free_table(Loaded_Table<Row, N>& table) { table.Rows.reset(); }

} // namespace TSML_Element_Tables::detail
