// The background of every point of a profile pattern before the first cycle: from the analytic model
// with its starting coefficients, from a background file, or interpolated between the background
// points, then with the additional background profiles added.
#pragma once

#include <span>
#include <string>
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

// The curve of a background file (its lines recs, name for the messages) on the points of pattern k. The
// file is one of the layouts the programs write, told by its lines and not by the kind of the pattern's
// data file: this program's own (the range Thmin Step Thmax at the head of the title line, then the
// values), a pattern of another program (a title, a range line, then the counts), a title then one value
// per point (any number a line), or a title then lines of position and value. As many values as points
// go onto the points one by one; a curve on another grid is interpolated linearly, and must cover the
// pattern. A value that is no number, a count that fits no layout, a curve that does not reach the
// pattern's ends stop the run naming the file (and line).
std::vector<float> Background_Curve_Points(Engine_State& st, int k, std::span<const std::string> recs,
                                           const std::string& name);

// BK(1..NPTS, k) of pattern k (stage 19). A background file that cannot be opened or ends too early
// stops the run.
void Initial_Background(Engine_State& st, Setup_Context& cx, int k);

} // namespace refine
