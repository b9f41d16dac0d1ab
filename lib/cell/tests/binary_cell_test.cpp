// Tests of the binary cell record: the byte layout item by item, round trips and short reads.
#include "cell/binary_cell.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

using namespace TSML_Crystal_Metrics;

namespace {
float at(const std::string& s, std::size_t offset) {
    const auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(s[offset + k])); };
    return std::bit_cast<float>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

// A record whose every stored value is distinct: value = 100 * item + position.
Cell_Type numbered() {
    Cell_Type c;
    Vec3* v[] = {&c.Lengths, &c.Angles, &c.Lengths_Sigma, &c.Angles_Sigma, &c.Rec_Lengths, &c.Rec_Angles};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) (*v[k])[i] = float(100 * (k + 1) + i);
    Mat3* m[] = {&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) (*m[k])[i][j] = float(100 * (k + 7) + 10 * (i + 1) + (j + 1));
    c.Volume = 1300.5f;
    c.Rec_Volume = -1400.25f;
    c.Frame = 'A';
    c.Lengths_Aux = {7, 8, 9};
    return c;
}
} // namespace

TEST(BinaryCell, ByteLayout) {
    std::ostringstream out;
    Write_Bin_Cell(numbered(), out);
    const std::string s = out.str();
    ASSERT_EQ(s.size(), 297u);
    // Offsets of the items: six vectors of 12 bytes, six matrices of 36, two scalars, one character.
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(at(s, 12 * k + 4 * i), float(100 * (k + 1) + i)) << k << i;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) // column by column: (1,1), (2,1), (3,1), (1,2), ...
                EXPECT_EQ(at(s, 72 + 36 * k + 4 * (3 * j + i)), float(100 * (k + 7) + 10 * (i + 1) + (j + 1)));
    EXPECT_EQ(at(s, 288), 1300.5f);
    EXPECT_EQ(at(s, 292), -1400.25f);
    EXPECT_EQ(s[296], 'A');
    // Little-endian bytes of 100.0f (0x42C80000) at offset 0.
    EXPECT_EQ(s.substr(0, 4), std::string("\x00\x00\xC8\x42", 4));
}

TEST(BinaryCell, RoundTripIsBitExact) {
    Cell_Type c;
    Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, c, "X", Vec3{0.001f, 0.002f, 0.003f}, Vec3{0.01f, 0.02f, 0.03f});
    std::stringstream io;
    io << "head"; // the record follows whatever the container wrote before it
    Write_Bin_Cell(c, io);
    std::string head(4, ' ');
    io.read(head.data(), 4);
    Cell_Type r;
    r.Lengths_Aux = {4, 5, 6};
    r.Angles_Aux = {1, 2, 3};
    bool ok = false;
    Read_Bin_Cell(r, io, ok);
    EXPECT_TRUE(ok);
    std::ostringstream again;
    Write_Bin_Cell(r, again);
    std::ostringstream orig;
    Write_Bin_Cell(c, orig);
    EXPECT_EQ(again.str(), orig.str());
    EXPECT_EQ(r.Frame, 'X');
    EXPECT_EQ(r.Lengths_Aux, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(r.Angles_Aux, (std::array<int, 3>{1, 2, 3}));
}

TEST(BinaryCell, ShortReads) {
    const Cell_Type before = numbered();
    // At end of file: nothing changes.
    {
        std::istringstream in("");
        Cell_Type r = before;
        bool ok = true;
        Read_Bin_Cell(r, in, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(r.Lengths, before.Lengths);
        EXPECT_EQ(r.Frame, before.Frame);
    }
    // Cut inside GD: the six vectors are new, GD (incomplete) and the rest keep their old values.
    Cell_Type src;
    Set_Cell({4, 5, 6}, {90, 90, 90}, src);
    std::ostringstream out;
    Write_Bin_Cell(src, out);
    std::istringstream in(out.str().substr(0, 72 + 20));
    Cell_Type r = before;
    bool ok = true;
    Read_Bin_Cell(r, in, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.Lengths, src.Lengths);
    EXPECT_EQ(r.Rec_Angles, src.Rec_Angles);
    EXPECT_EQ(r.GD, before.GD);
    EXPECT_EQ(r.Volume, before.Volume);
    EXPECT_EQ(r.Frame, before.Frame);
}
