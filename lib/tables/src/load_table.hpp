// The life cycle shared by the module's tables: allocate when absent, then rewrite every row from the
// built-in constants (so a second load restores changed values in the same storage); release drops it.
// Loads and releases hold the module's table lock alone, the look-ups of the loaded tables share it;
// the read-only copies are built once from the same constants and need no lock.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <type_traits>

#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables::detail {

std::shared_mutex& table_lock();

// The load itself, for a caller that holds the lock alone.
template <class Row, std::size_t N, class Data, class Copy>
void fill_table(Loaded_Table<Row, N>& table, const std::array<Data, N>& data, Copy copy) {
    if (!table.Rows) table.Rows = std::make_unique<std::array<Row, N>>();
    for (std::size_t i = 0; i < N; ++i) copy((*table.Rows)[i], data[i]);
}

template <class Row, std::size_t N, class Data, class Copy>
void load_table(Loaded_Table<Row, N>& table, const std::array<Data, N>& data, Copy copy) {
    std::unique_lock lock(table_lock());
    fill_table(table, data, copy);
}

// Load_Element_Table for a caller that holds the lock alone.
void fill_element_table();

template <class Row, std::size_t N> void free_table(Loaded_Table<Row, N>& table) {
    std::unique_lock lock(table_lock());
    table.Rows.reset();
}

// The rows a load of Data writes, built once (thread-safe initialisation) and never written again.
template <class Row, const auto& Data, class Copy> const auto& shared_rows(Copy copy) {
    static const auto rows = [&] {
        std::array<Row, std::tuple_size_v<std::remove_cvref_t<decltype(Data)>>> r;
        for (std::size_t i = 0; i < r.size(); ++i) copy(r[i], Data[i]);
        return r;
    }();
    return rows;
}

// The first row whose key field equals key blank-padded (or cut) to the field's length.
template <class Row, class Key>
const Row* find_keyed(std::span<const Row> table, Key Row::*field, const std::string& key) {
    if (table.empty()) return nullptr;
    std::string padded = key;
    padded.resize((table[0].*field).str().size(), ' ');
    for (const Row& r : table)
        if ((r.*field).str() == padded) return &r;
    return nullptr;
}

} // namespace TSML_Element_Tables::detail
