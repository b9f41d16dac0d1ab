// The binary atom block: byte layout, round trip, and reads of short, negative and oversized counts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>

#include "atoms/bin_atom_list.hpp"

using namespace TSML_Atoms;

namespace {

// Builds small atom lists, writes them as one binary block and checks the bytes at fixed offsets,
// then reads blocks back, whole or damaged. The block is a 4-byte count followed by 599 bytes per
// atom, so the second record starts at byte 603. The damaged cases edit or cut the written string
// and hand it to the reader either as a seekable string stream or through a buffer that cannot
// seek, because the two kinds of stream end in different states. The values set here are distinct
// from field to field, so most misplaced reads show up as a wrong number.
Atom_List_Type sample(int n) {
    Atom_List_Type list;
    Allocate_Atom_List(n, list);
    for (int i = 0; i < n; ++i) {
        Atom_Type& a = list.Atoms[i];
        a.Label = "Fe" + std::to_string(i + 1) + "_long_label_x";
        a.Chem_Symbol = "Fe";
        a.Sfac_Symbol = "FE3+";
        a.Wyckoff = "b";
        a.Active = i % 2 == 0;
        a.Z = 26;
        a.Mult = 4 + i;
        a.X = {0.125f, -0.5f, 1.75f};
        a.X_Code = {11, 12, 13};
        a.Occ = 0.5f;
        a.U_Type = "u_ij";
        a.Th_Type = "aniso";
        a.U = {0.01f, 0.02f, 0.03f, -0.001f, 0.002f, 0.003f};
        a.U_Equiv = 0.02f;
        a.Charge = 3.0f;
        a.Ind = {1, 2, 3, 4, 5};
        a.N_Var = 2;
        a.Var[24] = 9.5f;
        a.Var_Code[24] = -7;
        a.Info = "spin up";
    }
    return list;
}

// Puts the four bytes together with the lowest first, so the check does not depend on the byte
// order of the host. The step through unsigned char keeps a byte such as 0xff from spreading its
// sign over the higher bits. The caller must keep off + 4 within the string, as s[] is not range
// checked.
std::int32_t i32_at(const std::string& s, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[off + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}
float f32_at(const std::string& s, std::size_t off) { return std::bit_cast<float>(i32_at(s, off)); }

// A stream that cannot seek, as a pipe: the reader cannot know how many bytes are left.
struct Pipe_Buffer : std::streambuf {
    std::string data;
    // The get area points into this object's own data, which is initialised before the body runs,
    // so the buffer must stay in place while a stream uses it. The base class versions of seek and
    // underflow remain: a seek reports failure and reading past the last byte gives end of file.
    explicit Pipe_Buffer(std::string d) : data(std::move(d)) { setg(data.data(), data.data(), data.data() + data.size()); }
};

} // namespace

TEST(BinAtomList, ByteLayoutOfTheBlock) {
    const Atom_List_Type list = sample(2);
    std::ostringstream out;
    Write_Bin_Atom_List(list, out);
    const std::string s = out.str();
    ASSERT_EQ(s.size(), 4u + 2u * 599u);
    EXPECT_EQ(i32_at(s, 0), 2);
    const std::size_t r = 4 + 599; // second atom
    EXPECT_EQ(s.substr(r + 0, 20), "Fe2_long_label_x    ");
    EXPECT_EQ(s.substr(r + 20, 2), "Fe");
    EXPECT_EQ(s.substr(r + 22, 4), "FE3+");
    // A true logical is stored as -1, all 32 bits set, and a false one as 0; sample alternates
    // Active so that both appear.
    EXPECT_EQ(i32_at(s, 4 + 26), -1); // atom 1 active
    EXPECT_EQ(i32_at(s, r + 26), 0);
    EXPECT_EQ(i32_at(s, r + 30), 26);
    EXPECT_EQ(i32_at(s, r + 34), 5);
    // X starts at 38, which makes byte 42 its second component.
    EXPECT_EQ(f32_at(s, r + 42), -0.5f);
    EXPECT_EQ(i32_at(s, r + 82), 13);
    EXPECT_EQ(f32_at(s, r + 86), 0.5f);
    EXPECT_EQ(s.substr(r + 118, 4), "u_ij");
    EXPECT_EQ(s.substr(r + 122, 5), "aniso");
    EXPECT_EQ(f32_at(s, r + 127 + 20), 0.003f);
    EXPECT_EQ(f32_at(s, r + 175), 0.02f);
    EXPECT_EQ(f32_at(s, r + 227), 3.0f);
    EXPECT_EQ(i32_at(s, r + 235 + 16), 5);
    EXPECT_EQ(i32_at(s, r + 255), 2);
    // Var holds 25 four-byte values, so index 24 sits 96 bytes in; checking the last element fixes
    // the length of the array as well as its start.
    EXPECT_EQ(f32_at(s, r + 259 + 96), 9.5f);
    EXPECT_EQ(i32_at(s, r + 459 + 96), -7);
    EXPECT_EQ(s.substr(r + 559, 40), "spin up" + std::string(33, ' '));
}

TEST(BinAtomList, RoundTripLosesOnlyTheWyckoffLetter) {
    const Atom_List_Type list = sample(3);
    std::stringstream io;
    Write_Bin_Atom_List(list, io);
    Atom_List_Type back;
    // Starts at the opposite of the expected result, so the test fails if the reader never sets
    // it.
    bool ok = false;
    Read_Bin_Atom_List(back, io, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.N_Atoms, 3);
    for (int i = 0; i < 3; ++i) {
        Atom_Type expected = list.Atoms[i];
        expected.Wyckoff = ".";
        const Atom_Type& a = back.Atoms[i];
        EXPECT_EQ(a.Label.str(), expected.Label.str());
        EXPECT_EQ(a.Wyckoff.str(), ".");
        EXPECT_EQ(a.Active, expected.Active);
        EXPECT_EQ(a.X, expected.X);
        EXPECT_EQ(a.U, expected.U);
        EXPECT_EQ(a.Var, expected.Var);
        EXPECT_EQ(a.Var_Code, expected.Var_Code);
        EXPECT_EQ(a.Info.str(), expected.Info.str());
    }
}

TEST(BinAtomList, ZeroAtomsKeepsThePreviousArray) {
    Atom_List_Type empty;
    Allocate_Atom_List(0, empty);
    std::stringstream io;
    Write_Bin_Atom_List(empty, io);
    EXPECT_EQ(io.str().size(), 4u);
    Atom_List_Type dest = sample(2);
    bool ok = false;
    Read_Bin_Atom_List(dest, io, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(dest.N_Atoms, 0);
    // Only N_Atoms drops to 0 while the two old atoms stay in the array, so loops must be bounded
    // by N_Atoms and not by Atoms.size().
    EXPECT_EQ(dest.Atoms.size(), 2u);
}

TEST(BinAtomList, BadCountsAreRefused) {
    struct Row {
        std::int32_t count;
        std::size_t bytes_after;
    };
    // A negative count; a count above what the file holds (huge, and a file cut in the third atom).
    const Row rows[] = {{-3, 599}, {2147483647, 599}, {5, 2 * 599 + 100}};
    // The third row announces 5 atoms, 2995 bytes, but only 1298 follow the count.
    for (const auto& r : rows) {
        std::string s(4 + r.bytes_after, ' ');
        // Shifting the unsigned value gives the two's complement bytes: -3 becomes fd ff ff ff.
        const auto u = static_cast<std::uint32_t>(r.count);
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xffu);
        std::istringstream in(s);
        Atom_List_Type list = sample(1);
        bool ok = true;
        Read_Bin_Atom_List(list, in, ok);
        EXPECT_FALSE(ok) << r.count;
        EXPECT_EQ(list.N_Atoms, 0);
        EXPECT_TRUE(list.Atoms.empty());
    }
    std::istringstream two_bytes(std::string(2, '\0'));
    Atom_List_Type list = sample(1);
    bool ok = true;
    Read_Bin_Atom_List(list, two_bytes, ok);
    EXPECT_FALSE(ok);
    // When the count itself cannot be read the destination keeps its old atom, unlike a refused
    // count, which empties the list.
    EXPECT_EQ(list.N_Atoms, 1);
}

TEST(BinAtomList, UnseekableStreamEndingInsideTheThirdAtom) {
    std::ostringstream out;
    Write_Bin_Atom_List(sample(3), out);
    std::string s = out.str();
    // The 30 bytes left of the third record end with the logical at 26 to 29, so Z and everything
    // after it have to come from the defaults.
    s.resize(4 + 2 * 599 + 30); // the third atom stops inside Z
    Pipe_Buffer buf(s);
    std::istream in(&buf);
    Atom_List_Type list;
    bool ok = true;
    Read_Bin_Atom_List(list, in, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(list.N_Atoms, 3);
    EXPECT_EQ(list.Atoms[1].Label.trimmed(), "Fe2_long_label_x");
    EXPECT_EQ(list.Atoms[2].Label.trimmed(), "Fe3_long_label_x"); // items read whole are kept
    EXPECT_TRUE(list.Atoms[2].Active);
    EXPECT_EQ(list.Atoms[2].Z, 0);
    EXPECT_EQ(list.Atoms[2].Info.trimmed(), "None");
}

TEST(BinAtomList, HugeCountOnAnUnseekableStream) {
    std::ostringstream out;
    Write_Bin_Atom_List(sample(2), out);
    std::string s = out.str();
    s[0] = s[1] = s[2] = '\xff';
    s[3] = '\x7f'; // 2147483647 atoms announced, two present
    Pipe_Buffer buf(s);
    std::istream in(&buf);
    Atom_List_Type list;
    bool ok = true;
    Read_Bin_Atom_List(list, in, ok);
    EXPECT_FALSE(ok);
    // Unlike the cut inside the third atom, where the count and the whole items survive, nothing
    // is kept here, not even the two complete atoms.
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atoms.empty());
}

TEST(BinAtomList, LogicalReadsItsLowestBit) {
    std::ostringstream out;
    Write_Bin_Atom_List(sample(1), out);
    std::string s = out.str();
    for (auto [word, expected] : {std::pair{1, true}, std::pair{2, false}}) {
        // Only the low byte of the stored -1 changes, giving 0xffffff01 and then 0xffffff02. The
        // second word is not zero and still reads as false, so a test for non-zero would fail
        // here.
        s[4 + 26] = static_cast<char>(word);
        std::istringstream in(s);
        Atom_List_Type list;
        bool ok = false;
        Read_Bin_Atom_List(list, in, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(list.Atoms[0].Active, expected);
    }
}
