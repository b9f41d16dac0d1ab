// Plot ranges and the Rietveld band. Points and limits that are not finite are skipped, so a profile of
// NaNs or with no point never makes a limit non-finite.
#include "plot/plot_ranges.hpp"

#include <algorithm>
#include <cmath>

#include "plot/window_calls.hpp"
#include "math/fixed_text.hpp"

namespace quintaro {

namespace {
bool finite(float v) { return std::isfinite(v); }

bool is_rietveld(const Profile_Entry& e) {
    const std::string k = Tessera::trim(e.info.kind);
    return k == "PRF" || k == "MONO";
}

// Step 1 of the rule: first and last x values.
void plain_extent(const Quintaro_State& s, float& lo, float& hi) {
    // Inverted start values let the first finite x replace both. With no usable entry lo stays
    // above hi, which Remake_Ranges later reads as nothing to draw.
    lo = Huge_Extent;
    hi = -Huge_Extent;
    for (const auto& e : s.store.entries) {
        const auto& d = e.data;
        // The stored point count may exceed the array, so the smaller of the two bounds the index
        // below.
        const int n = std::min<int>(d.npts, static_cast<int>(d.x.size()));
        if (n <= 0) continue;
        // Just the two end points are read, so x is taken to ascend. Each end is tested alone: a
        // NaN at one end still lets the other count.
        if (finite(d.x[0])) lo = std::min(lo, d.x[0]);
        if (finite(d.x[static_cast<std::size_t>(n - 1)])) hi = std::max(hi, d.x[static_cast<std::size_t>(n - 1)]);
    }
}
} // namespace

// Moves each profile's ends inward past excluded regions that reach its sides, then merges the
// profiles. With x from 10 to 100 and regions 0..15, 40..50 and 95..180, the result is 15 to 95;
// the middle region touches neither side and changes nothing.
void Get_Xrange_NoExcl(const Quintaro_State& s, float& lower, float& upper, bool& failed) {
    lower = Huge_Extent;
    upper = -Huge_Extent;
    for (const auto& e : s.store.entries) {
        if (e.data.npts <= 0 || !finite(e.data.xmin) || !finite(e.data.xmax)) continue;
        float lo = e.data.xmin, hi = e.data.xmax;
        const int nexcl = std::clamp(e.info.nexcl, 0, Max_Excluded);
        for (int k = 0; k < nexcl; ++k) {
            const float a = e.info.excl_min[k], b = e.info.excl_max[k];
            // lo is compared as already moved, so with regions 0..15 and 15..20 listed in that
            // order, the second carries it on to 20.
            if (a <= 0.0f || a <= lo) lo = std::max(lo, b);
        }
        for (int k = 0; k < nexcl; ++k) {
            const float a = e.info.excl_min[k], b = e.info.excl_max[k];
            if (b >= hi) hi = std::min(hi, a);
        }
        lower = std::min(lower, lo);
        upper = std::max(upper, hi);
    }
    // Written as a negation so that an empty store, whose limits are still inverted, and a
    // zero-width range both count as failed.
    failed = !(lower < upper);
}

// Sets the full x range and then the window to it, so a zoomed window is lost. The plain extent is
// stored first and stays in force when trimming the excluded sides fails.
void Reset_Xrange(Quintaro_State& s) {
    auto& l = s.limits;
    plain_extent(s, l.XminAll, l.XmaxAll);
    if (s.prefs.excl_ignore_sides) {
        float lo, hi;
        bool failed;
        Get_Xrange_NoExcl(s, lo, hi, failed);
        if (!failed) {
            l.XminAll = lo;
            l.XmaxAll = hi;
        }
    }
    l.Xmin = l.XminAll;
    l.Xmax = l.XmaxAll;
}

// Splits the band into 8n+20 units and stores offsets from its lower edge; a row is 7 units high
// with 1 unit between rows. For two phases and a band of 36 the unit is 1: row one spans 26 to 19,
// row two 18 to 11.
void Set_Tick_Rows(Rietveld_Frame& f, float band) {
    const int n = std::max(f.NPhasesPRF, 0);
    f.TickTop.assign(static_cast<std::size_t>(n), 0.0f);
    f.TickBottom.assign(static_cast<std::size_t>(n), 0.0f);
    if (n == 0) return;
    f.TickUnit = band / static_cast<float>(8 * n + 20);
    for (int k = 1; k <= n; ++k) {
        f.TickTop[static_cast<std::size_t>(k - 1)] = band - static_cast<float>(8 * (k - 1) + 10) * f.TickUnit;
        f.TickBottom[static_cast<std::size_t>(k - 1)] = band - static_cast<float>(8 * (k - 1) + 17) * f.TickUnit;
    }
}

void Focus_Yrange(Quintaro_State& s) {
    auto& l = s.limits;
    // Started inverted from the full range, so a window holding no point fails the test after the
    // loop and the limits stay as they were.
    float low = l.YmaxAll, high = l.YminAll;
    for (const auto& e : s.store.entries) {
        const auto& d = e.data;
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(d.npts, 0)), d.x.size(), d.y.size()});
        for (std::size_t i = 0; i < n; ++i) {
            // The bounds are exclusive, so points exactly on the window's edge do not count; the
            // negated test also drops a NaN abscissa.
            if (!(d.x[i] > l.Xmin && d.x[i] < l.Xmax) || !finite(d.y[i])) continue;
            low = std::min(low, d.y[i]);
            high = std::max(high, d.y[i]);
        }
    }
    if (!(low < high) || !finite(low) || !finite(high)) return;
    const float f = 0.05f * (high - low);
    l.Ymax = high + f;
    const float low1 = low - f;
    if (!s.store.prf_loaded) {
        l.Ymin = low1;
        return;
    }
    auto& r = s.rietveld;
    // h is the padded height. For y from 0 to 100, low1 is -5 and h is 110, so TickBase is -20.4,
    // TickBand 15.4 and YminPRF -27: the band ends exactly at low1.
    const float h = (high + f) - low1;
    r.TickBase = low1 - 0.14f * h;
    r.YminPRF = low1 - 0.2f * h;
    r.TickBand = 0.14f * h;
    // The rows must be rebuilt before Ymin is chosen, because that choice reads the last row's
    // bottom.
    Set_Tick_Rows(r, r.TickBand);
    if (s.ShowYdiff)
        l.Ymin = r.YminPRF;
    else if (s.ShowReflexions)
        // With no phase there is no row: the band's lower edge bounds the window.
        l.Ymin = r.NPhasesPRF > 0 ? r.TickBase + r.TickBottom.back() : r.TickBase;
    else
        l.Ymin = low1;
}

// Natural logarithms, with 0 and 1 standing in for limits that are not finite or not above 1. For
// -5 and 1000 the result is 0 and about 6.91.
std::pair<float, float> Log_Y_Limits(float ymin, float ymax) {
    const float lo = (finite(ymin) && ymin > 1.0f) ? std::log(ymin) : 0.0f;
    const float hi = (finite(ymax) && ymax > 1.0f) ? std::log(ymax) : 1.0f;
    return {lo, hi};
}

bool Remake_Ranges(Quintaro_State& s) {
    auto& l = s.limits;
    // Must come first, since the drawable test reads the x limits it sets.
    Reset_Xrange(s);
    float smin = Huge_Extent, rmax = -Huge_Extent;
    for (const auto& e : s.store.entries) {
        if (e.data.npts <= 0) continue;
        if (finite(e.data.ymin)) smin = std::min(smin, e.data.ymin);
        if (finite(e.data.ymax)) rmax = std::max(rmax, e.data.ymax);
    }
    // A flat profile passes, since equal y limits are allowed, but x needs a real width. With no
    // finite y, smin stays above rmax and the test fails.
    const bool drawable = l.XminAll < l.XmaxAll && smin <= rmax;
    l.FirstPlotProfile = 1;
    l.LastPlotProfile = s.store.nperfiles();
    auto& r = s.rietveld;
    if (drawable) {
        l.YminAll = smin;
        l.YmaxAll = rmax;
        const float d = rmax - smin;
        l.Ymax = rmax + 0.05f * d;
        l.Ymin = smin - 0.05f * d;
        r.TickBand = 0.14f * d;
        r.TickBase = smin - 0.14f * d;
        r.YminPRF = smin - 0.2f * d;
    }
    s.menu[menu_id::Open_Prf].enabled = true;

    s.store.prf_loaded = false;
    s.store.prf_active = 0;
    // Profile numbers start at 1, leaving 0 for no active profile; the first match wins.
    for (int i = 1; i <= s.store.nperfiles(); ++i) {
        if (!is_rietveld(s.store[i])) continue;
        s.store.prf_active = i;
        s.store.prf_loaded = true;
        break;
    }
    if (s.store.prf_loaded) {
        if (drawable) l.Ymin = r.YminPRF;
        // Set_Tick_Rows sizes its rows from this count, so it has to be stored before the call.
        r.NPhasesPRF = std::max(s.store[s.store.prf_active].info.nphases, 0);
        Set_Tick_Rows(r, r.TickBand);
    } else {
        r.NPhasesPRF = 0;
        r.TickTop.clear();
        r.TickBottom.clear();
    }

    s.ScatVarMixed = false;
    const int n = s.store.nperfiles();
    if (n > 0) {
        const std::string first = s.store[1].data.scattering_variable.trimmed();
        for (int i = 2; i <= n && !s.ScatVarMixed; ++i)
            s.ScatVarMixed = s.store[i].data.scattering_variable.trimmed() != first;
        if (s.ScatVarMixed) {
            s.menu[menu_id::TwoTheta].enabled = false;
            s.menu[menu_id::Tof].enabled = false;
        } else if (first == "2theta") {
            s.menu[menu_id::TwoTheta].enabled = true;
        } else if (first == "TOF") {
            s.menu[menu_id::Tof].enabled = true;
        } else {
            s.menu[menu_id::TwoTheta].enabled = false;
            s.menu[menu_id::Tof].enabled = false;
        }
    }
    return drawable;
}

} // namespace quintaro
