// The plane and 3D listers and the observed index ranges.
#include "orbika/reflection_lists.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cell/crystal_cell.hpp"
#include "math/checked.hpp"
#include "orbika/recip_frame.hpp"
#include "vector_ops.hpp"

namespace Orbika {

namespace {

constexpr const char* zero_estimate = "Number of estimated reflections was zero!";
constexpr double max_window = 4.0e8; // nodes visited: beyond this the listing would not end in useful time

using TSML_Crystal_Metrics::Metric_Product;


// Turns the real bound of an index into a loop limit, so that -n..n covers the bound. A bound of
// 3.4 gives 3 + 1 = 4; the added 1 makes up for a fraction lost in rounding. A NaN, infinite or
// larger than 1.0e6 bound is refused.
bool window(double bound, int& n) {
    if (!std::isfinite(bound) || bound > 1.0e6) return false;
    n = Tessera::nint32(bound) + 1;
    return true;
}

} // namespace

// Walks the nodes k u1 + l u2. All checks come before the first write to listing, so a failure
// leaves its former content in place.
Orbika_Status List_Reflec_Plane(const Vec3& u1, const Vec3& u2, float d_min, const Cell_Type& cell,
                                Plane_Listing& listing) {
    Mat3 T;
    float radius = 0.0f;
    // Written as a negation so that a NaN d_min fails too. Success here also means that a, b and
    // sin_g are above zero, which the divisions below rely on.
    if (!(d_min > 0.0f) || !Get_Recip_To_Cart(u1, u2, cell, T, &radius)) return Failure(zero_estimate);
    const Mat3& G = cell.GR;
    const double s = 1.0 / d_min;
    const double a = std::sqrt(Metric_Product(u1, u1, G));
    const double b = std::sqrt(Metric_Product(u2, u2, G));
    const double dot = Metric_Product(u1, u2, G);
    const double sin_g = std::sqrt(std::max(0.0, 1.0 - std::min(1.0, (dot / (a * b)) * (dot / (a * b)))));
    int N1 = 0, N2 = 0;
    // A node lies at least |k| a sin_g from the line along u2, so |k| cannot exceed s / (a sin_g);
    // likewise for l. With d_min 1, a = b = 0.1 and a right angle, N1 = N2 = 11 and 23 * 23 = 529
    // nodes are visited. The product is taken in double because it could overflow an int.
    if (!window(s / (a * sin_g), N1) || !window(s / (b * sin_g), N2) ||
        (2.0 * N1 + 1) * (2.0 * N2 + 1) > max_window)
        return Failure(zero_estimate);
    listing.max_radius = radius;
    auto& list = listing.refl_calc;
    list.Reflections.clear();
    listing.plane_points.clear();
    for (int k = -N1; k <= N1; ++k) {
        for (int l = -N2; l <= N2; ++l) {
            // The origin has q = 0, and its infinite d would pass the test against d_min.
            if (k == 0 && l == 0) continue;
            const Vec3 V{k * u1[0] + l * u2[0], k * u1[1] + l * u2[1], k * u1[2] + l * u2[2]};
            const float q = float(std::sqrt(Metric_Product(V, V, G)));
            const float d = 1.0f / q;
            if (d < d_min) continue;
            TSML_Hkl_Tools::Hkl_Sf_Type e;
            e.Hkl = {Tessera::nint32(V[0]), Tessera::nint32(V[1]), Tessera::nint32(V[2])};
            e.S = d;
            list.Reflections.push_back(e);
            listing.plane_points.push_back(times(T, V[0], V[1], V[2]));
        }
    }
    list.Count = static_cast<int>(list.Reflections.size());
    return {};
}

Orbika_Status List_Reflec_3D(const Cell_Type& cell, float d_min, const TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs,
                             int intensity_mode, Plane_Listing& listing, Point_List& points, const Mat3* rot) {
    Mat3 T;
    float radius = 0.0f;
    if (!(d_min > 0.0f) || !Get_Recip_To_Cart({1, 0, 0}, {0, 1, 0}, cell, T, &radius)) return Failure(zero_estimate);
    const Mat3& G = cell.GR;
    const double s = 1.0 / d_min;
    int N[3];
    // An index is the product of the node with a cell edge, so it is at most s times the edge
    // length: an edge of 8 with d_min 0.5 gives the bound 16 and N = 17.
    for (int i = 0; i < 3; ++i)
        if (!window(s * cell.Lengths[i], N[i])) return Failure(zero_estimate);
    if ((2.0 * N[0] + 1) * (2.0 * N[1] + 1) * (2.0 * N[2] + 1) > max_window) return Failure(zero_estimate);
    listing.max_radius = radius;
    auto& list = listing.refl_calc;
    list.Reflections.clear();
    listing.plane_points.clear();
    // About the volume of the sphere in nodes.
    const double expect = 4.2 * s * s * s * std::max(0.0f, cell.Volume) * 1.05 + 16.0;
    // A guess to save regrowth: s = 1 and a volume of 1000 give 4426 entries. The cap limits the
    // memory claimed up front; push_back can still grow past it.
    const std::size_t reserve = static_cast<std::size_t>(std::min(expect, 5.0e7));
    list.Reflections.reserve(reserve);
    listing.plane_points.reserve(reserve);
    for (int h = -N[0]; h <= N[0]; ++h) {
        const float fh = static_cast<float>(h);
        for (int k = -N[1]; k <= N[1]; ++k) {
            const float fk = static_cast<float>(k);
            for (int l = -N[2]; l <= N[2]; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const float fl = static_cast<float>(l);
                const float d = 1.0f / float(std::sqrt(Metric_Product({fh, fk, fl}, {fh, fk, fl}, G)));
                if (d < d_min) continue;
                TSML_Hkl_Tools::Hkl_Sf_Type e;
                e.Hkl = {h, k, l};
                e.S = d;
                // Both arrays grow together, so entry i of plane_points is the position of entry i
                // of Reflections.
                list.Reflections.push_back(e);
                listing.plane_points.push_back(times(T, fh, fk, fl));
            }
        }
    }
    list.Count = static_cast<int>(list.Reflections.size());

    // The observed entries held, never more than the list's array.
    const std::size_t nobs =
        static_cast<std::size_t>(std::clamp<long long>(refl_obs.Count, 0, static_cast<long long>(refl_obs.Reflections.size())));
    points.resize(nobs);
    for (std::size_t k = 0; k < nobs; ++k) {
        const auto& e = refl_obs.Reflections[k];
        const Vec3 x = times(T, static_cast<float>(e.Hkl[0]), static_cast<float>(e.Hkl[1]), static_cast<float>(e.Hkl[2]));
        // rot turns the observed points alone; plane_points stay in the frame of T.
        const Vec3 w = rot ? times(*rot, x[0], x[1], x[2]) : x;
        float value = 0.0f;
        if (intensity_mode == 0) value = e.F_Obs;
        else if (intensity_mode == 1) value = e.F_Calc;
        else if (intensity_mode == 2) value = e.Aux_2;
        // S of an observed entry is read as 1 / (2 d), unlike the calculated entries above, whose
        // S holds d itself: 0.25 gives d = 2, and 0 gives an infinite d.
        points.points[k] = {w[0], w[1], w[2], value, 1.0f / (2.0f * e.S)};
        points.active[k] = true;
        points.hkl[k] = {e.Hkl[0], e.Hkl[1], e.Hkl[2]};
    }
    return {};
}

void Reflec_Obs_Limits(const TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs, Layer_State& layers) {
    // The reset comes first, so an empty list leaves the default state and not the limits of
    // earlier data.
    layers = Layer_State{};
    const std::size_t n =
        static_cast<std::size_t>(std::clamp<long long>(refl_obs.Count, 0, static_cast<long long>(refl_obs.Reflections.size())));
    if (n == 0) return;
    for (int i = 0; i < 3; ++i) {
        int lo = INT_MAX, hi = INT_MIN;
        for (std::size_t k = 0; k < n; ++k) {
            lo = std::min(lo, refl_obs.Reflections[k].Hkl[static_cast<std::size_t>(i)]);
            hi = std::max(hi, refl_obs.Reflections[k].Hkl[static_cast<std::size_t>(i)]);
        }
        layers.layer_limits[0][static_cast<std::size_t>(i)] = lo;
        layers.layer_limits[1][static_cast<std::size_t>(i)] = hi;
        // An axis with negative indices starts at layer 0, otherwise at its lowest observed index:
        // -4..6 starts at 0 and 2..6 at 2.
        layers.layer[static_cast<std::size_t>(i)] = lo >= 0 ? lo : 0;
    }
}

} // namespace Orbika
