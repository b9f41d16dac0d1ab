// Operators in exact arithmetic: an integer rotation with its translation in twelfths of a cell edge,
// the form in which the closure and the Hall interpreter multiply operators. No function here touches
// the error state.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

using Vec3i = std::array<int, 3>;

// An operator with its translation in twelfths, kept in 0..11.
struct Seitz12 {
    Rot3 R{};
    Vec3i t{};
    friend bool operator==(const Seitz12&, const Seitz12&) = default;
};

// Non-negative residue modulo 12.
inline int Mod12(int v) {
    const int m = v % 12;
    return m < 0 ? m + 12 : m;
}
// Element by element, without a call: the closures compare rotations in their inner loops.
inline bool Same_Rotation(const Rot3& a, const Rot3& b) {
    bool same = true;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) same &= a[i][j] == b[i][j];
    return same;
}
// round(12 x) of the part of x in [0,1), modulo 12; 0 for a value that is not finite.
int Twelfths_Of(float x);
Vec3i Twelfths_Of(const Vec3f& t);
inline constexpr float Grid_Tolerance = 0.001f;
// Both at once: true, with Twelfths_Of(t), when t is on the grid; each component is folded once.
// Inline: readers key hundreds of operators with it.
inline bool Grid_Twelfths(const Vec3f& t, Vec3i& twelfths) {
#pragma GCC unroll 3
    for (std::size_t i = 0; i < 3; ++i) {
        // A whole number of twelfths in single precision (every listed fraction of a conventional
        // setting): 12 t is then within 1E-3 of that number, which the test below gives too.
        if (std::fabs(t[i]) < 1000.0f) {
            const float y12 = 12.0f * t[i];
            const int m = static_cast<int>(y12);
            if (static_cast<float>(m) == y12) {
                twelfths[i] = Mod12(m);
                continue;
            }
        }
        const double x = t[i];
        double whole;
        if (std::fabs(x) < 1.0e9) { // the floor by truncation, without a call
            whole = double(static_cast<long long>(x));
            if (whole > x) whole -= 1.0;
        } else if (std::isfinite(x)) {
            whole = std::floor(x);
        } else {
            return false;
        }
        const double y = 12.0 * (x - whole); // in [0, 12]
        // Near a whole number (the only case that passes) y + 1/2 truncates to round(y).
        const double n = double(static_cast<int>(y + 0.5));
        if (std::fabs(y - n) > 12.0 * double(Grid_Tolerance)) return false;
        twelfths[i] = n < 12.0 ? int(n) : 0; // n is 0..12
    }
    return true;
}
// True when every component of t lies within Grid_Tolerance of a multiple of 1/12 (finite values only).
// Grid_Tolerance's test as Grid_Twelfths makes it, inline (the builds test every listed operator).
inline bool On_Twelfths_Grid(const Vec3f& t) {
    Vec3i twelfths;
    return Grid_Twelfths(t, twelfths);
}
// The message that refuses an operator off the grid; the operator's text follows it.
inline constexpr const char* Off_Grid_Message = " Operator translation not a multiple of 1/12: ";
// a.b (apply b, then a), translation reduced modulo 12. Inline: the closures' inner loops are made of it.
inline Seitz12 Seitz_Product(const Seitz12& a, const Seitz12& b) {
    Seitz12 c;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) c.R[i][j] = a.R[i][0] * b.R[0][j] + a.R[i][1] * b.R[1][j] + a.R[i][2] * b.R[2][j];
        c.t[i] = Mod12(a.R[i][0] * b.t[0] + a.R[i][1] * b.t[1] + a.R[i][2] * b.t[2] + a.t[i]);
    }
    return c;
}
// The rotation with every element negated.
Rot3 Negated(const Rot3& r);
// Entries within +-1000: larger ones belong to no rotation of finite order in a sensible setting, and
// the integer products of the closures stay in range.
inline bool Entries_In_Range(const Rot3& r) {
    for (const auto& row : r)
        for (int v : row)
            if (v > 1000 || v < -1000) return false;
    return true;
}
// The order of a rotation from its kind: 1 2 3 4 6, 2 for -1 and -2, 4 for -4, 6 for -3 and -6, 0 for kind 0.
int Rotation_Order(const Rot3& r);
// Twelfths of the centring vectors of a lattice letter (null vector excluded; P and others: none).
std::span<const Vec3i> Centring_Twelfths_Of(char letter);

// A rotation with entries in -1..1 as a number 0..19682 (base 3, row by row); -1 for any other.
inline int Rotation_Code(const Rot3& r) {
    // Without a branch per entry and without a call: the closures look up every product by its code.
#if defined(__SSE2__)
    // The first eight entries as 16-bit lanes (saturated: an entry out of range stays out), checked and
    // weighted by pairs at once; the ninth alone.
    static_assert(sizeof(Rot3) == 9 * sizeof(int));
    const char* bytes = reinterpret_cast<const char*>(&r);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    const __m128i p = _mm_packs_epi32(lo, hi);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i out = _mm_or_si128(_mm_cmpgt_epi16(p, one), _mm_cmpgt_epi16(_mm_set1_epi16(-1), p));
    __m128i s = _mm_madd_epi16(_mm_add_epi16(p, one), _mm_setr_epi16(6561, 2187, 729, 243, 81, 27, 9, 3));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    const unsigned last = unsigned(r[2][2]) + 1u;
    if (_mm_movemask_epi8(out) != 0 || last > 2u) return -1;
    return _mm_cvtsi128_si32(s) + int(last);
#else
    // The digits are weighted each on its own (no chain of nine steps).
    static constexpr unsigned weight[9] = {6561, 2187, 729, 243, 81, 27, 9, 3, 1};
    unsigned code = 0, out = 0;
#pragma GCC unroll 9
    for (int k = 0; k < 9; ++k) {
        const unsigned d = unsigned(r[std::size_t(k / 3)][std::size_t(k % 3)]) + 1u; // 0..2 for entries in -1..1
        out |= d > 2u ? 1u : 0u;
        code += weight[k] * d;
    }
    return out ? -1 : int(code);
#endif
}

} // namespace TSML_Symmetry
