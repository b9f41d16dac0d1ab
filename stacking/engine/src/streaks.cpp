// Streaks. A descending scan integrates each interval with its limits exchanged and keeps the scan
// order; the intervals of the 00l rod that touch l = 0 are 0 for electrons (the form factors diverge
// there); an interval beyond the limiting sphere stores 0 at 180 degrees.
#include "stacking/engine/streaks.hpp"

#include <algorithm>
#include <cmath>

#include "profiles/profile_functions.hpp"
#include "stacking/engine/interpolation.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"

namespace stacking {

// Integrates the intensity along reciprocal-lattice rods interval by interval, then broadens it
// with a pseudo-Voigt profile whose width changes with angle. Scan_Streak corrects the requested
// step, prepares the state for h and k, and writes raw_spectrum and streak_two_theta as one run of
// points counted from 1. In that run streak_points marks where each rod starts. Calc_Streak picks
// the quadrature, calls Scan_Streak first, and then reads those arrays to fill broadened_spectrum
// one rod at a time.
void Scan_Streak(Engine_State& s, Quadrature FN, bool& ok) {
    const int ns = std::min({s.n_streaks, static_cast<int>(s.h_streak.size()), static_cast<int>(s.k_streak.size()),
                             static_cast<int>(s.l0_streak.size()), static_cast<int>(s.l1_streak.size()),
                             static_cast<int>(s.dl_streak.size())});
    s.streak_points.resize(static_cast<std::size_t>(std::max(ns, 0)) + 1);
    if (ns < 1) return;
    s.streak_points[0] = std::max(s.streak_points[0], 1);
    for (int q = 0; q < ns; ++q) {
        const std::size_t z = static_cast<std::size_t>(q);
        const int h = s.h_streak[z], k = s.k_streak[z];
        const double l0 = s.l0_streak[z], l1 = s.l1_streak[z];
        double& dl = s.dl_streak[z];
        if (l0 == l1) {
            say(s, " => Illegal input: l0 equals l1");
            return;
        }
        if (dl == 0.0) {
            // The quotient takes the sign of l1 - l0, so a descending scan gets a negative step
            // here. For l from 0 to 1 it is 0.002, which gives 501 points. dl is a reference, so
            // the assumed step stays in dl_streak.
            dl = (l1 - l0) / 500.0;
            say(s, " => Illegal zero value of dl entered");
            say(s, format_line("(a,f10.5,a)", {" => A value of ", dl, " is assumed"}));
        } else if (l1 > l0 && dl < 0.0) {
            say(s, " => l1 is greater than l0. +ve dl assumed");
            dl = -dl;
        } else if (l0 > l1 && dl > 0.0) {
            say(s, " => l0 is greater than l1. -ve dl assumed");
            dl = -dl;
        }
        const bool skip_origin = h == 0 && k == 0 && l0 * l1 <= 0.0 && s.radiation == electron;
        if (skip_origin) {
            say(s, " => Cannot scan the origin with electron radiation");
            say(s, " => Origin will be skipped.");
        }
        auto Q2 = [&](double l) { return Q2_At(s, h, k, l); };
        // With Q2 = 1/d^2, sin theta = lambda sqrt(Q2) / 2 passes 1 once Q2 exceeds 4 / lambda^2.
        // An end beyond that is only reported; the scan goes on.
        const double limit = 4.0 / (s.lambda1 * s.lambda1);
        for (double l : {l0, l1})
            if (Q2(l) > limit) say(s, format_line("(1x,2i3,f10.5,a)", {h, k, l, " exceeds 180 degree scattering angle!"}));
        // h and k are constant along a rod, so their phases and matrix are set once, before the
        // quadrature varies l.
        Set_HK_Phases(s, h, k);
        Set_HK_Matrix(s, h, k);
        // Both ends count as points: l from 0.2 to 0.6 in steps of 0.1 gives 4 + 1 = 5.
        const int n = std::max(nint((l1 - l0) / dl + 1.0), 0);
        const int first = s.streak_points[z];
        // The sum is taken in long long so that it cannot wrap round, and it is checked before
        // anything of this rod is written.
        if (static_cast<long long>(first) + n - 1 > max_points) {
            say(s, " => Too many streak points (limit 200001)");
            ok = false;
            return;
        }
        for (int i = 0; i < n; ++i) {
            // The point l0 + i dl holds the step centred on it (a step starting there put every peak
            // half a step low, and the last step past l1).
            const double lm = l0 + i * dl, a = lm - dl / 2.0, b = a + dl;
            const std::size_t at = static_cast<std::size_t>(first + i);
            const double x = s.lambda1 * std::sqrt(std::max(Q2(lm), 0.0)) / 2.0;
            // This comes before the quadrature and before asin, which has no value above 1. With
            // l0 = 0 and dl = 0.01 the first interval, -0.005 to 0.005, holds the origin and is
            // skipped; the next starts at 0.005 and is integrated.
            if (x > 1.0 || (skip_origin && std::min(a, b) <= 0.0 && std::max(a, b) >= 0.0)) {
                s.raw_spectrum[at] = 0.0;
                s.streak_two_theta[at] = x > 1.0 ? 180.0f : 0.0f;
                continue;
            }
            double I = FN(s, h, k, std::min(a, b), std::max(a, b), ok);
            if (!ok) {
                say(s, format_line("(a,f10.5)", {" => ERROR encountered in streak integration at l = ", a}));
                return;
            }
            const double theta = std::asin(x);
            if (s.radiation == xray) I *= 0.5 * (1.0 + std::pow(std::cos(2.0 * theta), 2));
            s.raw_spectrum[at] = I;
            s.streak_two_theta[at] = static_cast<float>(2.0 * theta * s.rad2deg);
        }
        // The end of one rod is the start of the next: rods of 501 and 101 points give 1, 502,
        // 603, and n_points becomes 602.
        s.streak_points[z + 1] = first + n;
    }
    s.n_points = s.streak_points[static_cast<std::size_t>(ns)] - 1;
}

void Calc_Streak(Engine_State& s, bool& ok) {
    say(s, "");
    Scan_Streak(s, s.adapt_quad == 1 ? AGLQ16 : GLQ16, ok);
    if (s.unbroaden) {
        s.broadened_spectrum = s.raw_spectrum;
        return;
    }
    const int n = std::clamp(s.n_points, 0, max_points);
    std::fill(s.broadened_spectrum.begin() + 1, s.broadened_spectrum.begin() + 1 + n, 0.0);
    // Gs is added to a squared width and so holds squared factors, while Ls is added to a width
    // directly.
    const float Gs = static_cast<float>(2.772588722239781 * s.lambda1 * s.lambda1 * s.rad2deg * s.rad2deg / (s.pi * s.pv_dg * s.pv_dg));
    const float Ls = static_cast<float>(2.0 * s.lambda1 * s.rad2deg / (s.pi * s.pv_dl));
    const int ns = static_cast<int>(s.streak_points.size()) - 1;
    for (int q = 0; q < ns && q < s.n_streaks; ++q) {
        const int lo = s.streak_points[static_cast<std::size_t>(q)];
        // hi is inclusive. A rod without points gives hi = lo - 1 and the loop does not run.
        const int hi = std::min(s.streak_points[static_cast<std::size_t>(q) + 1] - 1, max_points);
        for (int j = lo; j <= hi; ++j) {
            const float theta = static_cast<float>(s.streak_two_theta[static_cast<std::size_t>(j)] * 0.5 * s.deg2rad);
            const float c = std::cos(theta), t = std::tan(theta);
            const float hg = std::sqrt(std::max(static_cast<float>((s.pv_u * t + s.pv_v) * t + s.pv_w) + Gs / (c * c), 0.0f));
            const float hl = s.pv_x * t + Ls / c;
            float H = 0.0f, eta = 0.0f;
            TSML_Profile_Functions::TCH_Width_And_Mixing(hg, hl, H, eta);
            // Written as a negated comparison so that a NaN width is skipped along with zero and
            // negative ones.
            if (!(H > 0.0f) || !std::isfinite(H)) continue;
            const float par[2] = {H, eta};
            const double src = s.raw_spectrum[static_cast<std::size_t>(j)] *
                               Streak_Point_Width(std::span<const float>(s.streak_two_theta), j, lo, hi);
            if (src == 0.0) continue;
            const float tj = s.streak_two_theta[static_cast<std::size_t>(j)];
            // The profile is spread over the points of its own rod only, so neighbouring rods
            // never mix. The work grows with the square of the rod's point count.
            for (int m = lo; m <= hi; ++m)
                s.broadened_spectrum[static_cast<std::size_t>(m)] +=
                    TSML_Profile_Functions::Pseudo_Voigt_Profile(s.streak_two_theta[static_cast<std::size_t>(m)] - tj, par) * src;
        }
    }
}

} // namespace stacking
