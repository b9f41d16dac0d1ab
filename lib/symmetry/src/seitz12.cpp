// Exact operator arithmetic in twelfths, shared by the closure, the lattice routines and the Hall
// interpreter.
#include "symmetry/seitz12.hpp"

#include <cmath>

#include "cell/vector3.hpp"
#include "symmetry/point_groups.hpp"
#include "whole_parts.hpp"

namespace TSML_Symmetry {

namespace {

// Centring vectors in twelfths, without the zero vector: 6 is 1/2, 4 is 1/3 and 8 is 2/3.
constexpr std::array<Vec3i, 1> Twelfths_A{{{0, 6, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_B{{{6, 0, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_C{{{6, 6, 0}}};
constexpr std::array<Vec3i, 1> Twelfths_I{{{6, 6, 6}}};
constexpr std::array<Vec3i, 2> Twelfths_R{{{8, 4, 4}, {4, 8, 8}}};
constexpr std::array<Vec3i, 3> Twelfths_F{{{6, 6, 0}, {6, 0, 6}, {0, 6, 6}}};

// An improper axis of odd order needs twice its number to return to the identity, so -1 gives 2
// and -3 gives 6. The others keep their magnitude, and 0 stays 0 for no valid rotation.
int order_of_kind(int kind) {
    switch (kind) {
    case -1: return 2;
    case -3: return 6;
    default: return kind < 0 ? -kind : kind;
    }
}

} // namespace

// x is first reduced to [0,1), so no huge value is rounded.
int Twelfths_Of(float x) {
    if (!std::isfinite(x)) return 0;
    const double r = double(x) - Floor_Of(double(x));
    // Rounding can reach 12, as for x = 0.99 where 11.88 becomes 12, hence Mod12 after it. For x =
    // -0.25, r is 0.75 and the result 9.
    return Mod12(int(Round_Of(12.0 * r)));
}

Vec3i Twelfths_Of(const Vec3f& t) { return {Twelfths_Of(t[0]), Twelfths_Of(t[1]), Twelfths_Of(t[2])}; }

Rot3 Negated(const Rot3& r) {
    Rot3 m = r;
    for (auto& row : m)
        for (int& v : row) v = -v;
    return m;
}

// Entries out of range skip Rotation_Kind and give order 0.
int Rotation_Order(const Rot3& r) { return order_of_kind(Entries_In_Range(r) ? Rotation_Kind(r) : 0); }

std::span<const Vec3i> Centring_Twelfths_Of(char letter) {
    switch (letter) {
    case 'A': case 'a': return Twelfths_A;
    case 'B': case 'b': return Twelfths_B;
    case 'C': case 'c': return Twelfths_C;
    case 'I': case 'i': return Twelfths_I;
    case 'R': case 'r': return Twelfths_R;
    case 'F': case 'f': return Twelfths_F;
    default: return {};
    }
}

} // namespace TSML_Symmetry
