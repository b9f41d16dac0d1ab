// What every map routine shares: a periodic map seen through a small view over a flat column-major
// array (first index fastest, as the FFT and the grid files hold maps), 1-based indices that wrap, the
// box of fractional limits, the nearest-integer and reduction rules, and the module's error state.
// Error state: Reset_Map_Error clears Err_Maps; the routines say whether they set or reset it.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <type_traits>

#include "math/error_state.hpp"

namespace TSML_Density_Maps {

inline thread_local Tessera::Error_State Err_Maps;
inline void Reset_Map_Error() { Err_Maps.reset(); }

using Grid_Counts = std::array<int, 3>;
// x1, x2, y1, y2, z1, z2: fractional limits along a, b and c; values outside 0..1 are periodic images.
using Box_Limits = std::array<float, 6>;

// Element (i, j, k), 1-based, holds the value at ((i-1)/Na, (j-1)/Nb, (k-1)/Nc); any integer position
// refers to the element ((p-1) mod n) + 1.
template <class T> struct Map_View {
    T* data = nullptr;
    int na = 0, nb = 0, nc = 0;

    Map_View() = default;
    Map_View(T* d, int a, int b, int c) : data(d), na(a > 0 ? a : 0), nb(b > 0 ? b : 0), nc(c > 0 ? c : 0) {}
    // A view of a flat array; extents beyond its size give an empty view.
    Map_View(std::span<T> values, Grid_Counts n) : Map_View(values.data(), n[0], n[1], n[2]) {
        if (std::size_t(na) * std::size_t(nb) * std::size_t(nc) > values.size()) na = nb = nc = 0;
    }
    std::size_t size() const { return std::size_t(na) * std::size_t(nb) * std::size_t(nc); }
    bool empty() const { return size() == 0; }
    static int wrap(int p, int n) {
        const int r = (p - 1) % n;
        return r < 0 ? r + n : r;
    }
    T& operator()(int i, int j, int k) const {
        return data[std::size_t(wrap(i, na)) + std::size_t(na) * (std::size_t(wrap(j, nb)) + std::size_t(nb) * std::size_t(wrap(k, nc)))];
    }
    operator Map_View<const T>() const
        requires(!std::is_const_v<T>)
    {
        return {data, na, nb, nc};
    }
};

// Halves away from zero: 2.5 gives 3, -2.5 gives -3.
inline int Nearest_Integer(float v) { return int(std::lround(v)); }
// Into [0, 1): v + 10 less the largest integer not above it.
inline float Fold_Coordinate(float v) {
    const float y = v + 10.0f;
    const float f = y - std::floor(y);
    return f >= 1.0f ? 0.0f : f;
}

} // namespace TSML_Density_Maps
