// The 36 proper rotations through which the engine turns magnetic moments: entries 1-24 the rotation
// parts of the general positions of P m -3 m in the order of the International Tables, entries 25-36
// those of P 6/m m m. Entry 5 maps (x, y, z) to (z, x, y), entry 26 to (-y, x - y, z).
#pragma once

#include <array>

namespace refine {

using Rotation_Matrix = std::array<std::array<int, 3>, 3>; // [row][column]

namespace rotation_detail {
// A matrix from its rows as x, y, z coefficients.
constexpr Rotation_Matrix M(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
    return {{{a, b, c}, {d, e, f}, {g, h, i}}};
}
} // namespace rotation_detail

inline constexpr std::array<Rotation_Matrix, 36> Proper_Rotation_Table = [] {
    using rotation_detail::M;
    return std::array<Rotation_Matrix, 36>{
        // m-3m: 1 x,y,z  2 -x,-y,z  3 -x,y,-z  4 x,-y,-z
        M(1, 0, 0, 0, 1, 0, 0, 0, 1), M(-1, 0, 0, 0, -1, 0, 0, 0, 1), M(-1, 0, 0, 0, 1, 0, 0, 0, -1),
        M(1, 0, 0, 0, -1, 0, 0, 0, -1),
        // 5 z,x,y  6 z,-x,-y  7 -z,-x,y  8 -z,x,-y
        M(0, 0, 1, 1, 0, 0, 0, 1, 0), M(0, 0, 1, -1, 0, 0, 0, -1, 0), M(0, 0, -1, -1, 0, 0, 0, 1, 0),
        M(0, 0, -1, 1, 0, 0, 0, -1, 0),
        // 9 y,z,x  10 -y,z,-x  11 y,-z,-x  12 -y,-z,x
        M(0, 1, 0, 0, 0, 1, 1, 0, 0), M(0, -1, 0, 0, 0, 1, -1, 0, 0), M(0, 1, 0, 0, 0, -1, -1, 0, 0),
        M(0, -1, 0, 0, 0, -1, 1, 0, 0),
        // 13 y,x,-z  14 -y,-x,-z  15 y,-x,z  16 -y,x,z
        M(0, 1, 0, 1, 0, 0, 0, 0, -1), M(0, -1, 0, -1, 0, 0, 0, 0, -1), M(0, 1, 0, -1, 0, 0, 0, 0, 1),
        M(0, -1, 0, 1, 0, 0, 0, 0, 1),
        // 17 x,z,-y  18 -x,z,y  19 -x,-z,-y  20 x,-z,y
        M(1, 0, 0, 0, 0, 1, 0, -1, 0), M(-1, 0, 0, 0, 0, 1, 0, 1, 0), M(-1, 0, 0, 0, 0, -1, 0, -1, 0),
        M(1, 0, 0, 0, 0, -1, 0, 1, 0),
        // 21 z,y,-x  22 z,-y,x  23 -z,y,x  24 -z,-y,-x
        M(0, 0, 1, 0, 1, 0, -1, 0, 0), M(0, 0, 1, 0, -1, 0, 1, 0, 0), M(0, 0, -1, 0, 1, 0, 1, 0, 0),
        M(0, 0, -1, 0, -1, 0, -1, 0, 0),
        // 6/mmm: 25 x,y,z  26 -y,x-y,z  27 -x+y,-x,z  28 -x,-y,z  29 y,-x+y,z  30 x-y,x,z
        M(1, 0, 0, 0, 1, 0, 0, 0, 1), M(0, -1, 0, 1, -1, 0, 0, 0, 1), M(-1, 1, 0, -1, 0, 0, 0, 0, 1),
        M(-1, 0, 0, 0, -1, 0, 0, 0, 1), M(0, 1, 0, -1, 1, 0, 0, 0, 1), M(1, -1, 0, 1, 0, 0, 0, 0, 1),
        // 31 y,x,-z  32 x-y,-y,-z  33 -x,-x+y,-z  34 -y,-x,-z  35 -x+y,y,-z  36 x,x-y,-z
        M(0, 1, 0, 1, 0, 0, 0, 0, -1), M(1, -1, 0, 0, -1, 0, 0, 0, -1), M(-1, 0, 0, -1, 1, 0, 0, 0, -1),
        M(0, -1, 0, -1, 0, 0, 0, 0, -1), M(-1, 1, 0, 0, 1, 0, 0, 0, -1), M(1, 0, 0, 1, -1, 0, 0, 0, -1)};
}();

} // namespace refine
