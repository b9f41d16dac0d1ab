// The symmetry operator of a space group: x' = R x + t, an integer rotation and a real translation,
// in fractional coordinates. Every symmetry record of the library holds arrays of these.
#pragma once

#include <array>
#include <vector>

namespace TSML_Symmetry {

using Rot3 = std::array<std::array<int, 3>, 3>; // Rotation[i][j]: row i, column j (0-based)
using Vec3f = std::array<float, 3>;

inline constexpr Rot3 Identity_Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

struct Sym_Oper_Type {
    Rot3 Rotation{}; // the stored form writes it column by column
    Vec3f Translation{};
};

// A counted list of small integer vectors, one per column (3 or 4 components each).
struct Int_Vector_List {
    int Count = 0;
    int Aux_Count = 0;
    int Components = 3;
    std::vector<int> Vectors; // Components x max(Count, 0), column k at [k * Components]
    bool allocated = false;
};

} // namespace TSML_Symmetry
