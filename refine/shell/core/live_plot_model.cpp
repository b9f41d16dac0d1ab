// Ranges, units and the picture of the live plot, read straight from the engine state after a cycle.
#include "live_plot_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/prf_file.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Turns the engine state after a cycle into plain plot data without changing that state. points_of
// chooses what is shown, either reflections from the agreement walk or the pattern's profile, and
// both the ranges and the picture rely on that choice. Plot_Ranges finds the extents and the
// margin, and its result is handed to Live_Plot_Picture, which turns it into drawable units and
// adds curves, ticks, blanked regions, labels and caption. Engine arrays count from 1, while the
// vectors of Plot_Points count from 0.
constexpr float Huge = 3.4028235e38f;

bool integrated_data(const Engine_State& st, int p) { return st.Ctl.ICRYG > 0 || st.Pat.INT_FLAG(p) != 0; }

// Points of pattern p that the arrays really hold.
int point_count(const Engine_State& st, int p) {
    const auto& D = st.Dyn;
    // An array not yet allocated, or one without a column for pattern p, counts as no points, so
    // the loops that use this count never index it.
    if (!D.TXV.allocated() || !D.Y.allocated() || p > D.TXV.upper(2) || p > D.Y.upper(2)) return 0;
    // The stored count is held to the shorter array: NPTS 5000 with extents 4000 and 4500 gives
    // 4000, and a negative count gives 0.
    return std::clamp(st.Pat.NPTS(p), 0, std::min(D.TXV.extent(1), D.Y.extent(1)));
}

// Integrated data shown per reflection: Cry > 0 or the pattern's Int flag, with Ipr >= 0.
bool per_reflection(const Engine_State& st, int p) { return integrated_data(st, p) && st.Pat.Ipr(p) >= 0; }

// The points the plot shows: the observed reflections of the agreement walk for integrated data (the
// rows of the profile file, by sin(theta)/lambda), else the pattern's points and calculated profile.
struct Plot_Points {
    std::vector<float> x, obs, calc;
    bool reflections = false; // from the agreement walk (calc always there)
    int phases = 0;           // phases whose walk gave points
    int phase = 0;            // the last of them
};

// Walk points win when at least one phase has them; otherwise the pattern's own points are used,
// even for integrated data, and reflections stays false. Either way calc ends up empty or as long
// as x, which the picture code relies on.
Plot_Points points_of(const Engine_State& st, int p) {
    Plot_Points pts;
    if (per_reflection(st, p)) {
        std::vector<Integrated_Work::Live_Point> all;
        for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
            if (const auto* v = st.Rec.Int_Work.live_points_of(ph, p); v != nullptr && !v->empty()) {
                all.insert(all.end(), v->begin(), v->end());
                ++pts.phases;
                pts.phase = ph;
            }
        if (!all.empty()) {
            // Phases were appended one after another, so the sort merges them by s; being stable,
            // it keeps phase order among reflections with equal s.
            std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.s < b.s; });
            for (const auto& q : all) {
                pts.x.push_back(q.s);
                pts.obs.push_back(q.obs);
                pts.calc.push_back(q.calc);
            }
            pts.reflections = true;
            return pts;
        }
    }
    const auto& D = st.Dyn;
    const int n = point_count(st, p);
    for (int i = 1; i <= n; ++i) {
        pts.x.push_back(D.TXV(i, p));
        pts.obs.push_back(D.Y(i, p));
    }
    // YC is taken only when it covers the n points. Otherwise calc stays empty and the picture
    // shows the observed points alone.
    if (D.YC.allocated() && p <= D.YC.upper(2) && n <= D.YC.extent(1))
        for (int i = 1; i <= n; ++i) pts.calc.push_back(D.YC(i, p));
    return pts;
}

// Flipping ratios (I+/I-) are what a pattern of a flipping-ratio phase shows.
bool flipping_ratios(const Engine_State& st, int p) {
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        if (st.PP.Contrib(ph, p) != 0 && st.PP.Itypdata(ph, p) == 2) return true;
    return false;
}

bool excluded(const Engine_State& st, int p, float x) {
    const auto& P = st.Pat;
    const int nex = std::min(P.Nex(p), P.LowT.extent(1));
    // Both ends belong to the region, so a point exactly on a limit is excluded.
    for (int j = 1; j <= nex; ++j)
        if (P.LowT(j, p) <= x && x <= P.HighT(j, p)) return true;
    return false;
}

std::string g10_3(float v) {
    const auto r = Tessera::write_format("(G10.3)", {v});
    return r.records.empty() ? std::string(10, '*') : r.records.front();
}

// One centred span of 1 for a span that cannot be drawn.
void drawable(double& a, double& b) {
    // The difference is tested too, because two finite ends can still overflow when subtracted.
    // Equal ends 5 and 5 become 4.5 to 5.5, and inverted ends 10 and 4 become 6.5 to 7.5.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(b - a)) {
        a = 0;
        b = 1;
    } else if (b - a < 1.0e-6) {
        const double c = 0.5 * (a + b);
        a = c - 0.5;
        b = c + 0.5;
    }
}

} // namespace

int Live_Plot_Pattern(const Engine_State& st) {
    const int p = st.Ctl.IPLOT;
    // The number must fit both the run's pattern count and the NPTS array, since callers use it as
    // an index.
    return p >= 1 && p <= st.Ctl.Num_Patterns && p <= st.Pat.NPTS.upper(1) ? p : 1;
}

Live_Plot_Ranges Plot_Ranges(const Engine_State& st, int p) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int n = point_count(st, p);
    Live_Plot_Ranges r;
    // This tests integrated data without looking at Ipr, so with Ipr < 0 the points come from the
    // pattern arrays but the range still starts at y = 0 and ignores excluded regions.
    if (integrated_data(st, p)) {
        const Plot_Points pts = points_of(st, p);
        r.ymin = 0;
        if (pts.x.empty()) {
            // With no points the x range is left inverted; Plot_User_Units would turn it into a
            // span of 1.
            r.xmin = Huge;
            r.xmax = -Huge;
            r.ymax = -1.0e10f;
        } else {
            float lo = Huge, hi = -Huge, top = -1.0e10f;
            for (std::size_t i = 0; i < pts.x.size(); ++i) {
                lo = std::min(lo, pts.x[i]);
                hi = std::max(hi, pts.x[i]);
                top = std::max(top, pts.obs[i]);
                // the calculated markers stay inside too
                if (pts.reflections) top = std::max(top, pts.calc[i]);
            }
            // The padding keeps the outermost markers off the frame and gives a single reflection
            // some width: one at 0.30 is shown from 0.28 to 0.32.
            r.xmin = lo - 0.02f;
            r.xmax = hi + 0.02f;
            r.ymax = top;
        }
    } else {
        const float low = P.Plot_Th1(p), high = P.Plot_Th2(p);
        // i1 is the first point at or above the lower limit and i2 the last at or below the upper
        // one; 0 means none was found. This expects ascending abscissae. If the limits fall
        // between two neighbouring points, i1 exceeds i2, the loop below does not run and the
        // ranges stay inverted.
        int i1 = 0, i2 = 0;
        for (int i = 1; i <= n && i1 == 0; ++i)
            if (D.TXV(i, p) >= low) i1 = i;
        for (int i = n; i >= 1 && i2 == 0; --i)
            if (D.TXV(i, p) <= high) i2 = i;
        float xmin = Huge, xmax = -Huge, ymin = 1.0e10f, ymax = -1.0e10f;
        if (i1 != 0 && i2 != 0)
            for (int i = i1; i <= i2; ++i) {
                const float x = D.TXV(i, p), y = D.Y(i, p);
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
                ymin = std::min(ymin, y);
                // Excluded points still count for x and for ymin, but not for ymax, so a strong
                // peak in an excluded region does not flatten the rest of the plot.
                if (!excluded(st, p, x)) ymax = std::max(ymax, y);
            }
        ymin = std::max(ymin, 0.0f);
        const int nex = std::min(P.Nex(p), P.LowT.extent(1));
        for (int j = 1; j <= nex; ++j) {
            const float lo = P.LowT(j, p), hi = P.HighT(j, p);
            // A region covering an edge moves that edge to its inner limit: xmin 10 with a region
            // 5 to 12 becomes 12. A region later in the list that starts at or before 12 can move
            // it on again.
            if (lo <= xmin && xmin <= hi) xmin = hi;
            if (lo <= xmax && xmax <= hi) xmax = lo;
        }
        r.xmax = std::min(xmax, high);
        r.xmin = std::max(xmin, low);
        r.ymin = ymin;
        r.ymax = ymax;
    }
    r.margin = 0.08f * (r.ymax - r.ymin);
    return r;
}

Live_Plot_Units Plot_User_Units(const Live_Plot_Ranges& r) {
    // The three margins below ymin make room for the ticks and the difference curve. With ymin 100
    // and ymax 1100 the margin is 80, so y runs from -140 to 1180.
    Live_Plot_Units u{r.xmin, r.ymin - 3.0 * r.margin, r.xmax, r.ymax + r.margin};
    drawable(u.x1, u.x2);
    drawable(u.y1, u.y2);
    return u;
}

std::string Live_Plot_Caption(const Engine_State& st, int p, int n) {
    const auto& P = st.Pat;
    const std::string file = P.Dat_File(p).trimmed() + P.Dat_Ext(p).trimmed();
    // Integrated data: the Chi2 of the phase's agreement walk (of the whole run when several phases share
    // the pattern), the profile's otherwise.
    float chi2 = P.Chi2(p);
    // The points are gathered again so that the Chi2 belongs to what is plotted; if the walk gave
    // no reflections, the profile's value stands.
    if (const Plot_Points pts = points_of(st, p); pts.reflections)
        chi2 = pts.phases == 1 ? st.PP.Chi2_Intens(pts.phase, p) : st.Rec.Chi2_Global;
    std::string c;
    if (std::abs(st.Ctl.ICRYG) == 3)
        c = "Function evaluations: " + Tessera::fmt_I(n, 10) + std::string(11, ' ') + file;
    else if (P.TSAMP(p) > 1.0e-6f)
        c = "Temperature: " + Tessera::fmt_F(P.TSAMP(p), 8, 2) + "    Cycle:" + Tessera::fmt_I(n, 3) +
            "     Chi2:" + g10_3(chi2) + file;
    else
        c = "Cycle:" + Tessera::fmt_I(n, 3) + "     Chi2:" + g10_3(chi2) + file;
    if (c.size() > 120) c.resize(120);
    return c;
}

Live_Picture Live_Plot_Picture(const Engine_State& st, int p, const Live_Plot_Ranges& r, int n) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    Live_Picture pic;
    const Plot_Points pts = points_of(st, p);
    const int npts = static_cast<int>(pts.x.size());
    const int ipr = P.Ipr(p), cry = st.Ctl.ICRYG;
    // Zero level of the difference curve, two margins below ymin and one above the x axis: with
    // ymin 100 and margin 80 it lies at -60.
    const double base = double(r.ymin) - 2.0 * r.margin;

    // Each label names what its axis shows: reflections by sin(theta)/lambda (the walk's points), else
    // the points over the pattern's abscissa (the annealing run's profile too, Ipr < 0).
    pic.axis_y = double(r.ymin) - 3.0 * r.margin;
    pic.y_label = "Intensity (arb. units)";
    if (per_reflection(st, p)) {
        pic.x_label = "sin(Theta)/Lambda";
        if (flipping_ratios(st, p)) pic.y_label = "Flipping ratio (I+/I-)";
    } else if (P.Uni(p) == 1) {
        pic.x_label = "TOF (usec)";
    } else if (P.Uni(p) == 2) {
        pic.x_label = "Energy (KeV)";
    } else if (P.Uni(p) == 3) {
        pic.x_label = "Q (1/Angstrom)";
    } else {
        pic.x_label = "2Theta";
    }
    pic.caption = Live_Plot_Caption(st, p, n);

    // Returning before the units are computed leaves them at their default 0 to 1, so the axis is
    // put at 0 to match them.
    if (npts <= 0) {
        pic.empty = true;
        pic.axis_y = 0;
        return pic;
    }
    pic.units = Plot_User_Units(r);
    // Units are made finite by drawable but axis_y is not, so it falls back to the lower edge.
    if (!std::isfinite(pic.axis_y)) pic.axis_y = pic.units.y1;

    const bool have_calc = static_cast<int>(pts.calc.size()) == npts;
    Live_Curve obs{{}, {}, Live_Red, true};
    obs.x.assign(pts.x.begin(), pts.x.end());
    obs.y.assign(pts.obs.begin(), pts.obs.end());
    pic.curves.push_back(obs);
    if (!have_calc) return pic;

    if (per_reflection(st, p)) {
        Live_Curve calc{obs.x, {}, Live_Black, true}, diff{obs.x, {}, Live_Blue, true};
        calc.y.reserve(npts);
        diff.y.reserve(npts);
        for (int i = 0; i < npts; ++i) {
            calc.y.push_back(pts.calc[std::size_t(i)]);
            // Observed 500 and calculated 480 on a base of -60 give -40, that is 20 above the
            // baseline.
            diff.y.push_back(base + pts.obs[std::size_t(i)] - pts.calc[std::size_t(i)]);
        }
        pic.curves.push_back(std::move(calc));
        pic.curves.push_back(std::move(diff));
        pic.lines.push_back({r.xmin, base, r.xmax, base, Live_Blue});
        return pic;
    }

    // Profiles: during the cycles YC holds the calculated intensity without the background; the final
    // output adds it, and the profile file's Ycal is that YC.
    const bool with_background = (ipr >= 0 || cry == 0) && !D.YC_Holds_Background;
    Live_Curve calc{obs.x, {}, Live_Black, false}, diff{obs.x, {}, Live_Blue, false};
    calc.y.reserve(npts);
    diff.y.reserve(npts);
    // Here the points came from the pattern arrays, so npts is the point_count and i indexes Y and
    // YC directly, from 1.
    for (int i = 1; i <= npts; ++i) {
        const double b = with_background ? Background_Point(st, i, p) : 0.0;
        calc.y.push_back(D.YC(i, p) + b);
        // The background is taken off here as well, so the difference matches the calculated curve
        // drawn above it.
        diff.y.push_back(base + D.Y(i, p) - D.YC(i, p) - b);
    }
    pic.curves.push_back(std::move(calc));
    pic.curves.push_back(std::move(diff));
    if (ipr < 0 && cry != 0) return pic;

    // Reflection ticks in rows by phase, then the excluded regions blanked.
    const double h = double(r.margin) / std::max(4, st.Ctl.NPHASE + 1);
    int nref = 0;
    if (st.PP.Phase_Nref.allocated())
        for (int ph = 1; ph <= std::min(st.Ctl.NPHASE, st.PP.Phase_Nref.extent(1)); ++ph)
            nref += std::max(0, st.PP.Phase_Nref(ph, p));
    // The sum over the phases is cut to what both reflection arrays hold; without them no ticks
    // are drawn.
    if (D.REFS.allocated() && D.IREFS.allocated() && p <= D.REFS.upper(3) && p <= D.IREFS.upper(2))
        nref = std::min({nref, D.REFS.extent(1), D.IREFS.extent(1)});
    else
        nref = 0;
    for (int k = 1; k <= nref; ++k) {
        const float t = D.REFS(k, Refs::Position, p);
        // Written as a negation so that a NaN position is skipped too.
        if (!(r.xmin < t && t < r.xmax)) continue;
        const int phase = Unpack_Reflection_Code(D.IREFS(k, p)).phase;
        // The phase sets the row and is passed on to Peak_Position, so a code outside the run's
        // phases is dropped first.
        if (phase < 1 || phase > st.Ctl.NPHASE) continue;
        // The stored position only decides whether the reflection is in range; the tick stands
        // where Peak_Position puts it.
        const double x = Peak_Position(st, p, phase, k);
        pic.lines.push_back({x, r.ymin - phase * h, x, r.ymin - (phase + 2) * h, Live_Green});
    }
    const int nex = std::min(P.Nex(p), P.LowT.extent(1));
    for (int j = 1; j <= nex; ++j) {
        const float lo = P.LowT(j, p), hi = P.HighT(j, p);
        if (hi <= r.xmin || lo >= r.xmax) continue;
        // Boxes are clipped to the shown x range and span the full height, ticks and difference
        // curve included. For a range of 10 to 90, a region 85 to 100 is blanked from 85 to 90.
        pic.boxes.push_back({std::max(lo, r.xmin), double(r.ymin) - 3.0 * r.margin, std::min(hi, r.xmax),
                             double(r.ymax) + r.margin, Live_White});
    }
    return pic;
}

} // namespace refine
