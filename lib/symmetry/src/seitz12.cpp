// Exact operator arithmetic in twelfths, shared by the closure, the lattice routines and the Hall
// interpreter.
#include "symmetry/seitz12.hpp"

#include <cmath>

#include "cell/vector3.hpp"
#include "symmetry/point_groups.hpp"

namespace TSML_Symmetry {

namespace {

constexpr std::array<Vec3i, 1> Twelfths_A{{{0, 6, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_B{{{6, 0, 6}}};
constexpr std::array<Vec3i, 1> Twelfths_C{{{6, 6, 0}}};
constexpr std::array<Vec3i, 1> Twelfths_I{{{6, 6, 6}}};
constexpr std::array<Vec3i, 2> Twelfths_R{{{8, 4, 4}, {4, 8, 8}}};
constexpr std::array<Vec3i, 3> Twelfths_F{{{6, 6, 0}, {6, 0, 6}, {0, 6, 6}}};

int order_of_kind(int kind) {
    switch (kind) {
    case -1: return 2;
    case -3: return 6;
    default: return kind < 0 ? -kind : kind;
    }
}

// std::floor and std::round (halves away from zero) of a double, the same values up to the sign of a
// zero, without a library call below 2^52, where the whole part converts exactly: the closures reduce
// every listed translation with them.
constexpr double Exact_Whole_Range = 4503599627370496.0; // 2^52

double floor_of(double y) {
    if (!(std::fabs(y) < Exact_Whole_Range)) return std::floor(y);
    const double t = double(static_cast<long long>(y));
    return y < t ? t - 1.0 : t;
}

double round_of(double y) {
    if (!(std::fabs(y) < Exact_Whole_Range)) return std::round(y);
    const double t = double(static_cast<long long>(y));
    const double d = y - t; // exact, the sign of y
    return d >= 0.5 ? t + 1.0 : d <= -0.5 ? t - 1.0 : t;
}

} // namespace

// x is first reduced to [0,1), so no huge value is rounded.
int Twelfths_Of(float x) {
    if (!std::isfinite(x)) return 0;
    const double r = double(x) - floor_of(double(x));
    return Mod12(int(round_of(12.0 * r)));
}

Vec3i Twelfths_Of(const Vec3f& t) { return {Twelfths_Of(t[0]), Twelfths_Of(t[1]), Twelfths_Of(t[2])}; }

bool On_Twelfths_Grid(const Vec3f& t) {
    for (float x : t) {
        if (!std::isfinite(x)) return false;
        const double r = 12.0 * (double(x) - floor_of(double(x)));
        if (std::fabs(r - round_of(r)) > 12.0 * double(Grid_Tolerance)) return false;
    }
    return true;
}

Rot3 Negated(const Rot3& r) {
    Rot3 m = r;
    for (auto& row : m)
        for (int& v : row) v = -v;
    return m;
}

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
