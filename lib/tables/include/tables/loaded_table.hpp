// A reference table that is either absent or loaded: one shared instance per program, built from
// constants by its load operation and dropped by its release. Rows are numbered from 1. The module's
// own look-ups never race a load or release; code that runs in several threads reads the read-only
// copies (the *_Rows() functions of each table) instead.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace TSML_Element_Tables {

template <class Row, std::size_t N> struct Loaded_Table {
    static constexpr int Count = static_cast<int>(N);
    std::unique_ptr<std::array<Row, N>> Rows; // null while the table is absent

    bool loaded() const { return Rows != nullptr; }

    // Row i (1 to Count) of a loaded table; like a vector's [], the caller keeps to the range.
    Row& operator()(int i) { return (*Rows)[static_cast<std::size_t>(i - 1)]; }
    const Row& operator()(int i) const { return (*Rows)[static_cast<std::size_t>(i - 1)]; }

    // Row i, or null when the table is absent or i is outside 1 to Count.
    Row* row(int i) { return in_range(i) ? &(*Rows)[static_cast<std::size_t>(i - 1)] : nullptr; }
    const Row* row(int i) const { return in_range(i) ? &(*Rows)[static_cast<std::size_t>(i - 1)] : nullptr; }

    // All rows in order for a scan; empty while the table is absent.
    std::span<Row> rows() { return Rows ? std::span<Row>(*Rows) : std::span<Row>(); }
    std::span<const Row> rows() const { return Rows ? std::span<const Row>(*Rows) : std::span<const Row>(); }

private:
    bool in_range(int i) const { return Rows && i >= 1 && i <= Count; }
};

} // namespace TSML_Element_Tables
