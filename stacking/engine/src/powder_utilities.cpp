// Small operations of the spectrum module that the run keeps as callable pieces.
#include "stacking/engine/powder_utilities.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/point_intensity.hpp"
#include "stacking/engine/scattering_factors.hpp"

namespace stacking {

// Climbs the row from l = 0 to the first point with intensity of at least 1e-4, then probes
// slightly further on. The row is sharp if the intensity has dropped below half: 10 falling to 4
// qualifies, 10 falling to 6 does not. A failed INTENS call also answers false.
bool Row_Is_Sharp(Engine_State& s, int h, int k, double l_step) {
    const double hk = h * h * s.a0 + k * k * s.b0 + h * k * s.d0;
    double l = 0.0, x = 0.0;
    if (!(l_step > 0.0)) return false;
    // a step too small to reach the limiting sphere in a million steps counts as no sharp row
    for (int steps = 0;; ++steps) {
        if (steps == 1000000) return false;
        bool ok = true;
        x = INTENS(s, h, k, l, ok);
        if (!ok) return false;
        if (x >= 1.0e-4) break;
        const double a = s.lambda1 * std::sqrt(hk + s.c0 * (l + l_step) * (l + l_step)) / 2.0;
        // a is sin(theta) at the next step; reaching 1 means the row has left the limiting sphere
        // without a strong enough point.
        if (a >= 1.0 || std::asin(a) >= s.pi / 2.0) return false;
        l += l_step;
    }
    const double a = std::min(1.0, s.lambda1 * std::sqrt(hk + l * l * s.c0) / 2.0);
    const double theta = std::asin(a);
    const double dt = std::min(s.d_theta, s.th2_max / 2.0 - theta);
    const double q = 2.0 * std::sin(theta + dt) / s.lambda1;
    // The offset is a hundredth of the l reached one theta step further: from l = 0, if that l is
    // 0.5, the probe sits at 0.005.
    const double l2 = l + 0.01 * std::sqrt(std::max(0.0, (q * q - hk) / s.c0));
    bool ok = true;
    const double x2 = INTENS(s, h, k, l2, ok);
    return ok && 2.0 * x2 < x;
}

// Gaussian smoothing in place over elements 1 to m; a[0] is not touched. With a sigma that is not
// positive the data come back unclipped as well as unsmoothed.
void SMUDGE(std::span<double> a, int m, double sigma, double max_pixel, bool& ok) {
    ok = true;
    m = std::min<int>(m, static_cast<int>(a.size()) - 1);
    if (!(sigma > 0.0) || m < 1) return; // zero or negative sigma: unchanged
    std::vector<double> work(static_cast<std::size_t>(m) + 1, 0.0);
    for (int i = 1; i <= m; ++i) {
        // The clipped copy is needed because a is rebuilt as a running sum while its old values
        // are still being read.
        work[static_cast<std::size_t>(i)] = std::min(a[static_cast<std::size_t>(i)], max_pixel);
        a[static_cast<std::size_t>(i)] = 0.0;
    }
    const double k1 = 0.5 / (sigma * sigma);
    const int N = std::min(m, nint(5.0 * sigma));
    double norm = 1.0;
    // Normalises over the full kernel, cut at five sigma, so weights that fall outside 1 to m near
    // the ends are lost, not redistributed.
    for (int n = 1; n <= N; ++n) norm += 2.0 * std::exp(-k1 * n * n);
    const double fac = 1.0 / norm;
    for (int n = -N; n <= N; ++n) {
        const double w = fac * std::exp(-k1 * n * n);
        for (int i = 1; i <= m; ++i) {
            const int j = i + n;
            if (j >= 1 && j <= m) a[static_cast<std::size_t>(i)] += w * work[static_cast<std::size_t>(j)];
        }
    }
}

// Finds the first rise after the falling origin peak. Values 9, 5, 7 at points 2, 3, 4 give a
// cutoff of 3 * d_theta, a theta that GOSPEC doubles. Without a rise cutoff keeps the caller's
// value, and the result is still true.
bool Find_Origin_Cutoff(Engine_State& s, double& cutoff) {
    const int n = static_cast<int>((s.th2_max - s.th2_min) / (2.0 * s.d_theta)) + 1;
    const auto& sp = s.raw_spectrum;
    for (int i = 3; i <= std::min(n + 1, max_points); ++i) {
        if (sp[static_cast<std::size_t>(i)] > sp[static_cast<std::size_t>(i - 1)]) {
            cutoff = (i - 1) * s.d_theta;
            return true;
        }
    }
    say(s, " No peaks were found in spectrum.");
    return true;
}

void Report_Spectrum_File(Engine_State& s, std::string_view name) {
    say(s, " Writing spectrum data to file '" + Name_Length_Text(name) + "'. . .");
    say(s, " Spectrum written.");
    say(s, "");
}

// Tests whether y is a whole multiple of x, within a thousandth of the ratio; opposite signs give
// false. A zero x is replaced by y and accepted. ok is written only on failure, so the caller must
// set it beforehand.
bool Is_Integer_Multiple(double& x, double y, bool& ok) {
    if (y == 0.0) {
        ok = false;
        return false;
    }
    if (x == 0.0) {
        x = y;
        return true;
    }
    const double r = y / x;
    return std::abs(std::round(r) - r) <= 0.001 * r;
}

std::string Make_File_Name(std::string_view name, std::string_view extension, std::size_t out_len) {
    std::size_t p = name.find('.');
    // A space ends the name only if there is no dot, and the 30 character limit applies only if
    // there is neither.
    if (p == std::string_view::npos) p = name.find(' ');
    if (p == std::string_view::npos) p = std::min<std::size_t>(name.size(), 30);
    std::string r(name.substr(0, p));
    r += '.';
    r += Name_Length_Text(extension);
    if (r.size() > out_len) r.resize(out_len);
    return r;
}

} // namespace stacking
