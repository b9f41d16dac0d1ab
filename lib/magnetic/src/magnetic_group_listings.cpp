// The short text and record listings of a data-base group. Operators and positions are named
// through the data-base operator texts; the label table follows the group's own BNS number.
#include "magnetic/magnetic_group_listings.hpp"

#include <cstdint>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic_database_lock.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/moment_texts.hpp"

namespace TSML_Mag_Database {
namespace {

using TSML_Symmetry::Magnetic_Op_Texts;
using TSML_Symmetry::Seitz_Symbol_Db_Op;
using TSML_Symmetry::Translation_Text;
using TSML_Symmetry::Xyz_Text_From_Matrix;
using Tessera::fixed;
using Tessera::fmt_I;
using Tessera::trim;
using Vec3f = std::array<float, 3>;

Vec3f ratio(const Vec3i& v, int den) {
    const float d = static_cast<float>(den);
    return {static_cast<float>(v[0]) / d, static_cast<float>(v[1]) / d, static_cast<float>(v[2]) / d};
}

// The width of 30 gives each operator record the same length; the text listing trims the padding
// off again.
std::string op_text(const Mag_Db_Description& d, int k, bool hexagonal) {
    return fixed(Seitz_Symbol_Db_Op(d.Op_Point[k], d.Op_Time[k], ratio(d.Op_Trans[k], d.Op_Trans_Den[k]), hexagonal),
                 30);
}
std::string translation_text(const Mag_Db_Description& d, int v) {
    return fixed(Translation_Text(ratio(d.Latt_Vec[v], d.Latt_Den[v])), 30);
}
// The moment flag is fixed to false here, so these listings do not follow the global notation
// setting that the group description uses.
std::string position_text(const Mag_Db_Description& d, int s, int p) {
    return fixed(Magnetic_Op_Texts(d.Wyck_Rot[s][p], d.Wyck_Mag[s][p], ratio(d.Wyck_Trans[s][p], d.Wyck_Den[s][p]),
                                   false),
                 35);
}
std::string og_bns_text(const Mag_Db_Group& g) {
    return fixed(Xyz_Text_From_Matrix(g.Og_Bns_Rot, ratio(g.Og_Bns_Origin, g.Og_Bns_Origin_Den), false), 30);
}
// Number texts in full (records) or trimmed (text listing).
std::string bns_text(const Mag_Db_Group& g, bool full) {
    // The full form keeps the number text at its stored width, so the symbol after it does not
    // move with the length of the number. Both forms end up 34 characters wide.
    return fixed("BNS:" + (full ? g.Bns_Number_Text.str() : g.Bns_Number_Text.trimmed()) + " " + g.Bns_Symbol.trimmed(),
                 34);
}
std::string og_text(const Mag_Db_Group& g, bool full) {
    return fixed(" OG:" + (full ? g.Og_Number_Text.str() : g.Og_Number_Text.trimmed()) + " " + g.Og_Symbol.trimmed(),
                 34);
}

// Returns true when the group cannot be listed, after telling the console why. Callers must leave
// at once, because only a false result allows indexing the groups with g - 1.
bool refuse(const Magnetic_Database_Tables& tables, int g, std::ostream& console) {
    if (Mag_Db_Group_Ready(tables, g)) return false;
    console << " => Magnetic data base not loaded or group number out of range\n";
    return true;
}

// The og flag changes the headings only; the data come from d, so the caller has to pass a
// matching pair. Operator and site counts belong to the group and are shared, while the lattice
// count belongs to the description.
void text_description(std::ostream& u, const Mag_Db_Group& g, const Mag_Db_Description& d, bool hexagonal, bool og) {
    u << (og ? "# Operators (OG) :" : "# Operators:") << fmt_I(g.Op_Count, 4) << '\n';
    for (int k = 0; k < g.Op_Count; ++k) u << trim(op_text(d, k, hexagonal)) << '\n';
    u << (og ? "# Lattice vectors (OG):" : "# Lattice vectors:") << fmt_I(d.Latt_Count, 4) << '\n';
    for (int v = 0; v < d.Latt_Count; ++v) u << trim(translation_text(d, v)) << '\n';
    u << (og ? "# Wyckoff sites (OG):" : "# Wyckoff sites:") << fmt_I(g.Wyck_Site_Count, 4) << '\n';
    for (int s = 0; s < g.Wyck_Site_Count; ++s) {
        u << "Wyckoff site #" << fmt_I(s + 1, 3) << ": " << fmt_I(g.Wyck_Pos_Count[s], 4) << fmt_I(g.Wyck_Mult[s], 4)
          << g.Wyck_Letter[s] << '\n';
        for (int p = 0; p < g.Wyck_Pos_Count[s]; ++p) u << trim(position_text(d, s, p)) << '\n';
    }
}

// Sequential unformatted records: length, bytes, length.
struct Record_Writer {
    std::ostream& u;
    // The length stands on both sides of the data, so a reader can step over a record forwards or
    // backwards. The integer 5 takes 12 bytes: 4, 0, 0, 0, then 5, 0, 0, 0, then 4, 0, 0, 0. The
    // stream should be opened in binary mode, as a byte of value 10 may otherwise be expanded on
    // Windows.
    void frame(const std::string& bytes) {
        length(bytes.size());
        u.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        length(bytes.size());
    }
    void length(std::size_t n) {
        const auto v = static_cast<std::uint32_t>(n);
        // Shifting instead of copying memory puts the low byte first on any machine. A text of 34
        // characters gets the marker 34, 0, 0, 0.
        for (int b = 0; b < 4; ++b) u.put(static_cast<char>((v >> (8 * b)) & 0xFFu));
    }
    static std::string bytes(int v) {
        std::string s;
        // Going through unsigned keeps the shifts well defined for negative values: -1 becomes
        // four bytes of 255.
        const auto u32 = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((u32 >> (8 * b)) & 0xFFu));
        return s;
    }
    void integer(int v) { frame(bytes(v)); }
    void text(const std::string& s) { frame(s); }
};

// Each count precedes the records it announces, so a reader knows how many to take. Changing the
// order or dropping a count breaks every reader of the records after it.
void record_description(Record_Writer& r, const Mag_Db_Group& g, const Mag_Db_Description& d, bool hexagonal) {
    r.integer(g.Op_Count);
    for (int k = 0; k < g.Op_Count; ++k) r.text(op_text(d, k, hexagonal));
    r.integer(d.Latt_Count);
    for (int v = 0; v < d.Latt_Count; ++v) r.text(translation_text(d, v));
    r.integer(g.Wyck_Site_Count);
    for (int s = 0; s < g.Wyck_Site_Count; ++s) {
        // The three values share one record of 4 + 4 + 1 = 9 bytes, which is why they are joined
        // as raw bytes before framing; separate calls would give three records.
        r.frame(Record_Writer::bytes(g.Wyck_Pos_Count[s]) + Record_Writer::bytes(g.Wyck_Mult[s]) +
                std::string(1, g.Wyck_Letter[s]));
        for (int p = 0; p < g.Wyck_Pos_Count[s]; ++p) r.text(position_text(d, s, p));
    }
}

} // namespace

void Write_Magnetic_Group_Text(int g, std::ostream& unit, std::ostream& console) {
    detail::with_database([&](const Magnetic_Database_Tables& tables) {
        Write_Magnetic_Group_Text(tables, g, unit, console);
        return 0;
    });
}

// Runs the overload below inside the database call, so the tables are used only while the callback
// is active.
void Write_Magnetic_Group_Records(int g, std::ostream& unit, std::ostream& console) {
    detail::with_database([&](const Magnetic_Database_Tables& tables) {
        Write_Magnetic_Group_Records(tables, g, unit, console);
        return 0;
    });
}

void Write_Magnetic_Group_Text(const Magnetic_Database_Tables& tables, int g, std::ostream& unit,
                               std::ostream& console) {
    // A refused group leaves the unit untouched; only the console receives text.
    if (refuse(tables, g, console)) return;
    const Mag_Db_Group& grp = tables.Groups[g - 1];
    const bool hexagonal = Mag_Db_Hexagonal_Group(tables, g);
    unit << "Group Number:" << fmt_I(g, 5) << ' ' << trim(bns_text(grp, false)) << ' ' << trim(og_text(grp, false))
         << '\n';
    unit << "Group Type:" << fmt_I(grp.Mag_Type, 5) << '\n';
    if (grp.Mag_Type == 4) unit << trim(og_bns_text(grp)) << '\n';
    text_description(unit, grp, grp.Bns, hexagonal, false);
    // Type 4 groups get a second full block from the OG data, with the same operator and site
    // counts but their own lattice vectors.
    if (grp.Mag_Type == 4) text_description(unit, grp, grp.Og, hexagonal, true);
}

void Write_Magnetic_Group_Records(const Magnetic_Database_Tables& tables, int g, std::ostream& unit,
                                  std::ostream& console) {
    if (refuse(tables, g, console)) return;
    const Mag_Db_Group& grp = tables.Groups[g - 1];
    const bool hexagonal = Mag_Db_Hexagonal_Group(tables, g);
    Record_Writer r{unit};
    r.integer(g);
    r.integer(grp.Mag_Type);
    r.text(bns_text(grp, true));
    r.text(og_text(grp, true));
    // This text is trimmed, so its record length varies, unlike the padded operator and position
    // texts. A reader has to rely on the length marker here.
    if (grp.Mag_Type == 4) r.text(trim(og_bns_text(grp)));
    record_description(r, grp, grp.Bns, hexagonal);
    // No record announces the OG block. A reader learns from the type in the second record whether
    // to expect it, along with the transformation text above.
    if (grp.Mag_Type == 4) record_description(r, grp, grp.Og, hexagonal);
}

} // namespace TSML_Mag_Database
