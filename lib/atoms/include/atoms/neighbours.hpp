// The image search shared by the coordination table and the distance listings: for one central
// position and one symmetry image y of a source atom, every translate y + t (+ centring) that passes
// the reciprocal-length box test and is not a repeat of a position already accepted for the pair.
// The whole-cell translations are taken from a range wide enough for any distance between xo and y,
// so no neighbour is lost when the images or the input positions lie outside the cell.
#pragma once

#include <array>
#include <cmath>
#include <span>
#include <vector>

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

// Whole-cell translations (ascending, per axis) for which some centring vector passes the box test
// on that axis: floor(xo - y - r) - 1 .. ceil(xo - y + r) + 1, filtered with exactly the box test's
// arithmetic. False when the range cannot be formed (non-finite or absurdly large values).
inline bool Neighbour_Axis_Translations(float xo, float y, float q, float r, float dmax,
                                        std::span<const Vec3> centring, int axis, std::vector<int>& out) {
    out.clear();
    const double lo = std::floor(double(xo) - double(y) - double(r)) - 1.0;
    const double hi = std::ceil(double(xo) - double(y) + double(r)) + 1.0;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo < -1.0e7 || hi > 1.0e7 || hi - lo > 1.0e6) return false;
    for (int t = int(lo); t <= int(hi); ++t) {
        for (const Vec3& c : centring) {
            const float tn = float(t) + c[axis];
            const float z = y + tn;
            if (!(std::fabs(z - xo) * q > dmax)) {
                out.push_back(t);
                break;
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
    thread_local std::array<std::vector<int>, 3> ts;
    for (int k = 0; k < 3; ++k)
        if (!Neighbour_Axis_Translations(xo[k], y[k], box.q[k], box.r[k], box.dmax, centring, k, ts[k]))
            return true;
    for (int t1 : ts[0])
        for (int t2 : ts[1])
            for (int t3 : ts[2])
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
    return true;
}

// |m v| with m = Cr_Orth_cel: the Cartesian length of a fractional difference.
inline float Orth_Length(const std::array<std::array<float, 3>, 3>& m, const Vec3& v) {
    const float x = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
    const float y = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
    const float z = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace TSML_Geometry
