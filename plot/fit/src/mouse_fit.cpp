/*
 * Turns mouse clicks into a fit range and a peak list. The first click sets the lower background
 * end and the second the upper one; later clicks inside the range delete a peak at that place or
 * add one. The caller keeps the click state in range between calls, and the ends and peaks live in
 * the session's set-up.
 */
#include "plot/fit/mouse_fit.hpp"

#include <cmath>

#include "pattern/pattern_operations.hpp"

namespace quintaro::fit {

namespace {
template <class F, class... A> void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}
} // namespace

// Returns true only when the peak list changed, so clicks that set the range give false.
bool Select_Fit_Peak(const Quintaro_State& st, Peak_Fit_Session& se, Fit_Range_Clicks& range, float x, float y,
                     bool skip_width, const Fit_Click_Calls& c) {
    auto& s = se.setup;
    if (!range.lower_set) {
        range.lower_set = true;
        s.Ang_init = x, s.Bac_init = y;
        call(c.status, "Select now the upper limit on background points");
        return false;
    }
    if (!range.upper_set) {
        s.Ang_fin = x, s.Bac_fin = y;
        range.upper_set = true;
        // A rejected upper end leaves upper_set false, so the next click tries again with the same
        // lower end.
        if (s.Ang_init >= s.Ang_fin) {
            call(c.error_message, "ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value");
            range.upper_set = false;
        }
        se.ends_defined = range.upper_set;
        call(c.status, "From now, you only need add/delete peaks into the range defined previously");
        return false;
    }
    if (int(s.Peak.size()) >= Max_Fit_Peaks) {
        call(c.information, "The maximum number of peaks to fit was reached!");
        return false;
    }
    if (x < s.Ang_init || x > s.Ang_fin) return false;
    // Straight background line between the ends: (10, 100) and (20, 200) give 150 at x = 15. The
    // accepted ends differ, so the divisor is not zero.
    const float b = s.Bac_init + (x - s.Ang_init) / (s.Ang_fin - s.Ang_init) * (s.Bac_fin - s.Bac_init);
    float w = 0;
    if (!skip_width) {
        if (st.store.nperfiles() < 1) return false;
        w = TSML_Diffraction_Patterns::Peak_Fwhm_In_Pattern(st.store[1].data, x, y, b);
        // Written this way, the test also rejects a width that is not a number.
        if (!(w >= 0.0f)) return false;
    }
    // A click within a thousandth of the range counts as a hit: 0.01 for a range from 10 to 20.
    // Only the first match is deleted.
    const float tol = 0.001f * (s.Ang_fin - s.Ang_init);
    for (std::size_t i = 0; i < s.Peak.size(); ++i)
        if (std::fabs(s.Peak[i].Pos - x) <= tol) {
            s.Peak.erase(s.Peak.begin() + std::ptrdiff_t(i));
            s.Npeak = int(s.Peak.size());
            call(c.status, "A peak was deleted");
            return true;
        }
    Peak_Rec p;
    p.Pos = x;
    p.Intens = y;
    p.From_Marker = true;
    if (!skip_width) {
        // The left half-height point: x = 15, w = 0.2, y = 550 and b = 150 give 14.9 and 350.
        p.Shift_Alpha = x - 0.5f * w;
        p.Shift_Beta = b + 0.5f * (y - b);
        p.Width = w;
        p.Fwhm_Set = true;
    }
    s.Peak.push_back(p);
    s.Npeak = int(s.Peak.size());
    call(c.status, "A peak was added");
    return true;
}

} // namespace quintaro::fit
