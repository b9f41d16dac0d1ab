// Writing and reading the binary cache of the magnetic group data base byte by byte: the site entry's
// letter byte leaves later integers unaligned, and every read is bounds-checked against the file.
#include "magnetic/magnetic_database_cache.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "magnetic/magnetic_database.hpp"
#include "magnetic_database_lock.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"

namespace TSML_Mag_Database {
namespace {

// Collects the cache image in memory. Integers go out as four bytes, low byte first, whatever the
// machine's own order: 258 becomes 02 01 00 00, and -1 becomes four FF bytes.
class Byte_Writer {
public:
    void put(int v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 0xFFu));
    }
    // Neither a length nor a terminator is written, so the reader must know the width of each text
    // beforehand.
    void put(std::string_view text) { out.append(text); }
    // Row order is used for the point-operator tables and column order for the matrices inside the
    // groups. Writer and reader must agree on this, as a mix-up would transpose the matrices
    // without any read failing.
    void put_rows(const Rot3& m) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) put(m[i][j]);
    }
    void put_columns(const Rot3& m) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) put(m[i][j]);
    }
    void put(const Vec3i& v) {
        for (int x : v) put(x);
    }
    std::string out;
};

// Walks through the bytes that Byte_Writer produced. pos_ never passes the end, and a single
// integer, text or character that does not fit fails without moving it. The reader keeps only a
// view, so the buffer must outlive it.
class Byte_Reader {
public:
    explicit Byte_Reader(std::string_view data) : data_(data) {}
    bool get(int& v) {
        // Comparing the remaining length avoids adding to pos_; the unsigned subtraction cannot
        // wrap because pos_ is at most the size.
        if (data_.size() - pos_ < 4) return false;
        std::uint32_t u = 0;
        // The step through unsigned char matters for bytes from 0x80 up: where char is signed,
        // 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bytes.
        for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos_ + b])) << (8 * b);
        pos_ += 4;
        v = static_cast<int>(u);
        return true;
    }
    template <std::size_t N> bool get(FixedText<N>& t) {
        if (data_.size() - pos_ < N) return false;
        t.text.assign(data_.substr(pos_, N));
        pos_ += N;
        return true;
    }
    bool get(char& c) {
        if (pos_ >= data_.size()) return false;
        c = data_[pos_++];
        return true;
    }
    bool get_rows(Rot3& m) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!get(m[i][j])) return false;
        return true;
    }
    bool get_columns(Rot3& m) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (!get(m[i][j])) return false;
        return true;
    }
    bool get(Vec3i& v) { return get(v[0]) && get(v[1]) && get(v[2]); }
    // Reads a count and accepts 0 to limit. Callers size lists and run loops with the result, so
    // it has to be checked before it is used; a rejected value is already stored in v and its
    // bytes are consumed.
    bool count(int& v, int limit) { return get(v) && v >= 0 && v <= limit; }
    bool at_end() const { return pos_ == data_.size(); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// The loops run on the group's counts, not on list lengths. For type 4 this is called for Bns and
// Og with the same counts, so both descriptions need lists at least that long, which
// Mag_Db_Match_Counts provides after a read.
void write_description(Byte_Writer& w, const Mag_Db_Group& g, const Mag_Db_Description& d) {
    w.put(g.Op_Count);
    for (int k = 0; k < g.Op_Count; ++k) {
        w.put(d.Op_Point[k]);
        w.put(d.Op_Trans[k]);
        w.put(d.Op_Trans_Den[k]);
        w.put(d.Op_Time[k]);
    }
    // The lattice count belongs to the description, so Bns and Og may differ here.
    w.put(d.Latt_Count);
    for (int v = 0; v < d.Latt_Count; ++v) {
        w.put(d.Latt_Vec[v]);
        w.put(d.Latt_Den[v]);
    }
    w.put(g.Wyck_Site_Count);
    for (int s = 0; s < g.Wyck_Site_Count; ++s) {
        w.put(g.Wyck_Pos_Count[s]);
        w.put(g.Wyck_Mult[s]);
        // A view of length 1 over the character selects the text overload and writes a single
        // byte; passing the char itself would promote it to int and write four.
        w.put(std::string_view(&g.Wyck_Letter[s], 1));
        for (int p = 0; p < g.Wyck_Pos_Count[s]; ++p) {
            w.put(d.Wyck_Trans[s][p]);
            w.put(d.Wyck_Den[s][p]);
            w.put_columns(d.Wyck_Rot[s][p]);
            w.put_columns(d.Wyck_Mag[s][p]);
        }
    }
}

// Takes the fields in exactly the order of write_description; a change to one needs the same
// change in the other. The counts are stored in the group, so a second call for Og replaces those
// of Bns.
bool read_description(Byte_Reader& r, Mag_Db_Group& g, Mag_Db_Description& d) {
    // The limit is checked before the lists are sized, so a damaged count cannot ask for a huge
    // allocation.
    if (!r.count(g.Op_Count, Mag_Db_Max_Ops)) return false;
    const auto n = static_cast<std::size_t>(g.Op_Count);
    d.Op_Point.assign(n, 0);
    d.Op_Trans.assign(n, Vec3i{});
    d.Op_Trans_Den.assign(n, 0);
    d.Op_Time.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k)
        if (!(r.get(d.Op_Point[k]) && r.get(d.Op_Trans[k]) && r.get(d.Op_Trans_Den[k]) && r.get(d.Op_Time[k])))
            return false;
    if (!r.count(d.Latt_Count, Mag_Db_Max_Latt)) return false;
    d.Latt_Vec.assign(d.Latt_Count, Vec3i{});
    d.Latt_Den.assign(d.Latt_Count, 0);
    for (int v = 0; v < d.Latt_Count; ++v)
        if (!(r.get(d.Latt_Vec[v]) && r.get(d.Latt_Den[v]))) return false;
    if (!r.count(g.Wyck_Site_Count, Mag_Db_Max_Sites)) return false;
    const auto sites = static_cast<std::size_t>(g.Wyck_Site_Count);
    d.Wyck_Trans.assign(sites, {});
    d.Wyck_Den.assign(sites, {});
    d.Wyck_Rot.assign(sites, {});
    d.Wyck_Mag.assign(sites, {});
    for (std::size_t s = 0; s < sites; ++s) {
        // The && chain fixes the reading order: position count, multiplicity, letter. The count is
        // accepted before it sizes the four lists of this site.
        if (!(r.count(g.Wyck_Pos_Count[s], Mag_Db_Max_Positions) && r.get(g.Wyck_Mult[s]) && r.get(g.Wyck_Letter[s])))
            return false;
        const auto np = static_cast<std::size_t>(g.Wyck_Pos_Count[s]);
        d.Wyck_Trans[s].assign(np, Vec3i{});
        d.Wyck_Den[s].assign(np, 0);
        d.Wyck_Rot[s].assign(np, Rot3{});
        d.Wyck_Mag[s].assign(np, Rot3{});
        for (std::size_t p = 0; p < np; ++p)
            if (!(r.get(d.Wyck_Trans[s][p]) && r.get(d.Wyck_Den[s][p]) && r.get_columns(d.Wyck_Rot[s][p]) &&
                  r.get_columns(d.Wyck_Mag[s][p])))
                return false;
    }
    return true;
}

// Fills db in the order in which Write_Magnetic_Database_Bin lays out the file. Groups must
// already have its full size, since the loop visits the entries that exist. On failure, db keeps
// whatever was read so far.
bool read_all(std::string_view data, Magnetic_Database_Tables& db) {
    Byte_Reader r(data);
    int number = 0;
    for (int n = 0; n < Mag_Db_Nonhex_Ops; ++n)
        if (!(r.get(number) && r.get(db.Nonhex_Op_Label[n]) && r.get(db.Nonhex_Op_Xyz[n]) &&
              r.get_rows(db.Nonhex_Op_Rot[n])))
            return false;
    for (int n = 0; n < Mag_Db_Hex_Ops; ++n)
        if (!(r.get(number) && r.get(db.Hex_Op_Label[n]) && r.get(db.Hex_Op_Xyz[n]) && r.get_rows(db.Hex_Op_Rot[n])))
            return false;
    for (Mag_Db_Group& g : db.Groups) {
        if (!(r.get(g.Bns_Number[0]) && r.get(g.Bns_Number[1]) && r.get(g.Bns_Number_Text) && r.get(g.Bns_Symbol) &&
              r.get(g.Og_Number[0]) && r.get(g.Og_Number[1]) && r.get(g.Og_Number[2]) && r.get(g.Og_Number_Text) &&
              r.get(g.Og_Symbol) && r.get(g.Mag_Type)))
            return false;
        // Only type 4 has the transformation and a second description in the file, so Mag_Type
        // must be read before this point.
        if (g.Mag_Type == 4 &&
            !(r.get_columns(g.Og_Bns_Rot) && r.get(g.Og_Bns_Origin) && r.get(g.Og_Bns_Origin_Den)))
            return false;
        if (!read_description(r, g, g.Bns)) return false;
        if (g.Mag_Type == 4) {
            if (!read_description(r, g, g.Og)) return false;
            // Reading Og has just replaced the shared counts, so the Bns lists are brought to the
            // same lengths before anything loops over them by count.
            Mag_Db_Match_Counts(g);
        }
        // The checks come after the matching and thus see the final counts and lists of both
        // descriptions.
        if (!Mag_Db_Points_Valid(g, g.Bns) || (g.Mag_Type == 4 && !Mag_Db_Points_Valid(g, g.Og))) return false;
        if (!Mag_Db_Denominators_Valid(g, g.Bns) || (g.Mag_Type == 4 && !Mag_Db_Denominators_Valid(g, g.Og)))
            return false;
    }
    // Bytes left over mean that the layout did not fit, so the read fails even though each value
    // was found.
    return r.at_end();
}

} // namespace

// Takes no lock; the caller answers for db staying unchanged meanwhile. The number of groups is
// not stored in the file, so a table of another size is refused.
bool Write_Magnetic_Database_Bin(const Magnetic_Database_Tables& db, const std::filesystem::path& file) {
    if (db.Groups.size() != Mag_Db_Groups) return false;
    Byte_Writer w;
    for (int n = 0; n < Mag_Db_Nonhex_Ops; ++n) {
        w.put(n + 1);
        w.put(db.Nonhex_Op_Label[n].view());
        w.put(db.Nonhex_Op_Xyz[n].view());
        w.put_rows(db.Nonhex_Op_Rot[n]);
    }
    for (int n = 0; n < Mag_Db_Hex_Ops; ++n) {
        w.put(n + 1);
        w.put(db.Hex_Op_Label[n].view());
        w.put(db.Hex_Op_Xyz[n].view());
        w.put_rows(db.Hex_Op_Rot[n]);
    }
    for (const Mag_Db_Group& g : db.Groups) {
        w.put(g.Bns_Number[0]);
        w.put(g.Bns_Number[1]);
        w.put(g.Bns_Number_Text.view());
        w.put(g.Bns_Symbol.view());
        for (int x : g.Og_Number) w.put(x);
        w.put(g.Og_Number_Text.view());
        w.put(g.Og_Symbol.view());
        w.put(g.Mag_Type);
        if (g.Mag_Type == 4) {
            w.put_columns(g.Og_Bns_Rot);
            w.put(g.Og_Bns_Origin);
            w.put(g.Og_Bns_Origin_Den);
        }
        write_description(w, g, g.Bns);
        // The second description is written under the same condition under which read_all expects
        // it.
        if (g.Mag_Type == 4) write_description(w, g, g.Og);
    }
    // through a temporary and a rename: a failed write leaves an older cache whole
    std::string why;
    return Tessera::write_whole_file(file.string(), w.out, why, false);
}

bool Write_Magnetic_Database_Bin(const std::filesystem::path& file) {
    // The shared lock is held until the file is written, so no reload can change the tables
    // halfway.
    std::shared_lock lock(detail::database_lock());
    return Mag_Db_Allocated && Mag_Db_Loaded && Write_Magnetic_Database_Bin(Magnetic_Database, file);
}

namespace {
bool read_file(const std::filesystem::path& file, std::string& data) {
    return Tessera::read_regular_file(file.string(), data); // a pipe would block
}
} // namespace

// Fills the caller's own tables without the module's lock. A file that cannot be read leaves them
// untouched; a failure after that leaves them partly filled.
bool Read_Magnetic_Database_Bin(const std::filesystem::path& file, Magnetic_Database_Tables& tables) {
    std::string data;
    if (!read_file(file, data)) return false;
    try {
        tables.Groups.assign(Mag_Db_Groups, Mag_Db_Group{});
        return read_all(data, tables);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Reads into the module's tables, which must have been allocated before; this function does not
// allocate them itself.
bool Read_Magnetic_Database_Bin(const std::filesystem::path& file) {
    std::unique_lock lock(detail::database_lock());
    if (!Mag_Db_Allocated || Magnetic_Database.Groups.size() != Mag_Db_Groups) return false;
    std::string data;
    if (!read_file(file, data)) return false;
    // Cleared only after the file is in memory, so an unreadable file keeps an earlier load
    // usable. From here on the old contents are overwritten, and any failure leaves the data base
    // marked as not loaded.
    Mag_Db_Loaded = false;
    try {
        if (!read_all(data, Magnetic_Database)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    Mag_Db_Loaded = true;
    return true;
}

} // namespace TSML_Mag_Database
