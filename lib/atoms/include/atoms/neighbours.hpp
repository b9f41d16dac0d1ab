// The image search shared by the coordination table and the distance listings: for one central
// position and one symmetry image y of a source atom, every translate y + t (+ centring) that passes
// the reciprocal-length box test and is not a repeat of a position already accepted for the pair.
// The whole-cell translations are taken from a range wide enough for any distance between xo and y,
// so no neighbour is lost when the images or the input positions lie outside the cell.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "cell/vector3.hpp"

namespace TSML_Geometry {

using Vec3 = std::array<float, 3>;

// Per axis, q = 1 / a* and r = dmax a*, the box test rejecting |z - xo| q > dmax.
struct Neighbour_Box {
    float dmax = 0.0f;
    Vec3 q{};
    Vec3 r{};
};

inline Neighbour_Box Make_Neighbour_Box(float dmax, const Vec3& rec_lengths) {
    Neighbour_Box b;
    b.dmax = dmax;
    for (int k = 0; k < 3; ++k) {
        b.q[k] = 1.0f / rec_lengths[k];
        b.r[k] = dmax * rec_lengths[k];
    }
    return b;
}

enum class Image_Verdict { Rejected, Accepted, Stop };

// The whole-cell translations of one axis, ascending: every t with |y + t - xo| <= r up to the rounding
// of the box test (less than one cell), so ceil(xo - y - r) - 1 .. floor(xo - y + r) + 1, whatever the
// cells between xo and y. False when the range cannot be formed (non-finite or absurdly large values).
inline bool Neighbour_Axis_Range(float xo, float y, float r, int& lo, int& hi) {
    const double a = double(xo) - double(y) - double(r), b = double(xo) - double(y) + double(r);
    if (!(a > -1.0e7) || !(b < 1.0e7) || !(b - a < 1.0e6)) return false;
    const int ia = int(a), ib = int(b); // truncations
    lo = (double(ia) < a ? ia + 1 : ia) - 1; // ceil(a) - 1
    hi = (double(ib) > b ? ib - 1 : ib) + 1; // floor(b) + 1
    return true;
}

// True when translation t with some centring vector passes the box test on axis k, in exactly the
// arithmetic of the full test.
[[gnu::always_inline]] inline bool Axis_Passes(const Vec3& xo, const Vec3& y, const Neighbour_Box& box, std::span<const Vec3> centring, int k,
                        int t) {
    for (const Vec3& c : centring) {
        const float tn = float(t) + c[k];
        const float z = y[k] + tn;
        if (!(std::fabs(z - xo[k]) * box.q[k] > box.dmax)) return true;
    }
    return false;
}

// The search proper, without the periodic pre-test of Search_Images.
template <class Judge>
[[gnu::always_inline]] inline bool Search_Images_Core(const Vec3& xo, const Vec3& y, const Neighbour_Box& box, std::span<const Vec3> centring,
                        std::vector<Vec3>& accepted, Judge&& judge) {
    std::array<int, 3> lo{}, hi{};
    for (int k = 0; k < 3; ++k)
        if (!Neighbour_Axis_Range(xo[k], y[k], box.r[k], lo[k], hi[k])) return true;
    // The translations that pass on each axis, kept in a small buffer (a vector for long ranges).
    std::array<std::array<int, 24>, 3> small; // filled before use
    std::array<std::vector<int>, 3> large;
    std::array<const int*, 3> ts{};
    std::array<int, 3> nt{};
    for (int k = 0; k < 3; ++k) {
        const bool fits = hi[k] - lo[k] < 24;
        int* out = small[k].data();
        if (!fits) {
            large[k].resize(std::size_t(hi[k] - lo[k] + 1));
            out = large[k].data();
        }
        int m = 0;
        for (int t = lo[k]; t <= hi[k]; ++t)
            if (Axis_Passes(xo, y, box, centring, k, t)) out[m++] = t;
        if (m == 0) return true;
        ts[k] = out;
        nt[k] = m;
    }
    for (int a1 = 0; a1 < nt[0]; ++a1) {
        const int t1 = ts[0][a1];
        for (int a2 = 0; a2 < nt[1]; ++a2) {
            const int t2 = ts[1][a2];
            for (int a3 = 0; a3 < nt[2]; ++a3) {
                const int t3 = ts[2][a3];
                for (const Vec3& c : centring) {
                    const Vec3 tn{float(t1) + c[0], float(t2) + c[1], float(t3) + c[2]};
                    const Vec3 z{y[0] + tn[0], y[1] + tn[1], y[2] + tn[2]};
                    if (std::fabs(z[0] - xo[0]) * box.q[0] > box.dmax || std::fabs(z[1] - xo[1]) * box.q[1] > box.dmax ||
                        std::fabs(z[2] - xo[2]) * box.q[2] > box.dmax)
                        continue;
                    bool repeat = false;
                    for (const Vec3& u : accepted)
                        if (std::fabs(z[0] - u[0]) + std::fabs(z[1] - u[1]) + std::fabs(z[2] - u[2]) <= 0.001f) {
                            repeat = true;
                            break;
                        }
                    if (repeat) continue;
                    const Image_Verdict v = judge(z, tn);
                    if (v == Image_Verdict::Stop) return false;
                    if (v == Image_Verdict::Accepted) accepted.push_back(z);
                }
            }
        }
    }
    return true;
}

// Runs over t1 (outermost), t2, t3 and the centring vectors (innermost, in order) for the image y of a
// source atom around xo. Each translate that passes the box test and the 0.001 repeat test against
// `accepted` goes to judge(z, tn); an Accepted verdict appends z to `accepted`, Stop ends the search
// (the function then returns false).
template <class Judge>
bool Search_Images(const Vec3& xo, const Vec3& y, const Neighbour_Box& box, std::span<const Vec3> centring,
                   std::vector<Vec3>& accepted, Judge&& judge) {
    // Most images lie nowhere near xo: a periodic pre-test on the folded difference, with a margin for
    // the rounding of the exact test, skips them before any translation is formed.
    bool near = false;
    for (const Vec3& c : centring) {
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const double v = double(y[k]) + double(c[k]) - double(xo[k]);
            if (!(std::fabs(v) < 1.0e9)) break; // huge or not a number: leave it to the exact path
            const double h = v + 0.5;
            long long n = static_cast<long long>(h);
            if (double(n) > h) --n; // floor without a library call
            const double f = std::fabs(v - double(n));
            const double margin = 1.0e-5 * (1.0 + std::fabs(double(y[k])) + std::fabs(double(xo[k])));
            inside = !(f > double(box.r[k]) * (1.0 + 1.0e-5) + margin);
        }
        if (inside) {
            near = true;
            break;
        }
    }
    if (!near) return true;
    return Search_Images_Core(xo, y, box, centring, accepted, judge);
}

// Folded position in [0, 1) per component (huge or non-finite values are kept as they are), for a
// periodic pre-test against Periodic_Reach.
inline Vec3 Fold_Unit(const Vec3& x) {
    Vec3 f = x;
    for (float& v : f)
        if (std::fabs(v) < 1.0e9f) v = v - std::floor(v);
    return f;
}

// Per-axis reach of the periodic pre-test for positions of magnitude up to xmax: r with margins for
// the rounding of the exact box test.
inline Vec3 Periodic_Reach(const Neighbour_Box& box, float xmax) {
    Vec3 reach{};
    for (int k = 0; k < 3; ++k) reach[k] = box.r[k] * (1.0f + 1.0e-5f) + 1.0e-5f * (1.0f + 2.0f * xmax);
    return reach;
}

// |m v| with m = Cr_Orth_cel: the Cartesian length of a fractional difference.
inline float Orth_Length(const std::array<std::array<float, 3>, 3>& m, const Vec3& v) {
    const Vec3 c = TSML_Math3D::Matrix_Times_Vector(m, v);
    return std::sqrt(TSML_Math3D::Dot_Product(c, c));
}

} // namespace TSML_Geometry
