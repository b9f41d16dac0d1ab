// Loaders, removers and look-ups of the four bond-valence reference tables: a load writes every row
// from the compiled-in data (keeping the storage when the table exists), a free makes it absent.
#include "bondvalence/bv_tables.hpp"

#include "bv_tables_data.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Bv_Tables {

namespace {

bool exact4(std::string_view key, std::string_view symbol) {
    return symbol.size() == 4 && key == symbol;
}

template <class Rows> int find_exact(const Rows& rows, std::string_view symbol) {
    if (!rows) return -1;
    for (std::size_t r = 0; r < rows->size(); ++r)
        if (exact4((*rows)[r].Symb, symbol)) return static_cast<int>(r);
    return -1;
}

template <class Rows> int find_padded(const Rows& rows, std::string_view symbol) {
    if (!rows) return -1;
    for (std::size_t r = 0; r < rows->size(); ++r)
        if (Tessera::fixed_equal((*rows)[r].Symb, symbol)) return static_cast<int>(r);
    return -1;
}

template <class T> void ensure(std::optional<std::vector<T>>& table, std::size_t n) {
    if (!table) table.emplace(n);
    table->resize(n);
}

} // namespace

int Bv_Anion_Column(std::string_view symbol) {
    if (symbol.size() != 4) return -1;
    for (int k = 0; k < N_Bv_Anions; ++k)
        if (Bv_Anion(k) == symbol) return k;
    return -1;
}

std::string_view Bv_Reference(int index) {
    if (index < 0 || index >= static_cast<int>(Data::References.size())) return Data::References[0];
    return Data::References[static_cast<std::size_t>(index)];
}

void Load_Ion_Table() {
    ensure(Ion_Table, Data::Ion_Rows.size());
    for (std::size_t r = 0; r < Data::Ion_Rows.size(); ++r) {
        const auto& d = Data::Ion_Rows[r];
        auto& row = (*Ion_Table)[r];
        row.Z = d.Z;
        row.Symb = Tessera::fixed(d.Symb, 4);
        row.Charge = d.Charge;
        row.Default_Charge = d.Default_Charge;
        row.Atomic_Weight = d.Atomic_Weight;
        row.Principal_N = d.Principal_N;
        row.Group = d.Group;
        row.Block = d.Block;
        row.Radius = d.Radius;
        row.Softness = d.Softness;
    }
}
void Free_Ion_Table() { Ion_Table.reset(); }

void Load_Bv_Param_Table() {
    ensure(Bv_Param_Table, Data::Bv_Param_Rows.size());
    for (std::size_t r = 0; r < Data::Bv_Param_Rows.size(); ++r) {
        const auto& d = Data::Bv_Param_Rows[r];
        auto& row = (*Bv_Param_Table)[r];
        row.Symb = Tessera::fixed(d.Symb, 4);
        for (int k = 0; k < N_Bv_Anions; ++k) {
            row.D0[k] = d.D0[k];
            row.B0[k] = d.B0[k];
            row.Ref[k] = d.Ref[k];
        }
    }
}
void Free_Bv_Param_Table() { Bv_Param_Table.reset(); }

void Load_Soft_Bv_Param_Table() {
    ensure(Soft_Bv_Param_Table, Data::Soft_Bv_Param_Rows.size());
    for (std::size_t r = 0; r < Data::Soft_Bv_Param_Rows.size(); ++r) {
        const auto& d = Data::Soft_Bv_Param_Rows[r];
        auto& row = (*Soft_Bv_Param_Table)[r];
        row.Symb = Tessera::fixed(d.Symb, 4);
        for (int k = 0; k < N_Bv_Anions; ++k) {
            row.R0[k] = d.R0[k];
            row.B[k] = d.B[k];
            row.Nc[k] = d.Nc[k];
            row.R_Cutoff[k] = d.R_Cutoff[k];
            row.Ref[k] = d.Ref[k];
        }
    }
}
void Free_Soft_Bv_Param_Table() { Soft_Bv_Param_Table.reset(); }

void Load_Soft_Ion_Table() {
    ensure(Soft_Ion_Table, Data::Soft_Ion_Rows.size());
    for (std::size_t r = 0; r < Data::Soft_Ion_Rows.size(); ++r) {
        const auto& d = Data::Soft_Ion_Rows[r];
        auto& row = (*Soft_Ion_Table)[r];
        row.Symb = Tessera::fixed(d.Symb, 5);
        row.Nc = d.Nc;
        row.R0 = d.R0;
        row.R_Cutoff = d.R_Cutoff;
        row.D0 = d.D0;
        row.Rmin = d.Rmin;
        row.Alpha = d.Alpha;
        row.Ref = d.Ref;
    }
}
void Free_Soft_Ion_Table() { Soft_Ion_Table.reset(); }

int Find_Ion_Padded(std::string_view symbol) { return find_padded(Ion_Table, symbol); }
int Find_Ion_Exact(std::string_view symbol) { return find_exact(Ion_Table, symbol); }
int Find_Bv_Param(std::string_view symbol) { return find_exact(Bv_Param_Table, symbol); }
int Find_Soft_Bv_Param(std::string_view symbol) { return find_exact(Soft_Bv_Param_Table, symbol); }
int Find_Soft_Ion(std::string_view symbol) { return find_padded(Soft_Ion_Table, symbol); }

} // namespace TSML_Bv_Tables
