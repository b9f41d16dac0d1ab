// Instrumental broadening. GAUSSN and LORNZN sample the normalised profile of the given FWHM at
// multiples of the step; PV computes the widths per source point. All three start at the first point
// above the cut-off, so with no cut-off the first point is used.
#include "stacking/engine/broadening.hpp"

#include "profiles/profile_functions.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"

namespace stacking {

namespace {

// The cut-off check of all three: the first point used.
int first_point(Engine_State& s, double& cutoff, const char* prefix) {
    // An angle outside 0 up to th2_max is reported and written back as zero, so the caller's
    // cutoff changes too.
    if (cutoff < 0.0 || cutoff >= s.th2_max) {
        say(s, format_line("(a,g12.5,a)", {prefix, cutoff, " is out of bounds. Angle reset to zero."}));
        cutoff = 0.0;
    }
    // Two d_theta is the bin width in 2 theta. The small addend keeps a quotient such as
    // 9.9999999999 from truncating to 9: with d_theta 0.005 and cutoff 0.1 the quotient is 10 and
    // the first point used is 11.
    const int c = static_cast<int>(cutoff / (2.0 * s.d_theta) + 1.0e-9);
    return c + 1;
}

int points(const Engine_State& s) { return std::clamp(s.n_points, 0, max_points); }

// broadened(i) = sum over j of w(|j|) raw(i + j), i and i + j in p..n.
void convolve(Engine_State& s, const std::vector<double>& w, int p, int n) {
    auto& b = s.broadened_spectrum;
    const auto& r = s.raw_spectrum;
    std::fill(b.begin() + 1, b.begin() + 1 + n, 0.0);
    const int J = static_cast<int>(w.size()) - 1;
    for (int i = p; i <= n; ++i) {
        double sum = 0.0;
        // The window is clipped at both ends without renormalising, so the share of a profile that
        // falls outside p..n is lost. With p = 1, J = 5 and i = 2, m runs from 1 to 7.
        const int lo = std::max(p, i - J), hi = std::min(n, i + J);
        for (int m = lo; m <= hi; ++m) sum += w[static_cast<std::size_t>(std::abs(m - i))] * r[static_cast<std::size_t>(m)];
        b[static_cast<std::size_t>(i)] = sum;
    }
}

} // namespace

void GAUSSN(Engine_State& s, double& cutoff) {
    if (s.FWHM <= 0.0) {
        say(s, format_line("(a,g12.5,a)", {" Illegal FWHM ", s.FWHM, " in GAUSSN."}));
        say(s, " => Gaussian instrumental broadening not added");
        s.broadening_type = 0;
        return;
    }
    const int n = points(s);
    const int p = first_point(s, cutoff, " GAUSSN: Cut-off angle ");
    const double delta = 2.0 * s.d_theta * s.rad2deg;
    const double sigma = s.FWHM / 2.3548200450309493;
    // K turns a bin distance j into the exponent (j delta)^2 / (2 sigma^2), with delta in degrees
    // like FWHM. The factor a is the normalised peak height times delta, so the weights add up to
    // about 1 while the step is small against sigma.
    const double K = 0.5 * (delta / sigma) * (delta / sigma);
    const double a = delta / (std::sqrt(s.two_pi) * sigma);
    // At 40 sigma the exponent is about 800 and exp gives 0 in double precision, so the cut loses
    // nothing. FWHM 0.1 and delta 0.01 give sigma 0.0425 and J = 170.
    const int J = std::min(nint(40.0 * sigma / delta), n);
    std::vector<double> w(static_cast<std::size_t>(std::max(J, 0)) + 1);
    for (int j = 0; j <= J; ++j) w[static_cast<std::size_t>(j)] = a * std::exp(-K * j * j);
    convolve(s, w, p, n);
}

void LORNZN(Engine_State& s, double& cutoff) {
    if (s.FWHM <= 0.0) {
        say(s, format_line("(a,g12.5,a)", {" Illegal FWHM ", s.FWHM, " in LORNZN()"}));
        say(s, " Lorentzian instrumental broadening not added");
        s.broadening_type = 0;
        return;
    }
    const int n = points(s);
    const int p = first_point(s, cutoff, " LORNZN: Cut-off angle ");
    const double delta = 2.0 * s.d_theta * s.rad2deg;
    const double a = 2.0 * delta / (s.pi * s.FWHM);
    // K * j * j reaches 1 at half the FWHM: with FWHM 0.1 and delta 0.01, K is 0.04 and the weight
    // at j = 5 is a / 2.
    const double K = (2.0 * delta / s.FWHM) * (2.0 * delta / s.FWHM);
    // The tails fall off only as 1 / j^2, so the weights cover all n points instead of a window as
    // in GAUSSN.
    std::vector<double> w(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j) w[static_cast<std::size_t>(j)] = a / (1.0 + K * j * j);
    convolve(s, w, p, n);
}

// Widths vary with angle, so no weight table is shared: each source point i is spread outward over
// the bins with its own H and eta, and the results accumulate in broadened_spectrum.
void PV(Engine_State& s, double& cutoff) {
    if (s.pv_u == 0.0 && s.pv_v == 0.0 && s.pv_w == 0.0) {
        say(s, "  pseudo-Voigt parameters are zero in PV()");
        say(s, "  pseudo-Voigt instrumental broadening not added");
        s.broadening_type = 0;
        return;
    }
    if (s.pv_mixing < 0.0f || s.pv_mixing > 1.0f) {
        say(s, "  Illegal pseudo-Voigt gamma value in PV()");
        say(s, "  pseudo-Voigt instrumental broadening not added");
        s.broadening_type = 0;
        return;
    }
    const int n = points(s);
    const int p = first_point(s, cutoff, "  PV: Cut-off angle ");
    auto& b = s.broadened_spectrum;
    const auto& r = s.raw_spectrum;
    std::fill(b.begin() + 1, b.begin() + 1 + n, 0.0);
    if (n < p) return;
    // Holds 4 ln 2, which makes exp(-ln4 * x * x) equal 0.5 at x = 0.5, x being a distance in
    // units of the full width.
    constexpr float ln4 = 2.7725887f;
    const float pi = static_cast<float>(s.pi);
    const float delta = static_cast<float>(2.0 * s.d_theta * s.rad2deg);
    const float lam = static_cast<float>(s.lambda1);
    const float size_g = static_cast<float>(2.7725887 * s.lambda1 * s.lambda1 * s.rad2deg * s.rad2deg / s.pi);
    const float size_l = static_cast<float>(2.0 / s.pi * s.rad2deg * s.lambda1);
    const float ag0 = std::sqrt(ln4 / pi);
    const bool second = s.lambda2 != 0.0;
    const float ratio = static_cast<float>(s.ratio);
    float eta = s.pv_mixing;
    for (int i = p; i <= n; ++i) {
        const float theta = static_cast<float>(s.th2_min / 2.0) + static_cast<float>(i * s.d_theta);
        const float t = std::tan(theta), cs = std::cos(theta);
        const float hg2 = static_cast<float>(s.pv_u * t * t + s.pv_v * t + s.pv_w) + size_g / (s.pv_dg * s.pv_dg * cs * cs);
        // The clamp gives the width routine a real number; a negative hg2 is still rejected by the
        // test after the call.
        const float hg = std::sqrt(std::max(hg2, 0.0f));
        const float hl = s.pv_x * t + size_l / (s.pv_dl * cs);
        float H = 0.0f;
        TSML_Profile_Functions::TCH_Width_And_Mixing(hg, hl, H, eta);
        // Written as !(H * H > 0) so that a NaN fails too. The test precedes the skip of empty
        // points, so an illegal width ends the broadening even where there is no intensity.
        if (hg2 < 0.0f || !(H * H > 0.0f) || !std::isfinite(H)) {
            say(s, format_line("(a,g12.5)", {" ERROR: pseudo-Voigt spread function is complex at theta = ", i * s.d_theta}));
            say(s, "   u, v, w parameters are illegal.");
            say(s, "   pseudo-Voigt instrumental broadening not added");
            s.pv_mixing = eta;
            s.broadening_type = 0;
            return;
        }
        const float inv_h = 1.0f / H;
        // Peak heights of the two parts times the bin width, so that they sum to about 1 - eta and
        // eta over a fully covered profile.
        const float ag = ag0 * (1.0f - eta) * delta * inv_h;
        const float al = (2.0f * eta / pi) * delta * inv_h;
        const float src = static_cast<float>(r[static_cast<std::size_t>(i)]);
        if (src == 0.0f) continue;
        // The second line lies s degrees from the first, on the side the sign of lambda2 - lambda gives.
        const float shift = second ? static_cast<float>(2.0 * s.rad2deg * (s.lambda2 - s.lambda1) * t / lam) : 0.0f;
        // The Lorentzian part reaches every point; the Gaussian part only where exp does not underflow to 0.
        const float reach = std::sqrt(104.0f / ln4) * H / delta + 1.0f;
        // The offset is in degrees and is converted to bins for the Gaussian window: at i = 200 an
        // offset of 0.025 with delta 0.01 centres it on 202.5.
        auto spread = [&](float offset, float weight) {
            const float w_al = weight * al, w_ag = weight * ag;
            double* out = b.data();
            for (int m = p; m <= n; ++m) {
                const float x = (static_cast<float>(m - i) * delta - offset) * inv_h;
                out[m] += static_cast<double>(src * (w_al / (1.0f + 4.0f * x * x)));
            }
            const float centre = static_cast<float>(i) + offset / delta;
            const int lo = std::max(p, static_cast<int>(std::floor(centre - reach)));
            const int hi = std::min(n, static_cast<int>(std::ceil(centre + reach)));
            for (int m = lo; m <= hi; ++m) {
                const float x = (static_cast<float>(m - i) * delta - offset) * inv_h;
                out[m] += static_cast<double>(src * (w_ag * std::exp(-ln4 * x * x)));
            }
        };
        spread(0.0f, 1.0f);
        if (second) spread(shift, ratio);
    }
    s.pv_mixing = eta;
}

} // namespace stacking
