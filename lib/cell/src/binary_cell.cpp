// Serialisation of the binary cell record, field by field in a fixed byte order.
#include "cell/binary_cell.hpp"

#include <array>
#include <bit>
#include <cstdint>

namespace TSML_Crystal_Metrics {

namespace {

// Shifts work on the integer value and not on memory, so the least significant byte comes first on
// hosts of either byte order; 1.0f, bits 0x3F800000, is stored as 00 00 80 3F.
void put_float(unsigned char* p, float x) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    p[0] = static_cast<unsigned char>(b & 0xFFu);
    p[1] = static_cast<unsigned char>((b >> 8) & 0xFFu);
    p[2] = static_cast<unsigned char>((b >> 16) & 0xFFu);
    p[3] = static_cast<unsigned char>((b >> 24) & 0xFFu);
}
float get_float(const unsigned char* p) {
    const std::uint32_t b = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                            (std::uint32_t(p[3]) << 24);
    return std::bit_cast<float>(b);
}

// The items of the record in file order, as spans of floats (matrices column by column).
struct Item {
    enum Kind { Vector, Matrix, Scalar, Character } kind;
    std::size_t bytes;
};
// The sizes add up to 6*12 + 6*36 + 2*4 + 1 = 297 bytes. The sequence has to match vectors(),
// matrices() and the order of writing, since the reader picks its targets by counting the items of
// each kind.
constexpr Item Items[] = {
    {Item::Vector, 12}, {Item::Vector, 12}, {Item::Vector, 12}, {Item::Vector, 12}, {Item::Vector, 12},
    {Item::Vector, 12}, {Item::Matrix, 36}, {Item::Matrix, 36}, {Item::Matrix, 36}, {Item::Matrix, 36},
    {Item::Matrix, 36}, {Item::Matrix, 36}, {Item::Scalar, 4},  {Item::Scalar, 4},  {Item::Character, 1},
};

// Templated on the cell so that a const cell yields pointers for writing and a mutable one
// pointers for filling; both directions thus share one field order.
template <class C> auto vectors(C& c) {
    return std::array{&c.Lengths, &c.Angles, &c.Lengths_Sigma, &c.Angles_Sigma, &c.Rec_Lengths, &c.Rec_Angles};
}
template <class C> auto matrices(C& c) {
    return std::array{&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv};
}

} // namespace

void Write_Bin_Cell(const Cell_Type& cell, std::ostream& out) {
    std::array<unsigned char, Bin_Cell_Size> buf{};
    unsigned char* p = buf.data();
    for (const Vec3* v : vectors(cell))
        for (float x : *v) {
            put_float(p, x);
            p += 4;
        }
    for (const Mat3* m : matrices(cell))
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                put_float(p, (*m)[i][j]);
                p += 4;
            }
    // Six vectors and six matrices have moved p to offset 288, so the volumes land at 288 and 292
    // and the frame letter at 296.
    put_float(p, cell.Volume);
    put_float(p + 4, cell.Rec_Volume);
    p[8] = static_cast<unsigned char>(cell.Frame);
    out.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
}

// Fields are filled as they are read, so after a short stream the earlier ones hold new values and
// the later ones their old values; use the cell only when ok is true.
void Read_Bin_Cell(Cell_Type& cell, std::istream& in, bool& ok) {
    ok = true;
    const auto vec = vectors(cell);
    const auto mat = matrices(cell);
    int nv = 0, nm = 0, ns = 0;
    for (const Item& item : Items) {
        unsigned char buf[36];
        in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(item.bytes));
        if (!in || in.gcount() != static_cast<std::streamsize>(item.bytes)) {
            ok = false;
            return;
        }
        switch (item.kind) {
        case Item::Vector:
            for (int k = 0; k < 3; ++k) (*vec[nv])[k] = get_float(buf + 4 * k);
            ++nv;
            break;
        case Item::Matrix:
            // The column is the outer index, as in the writer: row 0, column 1 sits at byte 12 of
            // the item.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) (*mat[nm])[i][j] = get_float(buf + 4 * (3 * j + i));
            ++nm;
            break;
        case Item::Scalar:
            (ns++ == 0 ? cell.Volume : cell.Rec_Volume) = get_float(buf);
            break;
        case Item::Character:
            cell.Frame = static_cast<char>(buf[0]);
            break;
        }
    }
}

} // namespace TSML_Crystal_Metrics
