// The pattern summation: one normalised pseudo-Voigt per reflection, weighted by multiplicity, |F|^2,
// the scale, the powder Lorentz factor and, for X-rays, the polarisation of an unpolarised tube's beam,
// over a window of 25 to 90 FWHM on each side.
#include "difrin/pattern_summation.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "math/vector_matrix.hpp"
#include "profiles/profile_functions.hpp"

namespace Difrin {

namespace {

using TSML_Diffraction_Patterns::Diffraction_Pattern;

std::string trimmed_right(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Tails lengthen as the Lorentzian share eta grows, so the window widens with it. Halves round
// away from zero: eta 0.25 becomes 3 and gets 45 widths, while 0.24 becomes 2 and gets 25.
int range_factor(float eta) {
    const long k = std::lround(10.0f * eta);
    if (k < 3) return 25;
    if (k <= 5) return 45;
    if (k <= 7) return 60;
    return 90;
}

} // namespace

Summation_Warnings Calc_Powder_Pattern(const Powder_Pattern_Conditions& c,
                                       const TSML_Hkl_Tools::Hkl_Sf_List_Type& reflections, Diffraction_Pattern& pat) {
    Summation_Warnings warn;
    pat = Diffraction_Pattern{};
    TSML_Diffraction_Patterns::Reset_Pattern_Error();
    if (!Two_Theta_Range_Is_Valid(c.thmin, c.step, c.thmax)) {
        TSML_Diffraction_Patterns::Set_Pattern_Error(Bad_Range_Message);
        return warn;
    }
    // The check above bounds n from 1 to Max_Difrin_Points, so the cast holds and the grid has a
    // first and a last point for the window tests.
    const int n = int(Pattern_Point_Count(c.thmin, c.step, c.thmax));
    TSML_Diffraction_Patterns::Alloc_Pattern_Arrays(pat, n);

    // 140 characters of title, 19 of fixed text and three 7-wide numbers make exactly the 180 kept
    // below, so the wavelength and sizes survive a long title.
    std::string title = trimmed_right(c.title.substr(0, std::min<std::size_t>(c.title.size(), 140)));
    title += "  => lambda,Ls,Gs: " + Tessera::fmt_F(c.lambda, 7, 4) + Tessera::fmt_F(c.Ls, 7, 1) +
             Tessera::fmt_F(c.Gs, 7, 1);
    pat.title = std::string_view(title).substr(0, std::min<std::size_t>(title.size(), 180));
    pat.scattering_variable = "2-Theta";
    pat.instrument = "Calculated Pattern";
    pat.xmin = c.thmin;
    pat.xmax = c.thmax;
    pat.ymin = pat.ymax = 0.0f;
    pat.aux_real = 1.0f;
    pat.monitor = 0.0f;
    pat.step = c.step;
    pat.t_sample = pat.t_setting = 300.0f;
    pat.npts = n;
    pat.constant_step = true;
    // Each point is computed from its index, so rounding does not build up along the grid.
    for (int i = 0; i < n; ++i) pat.x[std::size_t(i)] = c.thmin + float(i) * c.step;
    if (reflections.Count <= 0) return warn;

    // Wavelength times 180/pi, so that dividing by a size in the same length unit gives a
    // broadening in degrees.
    const float cdeg = c.lambda * 57.29577951308232f;
    const float ls = cdeg / c.Ls;
    const float gs2 = (cdeg / c.Gs) * (cdeg / c.Gs);
    const std::span<const float> x(pat.x.data(), std::size_t(n));
    float first_bad = 0.0f;
    const int count = std::min<int>(reflections.Count, int(reflections.Reflections.size()));
    for (int r = 0; r < count; ++r) {
        const auto& ref = reflections.Reflections[std::size_t(r)];
        const float sint = ref.S * c.lambda;
        const float theta = TSML_Maths::Asin_Deg(sint);
        // The absolute value keeps the square root real when rounding takes sint slightly above 1.
        const float cos2 = std::fabs(1.0f - sint * sint);
        const float cost = std::sqrt(cos2);
        const float tt = 2.0f * theta;
        // a reflection at 2theta = 180 degrees has no finite width
        if (cost < 1.0e-6f) {
            // The position is kept only while both counters are zero, so this test must come
            // before the increment; the warning then names the first affected peak.
            if (warn.skipped + warn.negative_gaussian == 0) first_bad = tt;
            ++warn.skipped;
            continue;
        }
        const float tant = sint / cost;
        // Caglioti's U tan^2 + V tan + W in nested form, plus the size term, which grows as
        // 1/cos^2.
        float hg2 = gs2 / cos2 + c.W + (c.U * tant + c.V) * tant;
        if (hg2 < 0.0f) {
            if (warn.skipped + warn.negative_gaussian == 0) first_bad = tt;
            ++warn.negative_gaussian;
            // The peak stays in the sum with its Lorentzian width alone. If that leaves no usable
            // width, the test on H below counts it as skipped too.
            hg2 = 0.0f;
        }
        const float HG = std::sqrt(hg2);
        const float HL = ls / cost + c.X * tant;
        float H = 0.0f, eta = 0.0f;
        TSML_Profile_Functions::TCH_Width_And_Mixing(HG, HL, H, eta);
        // Written as a negated comparison so that a NaN width is also rejected.
        if (!(H > 1.0e-6f) || !std::isfinite(H)) {
            if (warn.skipped + warn.negative_gaussian == 0) first_bad = tt;
            ++warn.skipped;
            continue;
        }
        const float reach = float(range_factor(eta)) * H;
        // a window wholly beyond either end adds nothing (the bisection would clamp it onto an end point)
        if (tt + reach < x.front() || tt - reach > x[std::size_t(n - 1)]) continue;
        // Grid indices count from 1 here, hence the j - 1 in the sum; the two clamps keep that
        // index inside the arrays.
        const int i1 = std::max(TSML_Maths::Bracket_Index(x, n, tt - reach), 1);
        const int i2 = std::min(TSML_Maths::Bracket_Index(x, n, tt + reach), n);
        // The Lorentz factor is 0.5 / (cos theta sin^2 theta): at theta = 30 degrees, 0.5 / (0.866
        // * 0.25) = 2.31.
        float Ik = float(ref.Mult) * c.scalef * ref.F_Calc * ref.F_Calc * 0.5f / (cost * sint * sint);
        if (c.radiation != 1) {
            // cos 2theta from the double-angle identity. The factor falls from 1 near 2theta = 0
            // to 0.5 at 90 degrees; radiation 1, neutrons, skips it.
            const float cos2t = 1.0f - 2.0f * sint * sint;
            Ik *= 0.5f * (1.0f + cos2t * cos2t);
        }
        const float par[2] = {H, eta};
        for (int j = i1; j <= i2; ++j)
            pat.ycalc[std::size_t(j - 1)] +=
                Ik * TSML_Profile_Functions::Pseudo_Voigt_Profile(x[std::size_t(j - 1)] - tt, par);
    }
    if (warn.negative_gaussian + warn.skipped > 0)
        warn.warning = "Negative Gaussian width at 2theta = " + trimmed(Tessera::fmt_F(first_bad, 10, 3)) + " (" +
                       std::to_string(warn.negative_gaussian) + " peaks with HG^2 < 0 taken as 0, " +
                       std::to_string(warn.skipped) + " peaks of zero width or at 180 degrees left out)";
    return warn;
}

} // namespace Difrin
