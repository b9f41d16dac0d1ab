// The four bond-valence reference tables: each built once from the compiled-in data and then only read;
// the loaders copy a built table into the calling thread's loaded copy (keeping the storage when the
// copy exists), a free makes the copy absent. Look-ups in either.
#include "bondvalence/bv_tables.hpp"

#include "bv_tables_data.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Bv_Tables {

namespace {

// The symbol must already be padded to four characters: "O-2" has three and is refused whatever
// the rows contain.
bool exact4(std::string_view key, std::string_view symbol) {
    return symbol.size() == 4 && key == symbol;
}

// A linear scan that returns the first matching row, or -1 when there is none.
template <class Row> int find_exact(const std::vector<Row>& rows, std::string_view symbol) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (exact4(rows[r].Symb, symbol)) return static_cast<int>(r);
    return -1;
}

// Leaves the comparison of lengths to fixed_equal. The soft-ion symbols are built five wide, so
// the four-character test of exact4 could not match them.
template <class Row> int find_padded(const std::vector<Row>& rows, std::string_view symbol) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (Tessera::fixed_equal(rows[r].Symb, symbol)) return static_cast<int>(r);
    return -1;
}

// An absent table answers -1 just like an unknown symbol, so callers that must tell the two apart
// have to test the table itself.
template <class Row> int find_exact(const std::optional<std::vector<Row>>& rows, std::string_view symbol) {
    return rows ? find_exact(*rows, symbol) : -1;
}

template <class Row> int find_padded(const std::optional<std::vector<Row>>& rows, std::string_view symbol) {
    return rows ? find_padded(*rows, symbol) : -1;
}

// A load rewrites every row of an existing copy in place, so references into it stay valid.
template <class Row> void load(std::optional<std::vector<Row>>& table, const std::vector<Row>& rows) {
    // Only an absent copy is created here; the assignment that follows needs an existing vector to
    // write into.
    if (!table) table.emplace();
    *table = rows;
}

// Turns the compiled-in rows into records one for one, so a row index means the same in both.
std::vector<Ion_Record> build_ion_rows() {
    std::vector<Ion_Record> rows(Data::Ion_Rows.size());
    for (std::size_t r = 0; r < Data::Ion_Rows.size(); ++r) {
        const auto& d = Data::Ion_Rows[r];
        auto& row = rows[r];
        row.Z = d.Z;
        // The symbol is brought to exactly four characters because find_exact compares full
        // strings, blanks included.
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
    return rows;
}

std::vector<Bv_Param_Record> build_bv_param_rows() {
    std::vector<Bv_Param_Record> rows(Data::Bv_Param_Rows.size());
    for (std::size_t r = 0; r < Data::Bv_Param_Rows.size(); ++r) {
        const auto& d = Data::Bv_Param_Rows[r];
        auto& row = rows[r];
        row.Symb = Tessera::fixed(d.Symb, 4);
        // Index k is the anion column, numbered as Bv_Anion_Column returns it; N_Bv_Anions must
        // not exceed the 14 entries of the data arrays.
        for (int k = 0; k < N_Bv_Anions; ++k) {
            row.D0[k] = d.D0[k];
            row.B0[k] = d.B0[k];
            row.Ref[k] = d.Ref[k];
        }
    }
    return rows;
}

std::vector<Soft_Bv_Param_Record> build_soft_bv_param_rows() {
    std::vector<Soft_Bv_Param_Record> rows(Data::Soft_Bv_Param_Rows.size());
    for (std::size_t r = 0; r < Data::Soft_Bv_Param_Rows.size(); ++r) {
        const auto& d = Data::Soft_Bv_Param_Rows[r];
        auto& row = rows[r];
        row.Symb = Tessera::fixed(d.Symb, 4);
        // The same anion numbering as in the plain parameter table, so one column index serves
        // both.
        for (int k = 0; k < N_Bv_Anions; ++k) {
            row.R0[k] = d.R0[k];
            row.B[k] = d.B[k];
            row.Nc[k] = d.Nc[k];
            row.R_Cutoff[k] = d.R_Cutoff[k];
            row.Ref[k] = d.Ref[k];
        }
    }
    return rows;
}

std::vector<Soft_Ion_Record> build_soft_ion_rows() {
    std::vector<Soft_Ion_Record> rows(Data::Soft_Ion_Rows.size());
    for (std::size_t r = 0; r < Data::Soft_Ion_Rows.size(); ++r) {
        const auto& d = Data::Soft_Ion_Rows[r];
        auto& row = rows[r];
        // Five characters here, unlike the other three tables, which is why this table is searched
        // with find_padded.
        row.Symb = Tessera::fixed(d.Symb, 5);
        row.Nc = d.Nc;
        row.R0 = d.R0;
        row.R_Cutoff = d.R_Cutoff;
        row.D0 = d.D0;
        row.Rmin = d.Rmin;
        row.Alpha = d.Alpha;
        row.Ref = d.Ref;
    }
    return rows;
}

} // namespace

// Gives the column for the D0, B0 and similar arrays of a row. The symbol must be four characters
// long, and -1 means it is no tabulated anion, so test the result before indexing.
int Bv_Anion_Column(std::string_view symbol) {
    if (symbol.size() != 4) return -1;
    for (int k = 0; k < N_Bv_Anions; ++k)
        if (Bv_Anion(k) == symbol) return k;
    return -1;
}

std::string_view Bv_Reference(int index) {
    // An index outside the list falls back to entry 0, so the caller always gets a valid text and
    // needs no check of its own.
    if (index < 0 || index >= static_cast<int>(Data::References.size())) return Data::References[0];
    return Data::References[static_cast<std::size_t>(index)];
}

const std::vector<Ion_Record>& Ion_Table_Rows() {
    // The local static is built on the first call, and the language makes that initialization safe
    // between threads. The returned reference stays valid while the program runs.
    static const std::vector<Ion_Record> rows = build_ion_rows();
    return rows;
}
const std::vector<Bv_Param_Record>& Bv_Param_Table_Rows() {
    static const std::vector<Bv_Param_Record> rows = build_bv_param_rows();
    return rows;
}
const std::vector<Soft_Bv_Param_Record>& Soft_Bv_Param_Table_Rows() {
    static const std::vector<Soft_Bv_Param_Record> rows = build_soft_bv_param_rows();
    return rows;
}
const std::vector<Soft_Ion_Record>& Soft_Ion_Table_Rows() {
    static const std::vector<Soft_Ion_Record> rows = build_soft_ion_rows();
    return rows;
}

void Load_Ion_Table() { load(Ion_Table, Ion_Table_Rows()); }
// Destroys the rows, so references and row pointers taken from the loaded copy end here, unlike
// with a repeated load.
void Free_Ion_Table() { Ion_Table.reset(); }
void Load_Bv_Param_Table() { load(Bv_Param_Table, Bv_Param_Table_Rows()); }
void Free_Bv_Param_Table() { Bv_Param_Table.reset(); }
void Load_Soft_Bv_Param_Table() { load(Soft_Bv_Param_Table, Soft_Bv_Param_Table_Rows()); }
void Free_Soft_Bv_Param_Table() { Soft_Bv_Param_Table.reset(); }
void Load_Soft_Ion_Table() { load(Soft_Ion_Table, Soft_Ion_Table_Rows()); }
void Free_Soft_Ion_Table() { Soft_Ion_Table.reset(); }

// The look-ups by symbol alone search the loaded copy and return -1 until the matching load has
// run.
int Find_Ion_Padded(std::string_view symbol) { return find_padded(Ion_Table, symbol); }
int Find_Ion_Exact(std::string_view symbol) { return find_exact(Ion_Table, symbol); }
int Find_Bv_Param(std::string_view symbol) { return find_exact(Bv_Param_Table, symbol); }
int Find_Soft_Bv_Param(std::string_view symbol) { return find_exact(Soft_Bv_Param_Table, symbol); }
int Find_Soft_Ion(std::string_view symbol) { return find_padded(Soft_Ion_Table, symbol); }

// The forms with a rows argument need no load: they can search the built rows directly, as
// Calc_Bvel_Map does with Ion_Table_Rows.
int Find_Ion_Padded(const std::vector<Ion_Record>& rows, std::string_view symbol) { return find_padded(rows, symbol); }
int Find_Ion_Exact(const std::vector<Ion_Record>& rows, std::string_view symbol) { return find_exact(rows, symbol); }
int Find_Bv_Param(const std::vector<Bv_Param_Record>& rows, std::string_view symbol) {
    return find_exact(rows, symbol);
}
int Find_Soft_Bv_Param(const std::vector<Soft_Bv_Param_Record>& rows, std::string_view symbol) {
    return find_exact(rows, symbol);
}
int Find_Soft_Ion(const std::vector<Soft_Ion_Record>& rows, std::string_view symbol) {
    return find_padded(rows, symbol);
}

} // namespace TSML_Bv_Tables
