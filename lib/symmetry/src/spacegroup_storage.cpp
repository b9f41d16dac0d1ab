// Stored form, copy and comparison of the space-group record.
#include "symmetry/spacegroup_storage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"

namespace TSML_Symmetry {

namespace {

// Little-endian packing, whatever the host.
void put_u32(std::string& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xFFu));
}
// Signed counts travel as their two's-complement bits, so a negative count reaches the stream
// unchanged and is refused by the reader.
void put_i32(std::string& b, int v) { put_u32(b, static_cast<std::uint32_t>(v)); }
// The bits are copied without numeric conversion, so the value read back is bit-identical as long
// as float is the 4-byte type that memcpy assumes here.
void put_f32(std::string& b, float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    put_u32(b, u);
}
// Each text takes exactly n bytes whatever its length, which is what lets the reader ask for whole
// chunks of known size.
void put_text(std::string& b, std::string_view s, std::size_t n) { b += Tessera::fixed(s, n); }

// A group of fields read in one go, then taken apart in order.
struct Chunk {
    // Holds just the latest chunk; read_chunk replaces it and rewinds the cursor.
    std::string bytes;
    std::size_t at = 0;
    // Moves the cursor by 4 without checking the end, so the caller must have loaded a chunk at
    // least as long as the fields it takes out. The cast through unsigned char keeps a byte such
    // as 0xFF from sign-extending over the higher bytes.
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]))
                 << (8 * k);
        at += 4;
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    float f32() {
        const std::uint32_t u = u32();
        float v = 0;
        std::memcpy(&v, &u, 4);
        return v;
    }
    std::string text(std::size_t n) {
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
};

// Succeeds only when all n bytes arrive. A short read returns false and leaves the missing tail as
// zeros; n of zero succeeds without touching the stream.
bool read_chunk(std::istream& in, std::size_t n, Chunk& c) {
    c.bytes.assign(n, '\0');
    c.at = 0;
    if (n == 0) return true;
    in.read(c.bytes.data(), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

} // namespace

// The record is packed into memory first and sent with one write. Field order and widths are the
// file format: any change here needs the same change in Read_Bin_SpaceGroup, including its chunk
// sizes. Stream errors are not reported, so the caller has to look at the stream state.
void Write_Bin_SpaceGroup(const SpaceGroup_Type& g, std::ostream& unit) {
    std::string b;
    put_i32(b, g.Number);
    put_text(b, g.HM_Symbol, 20);
    put_text(b, g.Hall_Symbol, 16);
    put_text(b, g.Crystal_System, 12);
    put_text(b, g.Laue_Class, 5);
    put_text(b, g.Point_Group, 5);
    put_text(b, g.Setting_Choice, 5);
    put_text(b, g.Setting_Type, 90);
    // True is written as all one bits; the reader looks at the lowest bit alone, so a writer that
    // stores true as 1 is understood too.
    put_u32(b, g.Hexagonal ? 0xFFFFFFFFu : 0u);
    put_text(b, g.Lattice_Letter, 1);
    put_text(b, g.Lattice_Symbol, 2);
    put_i32(b, g.Lattice_Count);
    // Exactly the vectors and operators the counts declare, so that the layout always reads back; a
    // record whose arrays are shorter than its counts is padded with zeros.
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(g.Lattice_Count, 0)); ++k)
        for (float x : k < g.Centring_Vectors.size() ? g.Centring_Vectors[k] : Vec3f{}) put_f32(b, x);
    put_text(b, g.Bravais_Text, 51);
    put_text(b, g.Centre_Text, 80);
    put_i32(b, g.Centric_Code);
    for (float x : g.Inversion_Centre) put_f32(b, x);
    put_i32(b, g.Reduced_Op_Count);
    put_i32(b, g.Multiplicity);
    put_i32(b, g.Generator_Count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(g.Multiplicity, 0)); ++i) {
        // Past the end of Ops a default operator is written, keeping each operator at 36 bytes of
        // rotation, 12 of translation and 50 of text.
        const Sym_Oper_Type op = i < g.Ops.size() ? g.Ops[i] : Sym_Oper_Type{};
        // The rotation goes out column by column: [0][0], [1][0], [2][0], then [0][1] and so on.
        // The reader nests its loops the same way; swapping them on one side would transpose every
        // matrix.
        for (std::size_t col = 0; col < 3; ++col)
            for (std::size_t row = 0; row < 3; ++row) put_i32(b, op.Rotation[row][col]);
        for (float x : op.Translation) put_f32(b, x);
        put_text(b, i < g.Op_Texts.size() ? g.Op_Texts[i].view() : std::string_view(), 50);
    }
    // Column 0 of all three axes comes first, then column 1, which makes 24 bytes.
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t axis = 0; axis < 3; ++axis) put_f32(b, g.Asym_Unit[axis][k]);
    const Wyckoff_Type& w = *g.Wyckoff;
    // The clamped count is both written and used as the loop bound, so the stored number always
    // matches the orbits that follow, even if Orbit_Count is negative or larger than the array.
    const int orbits = std::clamp(w.Orbit_Count, 0, static_cast<int>(w.Orbits.size()));
    put_i32(b, orbits);
    for (int i = 0; i < orbits; ++i) {
        const Wyckoff_Orbit_Type& o = w.Orbits[static_cast<std::size_t>(i)];
        // Same rule for positions: the stored count is the number of 40-byte texts that really
        // follow the representative.
        const int p = std::clamp(o.Position_Count, 0, static_cast<int>(o.Positions.size()));
        put_i32(b, p);
        put_text(b, o.Representative, 40);
        for (int k = 0; k < p; ++k) put_text(b, o.Positions[static_cast<std::size_t>(k)], 40);
    }
    unit.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Reads the layout of Write_Bin_SpaceGroup. Every count is checked before it sizes an array or
// bounds a loop. On failure g keeps whatever was read up to that point, so its contents are
// meaningful only when ok is true.
void Read_Bin_SpaceGroup(SpaceGroup_Type& g, std::istream& unit, bool& ok) {
    Reset_SpaceGroup(g);
    // Stays false until the last line, so each early return reports failure without further work.
    ok = false;
    Chunk c;
    // Fixed head of the record: 4 + 20 + 16 + 12 + 5 + 5 + 5 + 90 + 4 + 1 + 2 + 4 = 168 bytes,
    // ending with the lattice count that sizes the next chunk.
    if (!read_chunk(unit, 168, c)) return;
    g.Number = c.i32();
    g.HM_Symbol = c.text(20);
    g.Hall_Symbol = c.text(16);
    g.Crystal_System = c.text(12);
    g.Laue_Class = c.text(5);
    g.Point_Group = c.text(5);
    g.Setting_Choice = c.text(5);
    g.Setting_Type = c.text(90);
    g.Hexagonal = (c.u32() & 1u) != 0;
    g.Lattice_Letter = c.text(1);
    g.Lattice_Symbol = c.text(2);
    g.Lattice_Count = c.i32();
    const int l = g.Lattice_Count;
    // Without the upper limit a damaged count would drive the allocation and the chunk size below.
    if (l < 0 || l > Max_Lattice_Points) return;
    g.Centring_Vectors.assign(static_cast<std::size_t>(l), Vec3f{});
    // Twelve bytes per centring vector plus 51 + 80 + 4 + 12 + 3 * 4 = 159 fixed bytes; three
    // vectors would need 36 + 159 = 195.
    if (!read_chunk(unit, 12 * static_cast<std::size_t>(l) + 159, c)) return;
    for (Vec3f& v : g.Centring_Vectors)
        for (float& x : v) x = c.f32();
    g.Bravais_Text = c.text(51);
    g.Centre_Text = c.text(80);
    g.Centric_Code = c.i32();
    for (float& x : g.Inversion_Centre) x = c.f32();
    g.Reduced_Op_Count = c.i32();
    g.Multiplicity = c.i32();
    g.Generator_Count = c.i32();
    const int m = g.Multiplicity;
    if (m < 0 || m > Max_Stored_Operators) return;
    g.Ops.assign(static_cast<std::size_t>(m), Sym_Oper_Type{});
    g.Op_Texts.assign(static_cast<std::size_t>(m), FixedText<50>{});
    for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i) {
        // 9 * 4 + 3 * 4 + 50 = 98 bytes, read per operator, so a truncated stream stops at the
        // first incomplete one.
        if (!read_chunk(unit, 98, c)) return;
        for (std::size_t col = 0; col < 3; ++col)
            for (std::size_t row = 0; row < 3; ++row) g.Ops[i].Rotation[row][col] = c.i32();
        for (float& x : g.Ops[i].Translation) x = c.f32();
        g.Op_Texts[i] = c.text(50);
    }
    if (!read_chunk(unit, 24, c)) return;
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t axis = 0; axis < 3; ++axis) g.Asym_Unit[axis][k] = c.f32();
    if (!read_chunk(unit, 4, c)) return;
    const int orbits = c.i32();
    if (orbits < 0 || orbits > static_cast<int>(std::tuple_size_v<decltype(Wyckoff_Type::Orbits)>)) return;
    Wyckoff_Type& w = g.Wyckoff.edit();
    // Set before the orbits are read; if the stream ends early the count exceeds the orbits filled
    // in, and ok remains false.
    w.Orbit_Count = orbits;
    for (int i = 0; i < orbits; ++i) {
        Wyckoff_Orbit_Type& o = w.Orbits[static_cast<std::size_t>(i)];
        if (!read_chunk(unit, 4, c)) return;
        o.Position_Count = c.i32();
        // The positions go into an array of fixed extent, so a count beyond it must be refused
        // before the loop indexes with it.
        if (o.Position_Count < 0 || o.Position_Count > static_cast<int>(o.Positions.size())) return;
        if (!read_chunk(unit, 40, c)) return;
        o.Representative = c.text(40);
        for (int k = 0; k < o.Position_Count; ++k) {
            if (!read_chunk(unit, 40, c)) return;
            o.Positions[static_cast<std::size_t>(k)] = c.text(40);
        }
    }
    ok = true;
}

// Converts a record with real-valued rotations to one with integer rotations. All entries are
// checked before any field is copied, so a refused source leaves t in its reset state with
// Err_Symmetry set.
void Copy_SpaceGroup(const NonConv_SpaceGroup_Type& s, SpaceGroup_Type& t) {
    Reset_SpaceGroup(t);
    // Clears an earlier error, so that the flag afterwards speaks for this copy.
    Reset_Symmetry_Error();
    const std::size_t m = static_cast<std::size_t>(std::max(s.Multiplicity, 0));
    for (std::size_t i = 0; i < std::min(m, s.Ops.size()); ++i)
        for (const auto& row : s.Ops[i].Rotation)
            for (const float r : row) {
                // Scaled by 100 for the test below: 0.3 becomes 30 and is refused, while 0.004
                // becomes 0.4, passes, and is rounded when the rotations are copied.
                const float a = 100.0f * std::fabs(r);
                int unused = 0;
                // Far from every integer, or no number an integer rotation can hold.
                if ((a > 0.5f && a < 99.5f) || !std::isfinite(r) || !Tessera::nint32_checked(r, unused)) {
                    Err_Symmetry.set("No copy was possible for SpgN to Spg ");
                    return;
                }
            }
    t.Number = s.Number;
    t.HM_Symbol = s.HM_Symbol;
    t.Hall_Symbol = s.Hall_Symbol;
    t.Gen_Hall_Symbol = s.Gen_Hall_Symbol;
    t.Crystal_System = s.Crystal_System;
    t.Laue_Class = s.Laue_Class;
    t.Point_Group = s.Point_Group;
    t.Setting_Choice = s.Setting_Choice;
    t.Setting_Type = s.Setting_Type;
    t.Lattice_Letter = s.Lattice_Letter;
    t.Lattice_Symbol = s.Lattice_Symbol;
    t.Lattice_Count = s.Lattice_Count;
    // An empty source list leaves the vectors as the reset made them; otherwise the list is cut or
    // zero-filled to agree with Lattice_Count.
    if (!s.Centring_Vectors.empty()) {
        t.Centring_Vectors = s.Centring_Vectors;
        t.Centring_Vectors.resize(static_cast<std::size_t>(std::max(s.Lattice_Count, 0)), Vec3f{});
    }
    t.Bravais_Text = s.Bravais_Text;
    t.Centre_Text = s.Centre_Text;
    t.Centric_Code = s.Centric_Code;
    t.Inversion_Centre = s.Inversion_Centre;
    t.Reduced_Op_Count = s.Reduced_Op_Count;
    t.Multiplicity = s.Multiplicity;
    t.Generator_Count = s.Generator_Count;
    // Texts follow the same rule: absent ones are left alone, present ones are brought to exactly
    // m entries.
    if (!s.Op_Texts.empty()) {
        t.Op_Texts = s.Op_Texts;
        t.Op_Texts.resize(m);
    }
    // Ops always gets m entries; those the source does not supply stay default operators.
    t.Ops.assign(m, Sym_Oper_Type{});
    for (std::size_t i = 0; i < std::min(m, s.Ops.size()); ++i) {
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c) t.Ops[i].Rotation[r][c] = Tessera::nint32(s.Ops[i].Rotation[r][c]);
        t.Ops[i].Translation = s.Ops[i].Translation;
    }
}

// Only the operator texts decide; numbers, symbols and numeric operators are not consulted. A
// record with a multiplicity of zero or less equals nothing, not even itself.
bool Equal_SpaceGroups(const SpaceGroup_Type& a, const SpaceGroup_Type& b) {
    if (a.Multiplicity <= 0 || b.Multiplicity <= 0 || a.Multiplicity != b.Multiplicity) return false;
    const std::size_t m = static_cast<std::size_t>(a.Multiplicity);
    // Both lists are indexed up to m below, so a record with fewer texts than its multiplicity
    // counts as different.
    if (a.Op_Texts.size() < m || b.Op_Texts.size() < m) return false;
    std::vector<std::string> ta, tb;
    for (std::size_t i = 0; i < m; ++i) {
        ta.push_back(a.Op_Texts[i].str());
        tb.push_back(b.Op_Texts[i].str());
    }
    return TSML_Text_Tools::Equal_String_Sets(ta, a.Multiplicity, tb, b.Multiplicity);
}

} // namespace TSML_Symmetry
