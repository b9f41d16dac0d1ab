// Stored form of the space-group record (sizes, byte offsets, round trips, truncated and corrupt
// streams), the copy of a non-conventional record and the equality of groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_storage.hpp"

namespace {

using namespace TSML_Symmetry;

// Checks the binary form of the space-group record by writing it to a string, reading numbers and
// texts at known byte offsets, and reading it back. The same bytes are then cut short or given
// impossible counts to see that Read_Bin_SpaceGroup reports failure through its ok argument. Two
// further tests cover Copy_SpaceGroup, which turns a record with real-valued rotations into one
// with integers, and Equal_SpaceGroups, which compares operator texts.
std::string stored(const SpaceGroup_Type& g) {
    std::ostringstream s;
    Write_Bin_SpaceGroup(g, s);
    return s.str();
}

// Puts the value together from the lowest byte up, so the result does not depend on the byte order
// of the machine. The cast to unsigned char keeps bytes of 0x80 and above from spreading their
// sign into the higher bits.
std::int32_t int_at(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= std::uint32_t(static_cast<unsigned char>(b[at + std::size_t(k)])) << (8 * k);
    return static_cast<std::int32_t>(v);
}
// Counterpart of int_at; shifting the unsigned value lets negative counts be written as well.
void set_int(std::string& b, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = static_cast<char>((std::uint32_t(v) >> (8 * k)) & 0xFF);
}
// Copies the bit pattern, since a plain conversion would turn the integer's value into a float.
float float_at(const std::string& b, std::size_t at) {
    const std::uint32_t u = static_cast<std::uint32_t>(int_at(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

SpaceGroup_Type build(std::string_view s) {
    SpaceGroup_Type g;
    Set_SpaceGroup(s, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
    return g;
}

TEST(SpaceGroupStorage, LayoutOfStoredForm) {
    const SpaceGroup_Type p1 = build("P 1");
    // One lattice point, one operator and no orbits: 327 + 12 + 98 + 28 = 465.
    EXPECT_EQ(stored(p1).size(), 465u);

    SpaceGroup_Type g = build("P 63/m m c");
    // Gives the first orbit a known text, which is looked for at its offset at the end of the
    // test.
    g.Wyckoff.edit().Orbits[0].Representative = "0,0,1/4";
    const std::string b = stored(g);
    const std::size_t l = static_cast<std::size_t>(g.Lattice_Count), m = static_cast<std::size_t>(g.Multiplicity);
    // A lattice point takes three floats (12 bytes). An operator takes 36 for the rotation, 12 for
    // the translation and 50 for the text. The final 28 are six floats of the asymmetric unit and
    // the orbit count. Each orbit then adds a 4-byte count, a 40-byte representative and 40 bytes
    // per position.
    std::size_t size = 327 + 12 * l + 98 * m + 28;
    for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i)
        size += 44 + 40 * static_cast<std::size_t>(g.Wyckoff->Orbits[static_cast<std::size_t>(i)].Position_Count);
    ASSERT_EQ(b.size(), size);
    EXPECT_EQ(int_at(b, 0), 194);
    EXPECT_EQ(b.substr(4, 20), g.HM_Symbol.str());
    EXPECT_EQ(b.substr(24, 16), g.Hall_Symbol.str());
    EXPECT_EQ(b.substr(67, 90), g.Setting_Type.str());
    EXPECT_EQ(int_at(b, 157), -1); // hexagonal: all bits set
    EXPECT_EQ(b.substr(161, 1), "P");
    // The number of lattice points precedes the vectors themselves, so everything after offset 168
    // moves by 12 bytes per point.
    EXPECT_EQ(int_at(b, 164), 1);
    EXPECT_EQ(b.substr(168 + 12 * l, 51), g.Bravais_Text.str());
    EXPECT_EQ(int_at(b, 299 + 12 * l), g.Centric_Code);
    EXPECT_EQ(int_at(b, 319 + 12 * l), 24);
    // Operator 2: rotation column by column, translation, text.
    const std::size_t op2 = 327 + 12 * l + 98;
    const Rot3& r = g.Ops[1].Rotation;
    // The second integer is row 1 of column 0, and the fourth, at byte 12, starts column 1.
    // Reading by rows would swap the two.
    EXPECT_EQ(int_at(b, op2 + 4), r[1][0]);
    EXPECT_EQ(int_at(b, op2 + 12), r[0][1]);
    EXPECT_EQ(float_at(b, op2 + 36 + 8), g.Ops[1].Translation[2]);
    EXPECT_EQ(b.substr(op2 + 48, 50), g.Op_Texts[1].str());
    const std::size_t asu = 327 + 12 * l + 98 * m;
    // The fourth float is the upper limit of the first axis: the three lower limits are stored
    // first, then the three upper ones.
    EXPECT_EQ(float_at(b, asu + 12), g.Asym_Unit[0][1]);
    EXPECT_EQ(int_at(b, asu + 24), g.Wyckoff->Orbit_Count);
    EXPECT_EQ(b.substr(asu + 32, 40), "0,0,1/4" + std::string(33, ' '));
}

TEST(SpaceGroupStorage, RoundTripReproducesStoredFields) {
    for (const char* s : {"P 1", "F m -3 m", "P 63/m m c", "R -3 c", "I 41/a m d", "P n n n:1", "C 1 2/c 1"}) {
        SpaceGroup_Type g = build(s);
        // This field is not part of the stored form, so it must come back blank rather than with
        // this text.
        g.Gen_Hall_Symbol = "not stored";
        std::istringstream in(stored(g));
        SpaceGroup_Type r;
        // A stale number in the target must be replaced by the stored one.
        r.Number = 99;
        bool ok = false;
        Read_Bin_SpaceGroup(r, in, ok);
        ASSERT_TRUE(ok) << s;
        EXPECT_EQ(stored(r), stored(g)) << s;
        EXPECT_TRUE(r.Gen_Hall_Symbol.blank());
        EXPECT_EQ(r.Hexagonal, g.Hexagonal);
        EXPECT_EQ(r.Centring_Vectors, g.Centring_Vectors);
        ASSERT_EQ(r.Ops.size(), g.Ops.size());
        for (std::size_t i = 0; i < g.Ops.size(); ++i) {
            EXPECT_EQ(r.Ops[i].Rotation, g.Ops[i].Rotation);
            EXPECT_EQ(r.Ops[i].Translation, g.Ops[i].Translation);
        }
        EXPECT_EQ(r.Asym_Unit, g.Asym_Unit);
        EXPECT_EQ(r.Wyckoff->Orbit_Count, g.Wyckoff->Orbit_Count);
        for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i) {
            // The multiplicity of an orbit is not stored either and reads back as 0; the number of
            // orbits and their positions do survive.
            EXPECT_EQ(r.Wyckoff->Orbits[std::size_t(i)].Multiplicity, 0);
            EXPECT_EQ(Tessera::trim(r.Wyckoff->Orbits[std::size_t(i)].Positions[0]),
                      Tessera::trim(g.Wyckoff->Orbits[std::size_t(i)].Positions[0]));
        }
    }
}

TEST(SpaceGroupStorage, TruncatedStreams) {
    const SpaceGroup_Type g = build("P 21/c");
    const std::string b = stored(g);
    // Ends inside operator 3: arrays allocated for all operators, the first two filled.
    std::istringstream in(b.substr(0, 327 + 12 + 98 * 2 + 50));
    SpaceGroup_Type r;
    bool ok = true;
    Read_Bin_SpaceGroup(r, in, ok);
    EXPECT_FALSE(ok);
    // The count is read before the operators, so all four entries exist although the data ends in
    // the third.
    ASSERT_EQ(r.Ops.size(), 4u);
    EXPECT_EQ(r.Op_Texts[1], g.Op_Texts[1].view());
    // The cut leaves only two characters of the third text, and such a partial text is not taken
    // over.
    EXPECT_TRUE(r.Op_Texts[2].blank());
    // The cuts fall before any data, inside Setting_Type, inside the first centring vector and
    // just before the last byte. Even one missing byte makes the read fail.
    for (std::size_t cut : {std::size_t(0), std::size_t(100), std::size_t(170), b.size() - 1}) {
        std::istringstream part(b.substr(0, cut));
        Read_Bin_SpaceGroup(r, part, ok);
        EXPECT_FALSE(ok) << cut;
    }
    // No orbits stored: the read ends after the count.
    SpaceGroup_Type p1 = build("P 1");
    std::istringstream whole(stored(p1));
    // r still carries what the failed reads left behind, so a good read has to reset the orbit
    // count to 0.
    Read_Bin_SpaceGroup(r, whole, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.Wyckoff->Orbit_Count, 0);
}

// Counts from a corrupt file are refused before they size anything.
TEST(SpaceGroupStorage, CorruptCountsAreRefused) {
    const SpaceGroup_Type g = build("C 2/m");
    ASSERT_GT(g.Wyckoff->Orbit_Count, 0);
    const std::string b = stored(g);
    const std::size_t l = 2, m = static_cast<std::size_t>(g.Multiplicity);
    // Same layout as above with two lattice points: the orbit count lies 24 bytes into this block
    // and the first orbit's position count 28 bytes into it.
    const std::size_t asu = 327 + 12 * l + 98 * m;
    const std::size_t orbit1 = asu + 28;
    struct Case {
        std::size_t at;
        std::int32_t value;
    };
    // The targets are the counts of lattice points, operators, orbits and positions of the first
    // orbit. Each is tried with a value that is too large, such as 193 or 9217, and with a
    // negative one.
    const Case cases[] = {
        {164, 193},     {164, -1},          {164, 2000000000},     {319 + 12 * l, 9217},
        {319 + 12 * l, -5}, {319 + 12 * l, 2000000000}, {asu + 24, 27}, {asu + 24, -1},
        {orbit1, 49},   {orbit1, -2},
    };
    for (const Case& c : cases) {
        // Starts again from the intact bytes, so each case has exactly one wrong count.
        std::string bad = b;
        set_int(bad, c.at, c.value);
        std::istringstream in(bad);
        SpaceGroup_Type r;
        bool ok = true;
        Read_Bin_SpaceGroup(r, in, ok);
        EXPECT_FALSE(ok) << c.at << " " << c.value;
        EXPECT_LE(r.Centring_Vectors.size(), 192u);
        EXPECT_LE(r.Ops.size(), 9216u);
    }
}

TEST(SpaceGroupStorage, CopyOfNonConventionalRecord) {
    NonConv_SpaceGroup_Type s;
    s.Number = 14;
    s.HM_Symbol = "P21/c";
    s.Lattice_Letter = "P";
    s.Lattice_Count = 1;
    s.Centring_Vectors = {{0, 0, 0}};
    s.Multiplicity = 2;
    s.Reduced_Op_Count = 2;
    s.Op_Texts = {"x,y,z", "-x,-y,-z"};
    s.Ops.resize(2);
    // Elements are rounded to the nearest integer, not cut off: 0.999 becomes 1, and 1.5 below
    // becomes 2.
    s.Ops[0].Rotation = {{{1, 0, 0}, {0, 0.999f, 0}, {0, 0, 1}}};
    s.Ops[1].Rotation = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1.5f}}};
    s.Ops[1].Translation = {0.5f, 0, 0.25f};
    SpaceGroup_Type t;
    Copy_SpaceGroup(s, t);
    ASSERT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(t.Number, 14);
    EXPECT_EQ(t.HM_Symbol.view(), s.HM_Symbol.view());
    EXPECT_EQ(t.Ops[0].Rotation[1][1], 1);
    EXPECT_EQ(t.Ops[1].Rotation[2][2], 2);
    EXPECT_EQ(t.Ops[1].Translation, s.Ops[1].Translation);
    EXPECT_EQ(t.Op_Texts[1], "-x,-y,-z");
    // The source sets neither this flag nor the asymmetric unit, so the copy has false and zeros
    // there.
    EXPECT_FALSE(t.Hexagonal);
    EXPECT_EQ(t.Asym_Unit[0][1], 0.0f);

    // These elements make the copy fail instead of being rounded; 1.0e30 and NaN have no integer
    // value at all.
    for (float bad : {0.5f, -0.3f, 1.0e30f, std::numeric_limits<float>::quiet_NaN()}) {
        s.Ops[1].Rotation[0][1] = bad;
        Copy_SpaceGroup(s, t);
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << bad;
        EXPECT_EQ(Err_Symmetry.message(), "No copy was possible for SpgN to Spg");
        EXPECT_EQ(Tessera::len_trim(Err_Symmetry.Err_Text.view()), 36);
        // The target held the earlier good copy, so a refused copy empties the record and leaves
        // no old data behind.
        EXPECT_EQ(t.Number, 0);
        EXPECT_TRUE(t.Ops.empty());
    }
}

TEST(SpaceGroupStorage, EqualityByOperatorTexts) {
    const SpaceGroup_Type a = build("P 21/c");
    SpaceGroup_Type b = a;
    EXPECT_TRUE(Equal_SpaceGroups(a, a));
    // Only the order of the texts changes, and the groups stay equal.
    std::swap(b.Op_Texts[1], b.Op_Texts[3]);
    EXPECT_TRUE(Equal_SpaceGroups(a, b));
    // One replaced text is enough to make the groups differ, although Ops has not been touched.
    b.Op_Texts[1] = "x,y,z+1/2";
    EXPECT_FALSE(Equal_SpaceGroups(a, b));
    EXPECT_FALSE(Equal_SpaceGroups(a, build("P 2/c")));
    SpaceGroup_Type empty;
    // Records without operators do not count as equal, not even a record and itself.
    EXPECT_FALSE(Equal_SpaceGroups(empty, empty));
}

} // namespace
