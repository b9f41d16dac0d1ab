// Which reflections reach each point of a powder pattern: the reflections sorted by position, each
// peak's window of points, and KR(point, pattern) = MaxREFLX * last + first, with the stops for an
// overlap beyond MaxOVERL, a pattern that no reflection reaches and unusable asymmetry or preferred
// orientation refinements.
#pragma once

#include <algorithm>

#include "refine/state/engine_state.hpp"

namespace refine {

// Packed reflection range of one point (first, last 0 when none; MaxREFLX marks an excluded point).
struct KR_Range {
    int first = 0, last = 0;
    bool excluded = false;
};
// Inline: the point loops decode every point.
inline KR_Range Decode_KR(std::int32_t kr, int maxreflx) {
    KR_Range r;
    if (kr == maxreflx) {
        r.excluded = true;
        return r;
    }
    r.first = kr % maxreflx;
    r.last = (kr / maxreflx) % maxreflx;
    return r;
}

// True when x lies in one of the excluded regions of pattern n (low <= x <= high). Inline: the
// pattern's loops ask it of every point.
inline bool Point_Excluded(const Engine_State& st, int n, float x) {
    const auto& P = st.Pat;
    const int nex = std::min(P.Nex(n), P.LowT.extent(1));
    for (int r = 1; r <= nex; ++r)
        if (P.LowT(r, n) <= x && x <= P.HighT(r, n)) return true;
    return false;
}

// Rewrites KR(1..npts, n). Fatal_Stop on the four stops; listings on request (Ls flags of the pattern).
void Order_Reflections(Engine_State& st, int n, int npts);

} // namespace refine
