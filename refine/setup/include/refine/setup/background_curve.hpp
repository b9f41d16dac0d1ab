// The background of every point of a profile pattern before the first cycle: from the analytic model
// with its starting coefficients, from a background file, or interpolated between the background
// points, then with the additional background profiles added.
#pragma once

#include <vector>

#include "refine/setup/setup_context.hpp"

namespace refine {

// The background points of pattern k as the interpolations use them: positions Bck_Pos and heights
// Glb_Par(13 + j), with a closing point at Thmax (height of the last point) when Thmax lies beyond the
// last point (at or beyond it for the linear form). Built apart, so that no stored item is changed and
// the cycles attribute nothing to the closing point's height (closing true when it was added).
struct Background_Points {
    std::vector<float> pos, height;
    bool closing = false;
};
Background_Points Closed_Background_Points(const Pattern_Store& P, int k, bool spline);

// BK(1..NPTS, k) of pattern k (stage 19). A background file that cannot be opened or ends too early
// stops the run.
void Initial_Background(Engine_State& st, Setup_Context& cx, int k);

} // namespace refine
