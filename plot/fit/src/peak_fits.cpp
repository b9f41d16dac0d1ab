/*
 * Fits a background line plus a set of peaks to the points of a Diffraction_Pattern by least
 * squares, through Dravel_Main for constant wavelength and Sunmarl_Main for time of flight. Each
 * resets the session, selects the points, lets fit_model drive LM_Der over its model's point(),
 * and then passes the result to the messages, listing, pattern, plot layout, set-up and pik file.
 * The parameter vector in the session ties the steps together: globals, background values, one
 * block per used peak. The models refresh cached peak values at point 1, so each new parameter set
 * must be evaluated from there.
 */
#include "math/suite_version.hpp"
#include "plot/fit/peak_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <sstream>

#include "lsq/lm_fits.hpp"
#include "lsq/lsq_listings.hpp"
#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "reflections/axial_divergence.hpp"
#include "reflections/tof_shapes.hpp"
#include "text_trim.hpp"

namespace quintaro::fit {

using Tessera::fmt_A;
using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Optimization_LSQ::Fit_Parameters_Type;

namespace {

using text_detail::rtrim;

std::string vs(float v, float s) { return TSML_Text_Tools::Value_Sigma(v, s); }

// Pads on the left to width w; a longer text is returned uncut, so a wide value shifts its row but
// loses no digits.
std::string right(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

// Each callback of Fit_Io is optional; calling an empty std::function would throw.
void say(const std::function<void(std::string_view)>& f, std::string_view t) {
    if (f) f(t);
}

// The listing, gathered as the fit goes and written whole at its end.
struct Listing {
    std::ostringstream text;
    std::ostream& os() { return text; }
    // Ends each string with a newline, so L << a << b makes two lines, and text meant for one line
    // has to be joined first.
    Listing& operator<<(const std::string& line) {
        os() << line << '\n';
        return *this;
    }
};

// Points strictly inside the range, with variances: a point without a usable variance takes max(y, 1).
int fill_fit_arrays(Peak_Fit_Session& se, const Diffraction_Pattern& pat, std::vector<float>& w, int& from_counts) {
    const Peak_Fit_Setup& s = se.setup;
    // npts may exceed what the vectors hold, so the shortest of the three sets the limit.
    int n = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
    // Sigmas are used only when they cover all n points; a shorter vector is ignored as a whole.
    bool has_sigma = static_cast<int>(pat.sigma.size()) >= n;
    se.Fit_X.clear();
    se.Fit_Yobs.clear();
    se.Fit_Sigma.clear();
    w.clear();
    from_counts = 0;
    for (int i = 0; i < n; ++i) {
        float x = pat.x[i];
        // Written as a negated test so that a NaN position is left out as well. calculated_pattern
        // applies the same limits and relies on this selection.
        if (!(x > s.Ang_init && x < s.Ang_fin)) continue;
        float y = pat.y[i];
        float var = 0;
        if (has_sigma) var = pat.sigma_is_variance ? pat.sigma[i] : pat.sigma[i] * pat.sigma[i];
        // Catches zero, negative, infinite and NaN variances. A count of 400 then gets variance
        // 400, sigma 20 and weight 0.0025; a count of -3 gets variance 1.
        if (!(var > 0) || !std::isfinite(var)) {
            var = std::max(y, 1.0f);
            ++from_counts;
        }
        se.Fit_X.push_back(x);
        se.Fit_Yobs.push_back(y);
        se.Fit_Sigma.push_back(std::sqrt(var));
        w.push_back(1.0f / var);
    }
    se.Fit_Npts = static_cast<int>(se.Fit_X.size());
    // Sized here because the fit later writes both arrays by index.
    se.Fit_Ycalc.assign(se.Fit_Npts, 0.0f);
    se.Fit_Bkg.assign(se.Fit_Npts, 0.0f);
    return se.Fit_Npts;
}

// A non-zero code means free. The result goes into free_count, and fit_model hands out the
// solver's values by the same test on the codes.
int count_free(const Fit_Parameters_Type& v) {
    int n = 0;
    for (int i = 0; i < v.param_count; ++i)
        if (v.codes[i] != 0) ++n;
    return n;
}

// The least-squares run and the continue question.
template <class Model>
void run_fit(Peak_Fit_Session& se, Model&& residuals, const Fit_Io& io) {
    auto& c = se.conditions;
    TSML_Optimization_LSQ::LM_Der(residuals, se.Fit_Npts, c, se.vector, se.Fit_Chi2, true, se.info);
    // Starts far above a usual chi2, so that a first run without convergence reaches the question.
    float prev = 1.0e8f;
    // Each further run continues from the parameters the last one left. The loop ends on
    // convergence, when chi2 moved by no more than the tolerance, or when the user declines;
    // without a callback there is no second run.
    while (!c.converged && std::fabs(prev - se.Fit_Chi2) > c.tolerance) {
        if (!io.ask_yes_no || !io.ask_yes_no("Convergence not reached!. Do you want continue?")) break;
        prev = se.Fit_Chi2;
        TSML_Optimization_LSQ::LM_Der(residuals, se.Fit_Npts, c, se.vector, se.Fit_Chi2, true, se.info);
    }
}

void iteration_line(Peak_Fit_Session& se, float chi2, float& reported, const Fit_Io& io) {
    // Only trials at least as good as the best so far are reported, so the numbers shown count
    // these steps and not every evaluation.
    if (chi2 <= reported) {
        ++se.conditions.function_calls;
        say(io.info_window, rtrim(" => Iteration number: " + fmt_I(se.conditions.function_calls, 6) + "  Chi2=" +
                                  fmt_F(chi2, 16, 6)));
        reported = chi2;
    }
}

void result_messages(Peak_Fit_Session& se, const Fit_Io& io, bool tof) {
    std::string info = se.info;
    // Padding to 256 makes the substr calls at 26 and 30 valid for a short or empty info text;
    // substr throws when it starts past the end.
    info.resize(256, ' ');
    std::string chi = " => Final   Chi2:" + fmt_F(se.Fit_Chi2, 15, 5);
    std::string box = tof ? info.substr(0, 26) + io.line_end + rtrim(info.substr(30)) + io.line_end + chi
                          : rtrim(info) + io.line_end + chi;
    if (box.size() > 256) box.resize(256);
    say(io.information, box);
    if (io.out) *io.out << " => " << info.substr(0, 26) << '\n' << " => " << rtrim(info.substr(30)) << '\n';
}

// Points outside the fit range get the observed value, so an observed-minus-calculated curve is
// zero there.
void calculated_pattern(Peak_Fit_Session& se, Diffraction_Pattern& pat) {
    int n = std::min<int>(pat.npts, static_cast<int>(pat.x.size()));
    if (static_cast<int>(pat.ycalc.size()) < pat.npts) pat.ycalc.resize(std::max(pat.npts, 0), 0.0f);
    pat.ycalc_allocated = true;
    pat.ycalc_in_use = true;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        float x = pat.x[i];
        // The exact complement of the selection in fill_fit_arrays, so k meets the fitted points
        // in the order they were stored. If the two tests differed, the curve would be shifted
        // against the data.
        if (x <= se.setup.Ang_init || x >= se.setup.Ang_fin || k >= se.Fit_Npts)
            pat.ycalc[i] = i < static_cast<int>(pat.y.size()) ? pat.y[i] : 0.0f;
        else
            pat.ycalc[i] = se.Fit_Ycalc[k++];
    }
}

void plot_layout(Peak_Fit_Session& se, Plot_Profile_Type* info, const std::vector<float>& positions) {
    float ymax = -3.0e38f, ymin = 3.0e38f;
    for (int i = 0; i < se.Fit_Npts; ++i) {
        ymax = std::max({ymax, se.Fit_Yobs[i], se.Fit_Ycalc[i]});
        ymin = std::min({ymin, se.Fit_Yobs[i], se.Fit_Ycalc[i]});
    }
    // Without points the start values would remain, and their difference is beyond the range of
    // float.
    if (se.Fit_Npts == 0) ymax = ymin = 0;
    float r = ymax - ymin;
    // The difference curve and the peak marks go below the data. With ymin = 0 and ymax = 1000,
    // diff_zero is -140, the plot runs from -300 to 1050, and the marks span -85 to -50.
    se.diff_zero = ymin - 0.14f * r;
    se.plot_ymin = ymin - 0.3f * r;
    se.plot_ymax = ymax + 0.05f * r;
    se.marks_low = se.diff_zero + 0.14f * r - (0.14f * r / 28.0f) * 17.0f;
    se.marks_high = se.diff_zero + 0.14f * r - (0.14f * r / 28.0f) * 10.0f;
    // The limits above are set in the session even when there is no plot profile to fill.
    if (!info) return;
    int n = static_cast<int>(positions.size());
    info->nphases = 1;
    info->nref = n;
    // All peaks are entered as reflections of a single phase, without a propagation vector index.
    info->ref_code = std::vector<int>(n, 1);
    info->ref_phase = std::vector<int>(n, 1);
    info->ref_kvec = std::vector<int>(n, 0);
    info->ref_pos = positions;
    std::vector<std::string> labels;
    for (int k = 1; k <= n; ++k) labels.push_back("Peak #" + fmt_I(k, 4));
    info->ref_label = labels;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Brent's method and the Thompson-Cox-Hastings inversion.

double Brent_Root(const std::function<double(double)>& f, double x1, double x2, double tol, bool& ok) {
    constexpr double EPS = 3.0e-8;
    double a = x1, b = x2, c = x2, d = 0, e = 0;
    double fa = f(a), fb = f(b);
    // ok is false when f has the same sign at both ends. The search still runs and returns a
    // number, so the caller has to look at ok before using it.
    ok = !((fa > 0 && fb > 0) || (fa < 0 && fb < 0));
    // Setting fc equal to fb makes the first pass take the branch that moves c to a, which sets up
    // the bracket.
    double fc = fb;
    for (int iter = 0; iter < 100; ++iter) {
        // b and c must enclose the root. When f has the same sign at both, the previous point a
        // takes the place of c.
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a;
            fc = fa;
            e = d = b - a;
        }
        // Keeps b as the best estimate, the one with the smaller |f|; the old b survives as a.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        double tol1 = 2.0 * EPS * std::fabs(b) + 0.5 * tol;
        double xm = 0.5 * (c - b);
        // Ends when half the bracket is below the tolerance or when f(b) is practically zero.
        if (std::fabs(xm) < tol1 || std::fabs(fb) < EPS) return b;
        // Interpolation is tried only if the step before last was large enough and the last step
        // reduced |f|; otherwise the bracket is halved.
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double s = fb / fa, p, q;
            // With only two distinct points a secant step is taken; with three, an inverse
            // quadratic one.
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                double qq = fa / fc, r = fb / fc;
                p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
                q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
            }
            // Moves the sign into q, so that p is positive and the acceptance test can compare
            // sizes.
            if (p > 0) q = -q;
            p = std::fabs(p);
            double min1 = 3.0 * xm * q - std::fabs(tol1 * q), min2 = std::fabs(e * q);
            // The interpolated step is accepted only if it stays within about three quarters of
            // the way to c and is less than half the step before last. This keeps the worst case
            // close to plain bisection.
            if (2.0 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least tol1, towards c, because a smaller step could leave b practically
        // where it is.
        b += std::fabs(d) > tol1 ? d : (xm >= 0 ? tol1 : -tol1);
        fb = f(b);
    }
    // After 100 passes the best estimate is returned as it stands, and ok does not tell that the
    // limit was reached.
    return b;
}

// Splits a pseudo-Voigt of width h and mixing eta into its Gaussian and Lorentzian widths. The
// cubic in q = hl / h is inverted first; with hl known, the fifth-power sum is solved for hg. For
// eta = 0 this gives q = 0, hl = 0 and hg = h.
bool TCH_Widths(double h, double eta, double& hg, double& hl) {
    bool ok1 = false, ok2 = false;
    // An eta outside 0 to 1 gives no sign change on this interval: for 1.2 the ends are 1.2 and
    // about 0.2, so ok1 is false.
    double q = Brent_Root([&](double q) { return eta - (1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q); }, 0.0,
                          1.0, 1.0e-6, ok1);
    hl = q * h;
    hg = Brent_Root(
        [&](double g) {
            double s = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * hl + 2.42843 * std::pow(g, 3) * hl * hl +
                       4.47163 * g * g * std::pow(hl, 3) + 0.07842 * g * std::pow(hl, 4) + std::pow(hl, 5);
            return h - std::pow(s, 0.2);
        },
        0.0, h, 1.0e-6, ok2);
    return ok1 && ok2;
}

// The background segment of the first nb points that x falls in, and how far along it x lies; outside
// them, the first segment with the fraction over the whole range.
struct Background_Segment {
    int seg = 0;
    float f = 0;
};

Background_Segment background_segment(const std::vector<float>& pos, int nb, float x) {
    // Both ends are inclusive and the first match wins. With points at 10, 20 and 40, x = 25 gives
    // segment 1 and fraction 0.25, while x = 20 gives segment 0 and fraction 1, which is the same
    // value on the line.
    for (int j = 0; j + 1 < nb; ++j)
        if (pos[j] <= x && x <= pos[j + 1]) {
            float span = pos[j + 1] - pos[j];
            return {j, span != 0 ? (x - pos[j]) / span : 0};
        }
    // The fits move the outer points to the ends of the range before they start, so with ascending
    // positions their points are found in the loop above.
    float span = nb > 0 ? pos[nb - 1] - pos[0] : 0;
    return {0, span != 0 ? (x - pos[0]) / span : 0};
}

// ---------------------------------------------------------------------------------------------------------
// The constant-wavelength model.

Dravel_Model::Dravel_Model(const Peak_Fit_Setup& s, int npar) : s_(s), npar_(npar) {
    // The number of peaks follows from the vector length: 20 parameters with 3 background points
    // leave (20 - 9 - 3) / 4 = 2.
    nused_ = std::max(0, (npar - 9 - s.Nbac) / 4);
    for (auto* v : {&fwhm, &eta, &int1, &pos2, &eta2, &fwhm2, &int2, &dpos2, &du1, &dv1, &dw1, &dz1, &du2, &dv2, &dw2, &dz2})
        v->assign(nused_, 0.0f);
    has_ka2.assign(nused_, 0);
}

// Works out what depends on the parameters but not on x: width, mixing and intensity of each peak
// and, where it exists, of its second component. With derivs false the factors du1 to dz2 are not
// refreshed.
void Dravel_Model::prepare(std::span<const float> p, bool derivs) {
    const float R = p[0], U = p[3], V = p[4], W = p[5], Z = p[6], Eta0 = p[7], X = p[8];
    const float frac = 1.0f / (1.0f + R);
    // Derivatives of the width by U, V, W and Z. The first three come from the square root and
    // have hg in the denominator, so they are set to zero when it nearly vanishes.
    auto factors = [&](float t, float c, float& du, float& dv, float& dw, float& dz, float hg) {
        if (hg > 1.0e-4f) {
            du = t * t / (2 * hg);
            dv = t / (2 * hg);
            dw = 1 / (2 * hg);
        } else {
            du = dv = dw = 0;
        }
        dz = Z > 1.0e-6f ? 1 / c : 0;
    };
    for (int k = 0; k < nused_; ++k) {
        int b = 9 + s_.Nbac + 4 * k;
        float Pos = p[b], I = p[b + 1], SF = p[b + 2], SE = p[b + 3];
        // Pos is 2theta in degrees: half of it divided by 57.29578 is theta in radians.
        float th = 0.5f * Pos / 57.29578f;
        float t = std::tan(th), c = std::cos(th);
        // The polynomial can turn negative for trial values of U, V and W; it is then cut to zero
        // so that the root stays defined.
        float hg = std::sqrt(std::max(0.0f, (U * t + V) * t + W));
        int1[k] = I * frac;
        eta[k] = X * Pos + Eta0 + SE;
        fwhm[k] = Z / c + hg + SF;
        if (derivs) factors(t, c, du1[k], dv1[k], dw1[k], dz1[k], hg);
        has_ka2[k] = 0;
        // Values for a peak without a second component. They must be reset on each call, because a
        // peak can lose that component when its position moves.
        pos2[k] = Pos;
        int2[k] = 0;
        dpos2[k] = 1;
        fwhm2[k] = 0;
        eta2[k] = eta[k];
        if (jobt == 1) {
            // Bragg's law for the same lattice spacing: sin(theta2) = sin(theta1) * Lambda2 /
            // Lambda1. At 1 or above there is no such angle, and the component stays off.
            float s2 = lambda_ratio * std::sin(th);
            if (s2 < 1.0f && s2 > -1.0f) {
                float th2 = std::asin(s2);
                float t2 = std::tan(th2), c2 = std::cos(th2);
                has_ka2[k] = 1;
                // 114.59156 is twice 57.29578: from theta in radians back to 2theta in degrees.
                pos2[k] = 114.59156f * th2;
                eta2[k] = X * pos2[k] + Eta0 + SE;
                // How far the second component moves when the first one moves by one unit; point()
                // uses it for the derivative by the peak position.
                dpos2[k] = lambda_ratio * c / std::sqrt(1 - s2 * s2);
                int2[k] = int1[k] * R;
                float hg2 = std::sqrt(std::max(0.0f, (U * t2 + V) * t2 + W));
                fwhm2[k] = SF + Z / c2 + hg2;
                if (derivs) factors(t2, c2, du2[k], dv2[k], dw2[k], dz2[k], hg2);
            }
        }
    }
}

// Returns background plus peaks at x for the 1-based point i. An empty d means that no derivatives
// are wanted; bkg and peaks may be null.
float Dravel_Model::point(int i, float x, std::span<const float> p, std::span<float> d, float* bkg, float* peaks) {
    const bool derivs = !d.empty();
    // The cached values belong to the parameters seen at point 1. Starting a new parameter set at
    // a later point would mix old widths with new values.
    if (i == 1) prepare(p, derivs);
    // Needed for each point, since the global derivatives are summed over the peaks and peaks far
    // from x leave their entries untouched.
    if (derivs) std::fill(d.begin(), d.begin() + npar_, 0.0f);
    const int nb = s_.Nbac;
    // Background.
    const auto [seg, f] = background_segment(s_.Bac_Pos, nb, x);
    float bg = nb >= 2 ? p[9 + seg] + f * (p[10 + seg] - p[9 + seg]) : (nb == 1 ? p[9] : 0.0f);
    if (derivs && nb >= 2) {
        // The background is linear in its two neighbouring values, so the derivatives are just the
        // interpolation weights.
        d[9 + seg] = 1 - f;
        d[10 + seg] = f;
    }
    if (bkg) *bkg = bg;
    const float R = p[0], S_L = p[1], D_L = p[2];
    const float frac = 1.0f / (1.0f + R);
    float sum = 0;
    for (int k = 0; k < nused_; ++k) {
        int b = 9 + nb + 4 * k;
        float Pos = p[b];
        float p1 = 0, p2 = 0;
        float t1 = 0, g1 = 0, e1 = 0, s1 = 0, dd1 = 0;
        float t2 = 0, g2 = 0, e2 = 0, s2 = 0, dd2 = 0;
        // The peak is evaluated up to 40 times its width from the centre; with a width of 0.2 that
        // is 8 degrees on either side. The width is tested first, which keeps the division
        // defined.
        bool in1 = fwhm[k] > 1.0e-6f && std::fabs(2 * (x - Pos)) / fwhm[k] < 80.0f;
        if (in1) {
            float ceta = std::max(1.0e-6f, eta[k]);
            TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(ceta, fwhm[k], S_L, D_L, x, Pos, t1, g1, e1, s1, dd1, p1, asym_on,
                                                     single_asym);
            sum += int1[k] * p1;
        }
        bool in2 = has_ka2[k] && fwhm2[k] > 1.0e-6f && std::fabs(2 * (x - pos2[k])) / fwhm2[k] < 80.0f;
        if (in2) {
            TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(eta2[k], fwhm2[k], S_L, D_L, x, pos2[k], t2, g2, e2, s2, dd2, p2,
                                                     asym_on, single_asym);
            sum += int2[k] * p2;
        }
        // Too far from both components: the entries of d stay zero from the fill above.
        if (!derivs || !(in1 || in2)) continue;
        const float c1 = int1[k], c2 = int2[k];
        // Both components depend on the one position parameter, and the second enters through its
        // own rate of shift.
        d[b] = c1 * t1 + c2 * t2 * dpos2[k];
        // The intensity is linear, so its derivative is the profile itself, divided between the
        // components in the same shares as in prepare.
        d[b + 1] = frac * p1 + frac * R * p2;
        d[b + 2] = c1 * g1 + c2 * g2;
        d[b + 3] = c1 * e1 + c2 * e2;
        // Chain rule: the change of the profile with its width, times the change of the width with
        // the parameter, summed over all peaks.
        d[3] += c1 * g1 * du1[k] + c2 * g2 * du2[k];
        d[4] += c1 * g1 * dv1[k] + c2 * g2 * dv2[k];
        d[5] += c1 * g1 * dw1[k] + c2 * g2 * dw2[k];
        d[6] += c1 * g1 * dz1[k] + c2 * g2 * dz2[k];
        d[7] += c1 * e1 + c2 * e2;
        // eta contains X times the position, so each component is weighted by its own position.
        d[8] += c1 * e1 * Pos + c2 * e2 * pos2[k];
        d[1] += c1 * s1 + c2 * s2;
        d[2] += c1 * dd1 + c2 * dd2;
        // Derivative of I * (p1 + R * p2) / (1 + R) by R. For other values of jobt the entry stays
        // zero.
        if (jobt == 1) d[0] += p[b + 1] * (p2 - p1) / ((1 + R) * (1 + R));
    }
    if (peaks) *peaks = sum;
    return bg + sum;
}

// ---------------------------------------------------------------------------------------------------------
// Dravel_Main.

namespace {

template <class Out> void final_banner(Out& out) {
    out("  ----------------------------------------");
    out("  Final parameters and Standard Deviations");
    out("  ----------------------------------------");
    out("  ");
    out("  Global Profile Parameters:  ");
}

// The background values stand from parameter `first` (0-based) on.
template <class Out>
void final_background(Out& out, const Peak_Fit_Setup& s, const Fit_Parameters_Type& v, const char* header, int first) {
    out(" ");
    out("  Background Parameters:");
    out(header);
    // Positions are not refined and carry no sigma; only the values show one.
    for (int i = 0; i < s.Nbac; ++i) out(fmt_F(s.Bac_Pos[i], 14, 4) + "   " + vs(v.values[first + i], v.sigmas[first + i]));
}

// Intensities above 10000 are shown scaled down to it; the factor, said when it is not 1.
template <class Out>
float final_scale(Out& out, const Peak_Fit_Setup& s, const Fit_Parameters_Type& v, int nused, int first, int per_peak) {
    // The intensity is the second parameter of each block, hence the + 1.
    float big = 0;
    for (int k = 0; k < nused; ++k) big = std::max(big, v.values[first + s.Nbac + per_peak * k + 1]);
    float sc = 1;
    if (big > 10000) {
        // With a largest intensity of 25000 the factor is 0.4 and that peak is shown as 10000.
        // Only the printed numbers change; the vector keeps the fitted ones.
        sc = 10000 / big;
        out(" ");
        out("  Scale factor applied to all integrated intensities:" + fmt_F(sc, 12, 7));
        out(" ");
    }
    return sc;
}

void write_dravel_final_parameters(const Peak_Fit_Session& se, int nused, const Fit_Io& io) {
    const auto& v = se.vector;
    const auto& s = se.setup;
    auto out = [&](const std::string& t) { say(io.info_window, rtrim(t)); };
    final_banner(out);
    static const char* lab[9] = {"Kalph2/Kalph1 ratio: ", "Asymmetry-1(S_L)   : ", "Asymmetry-2(D_L)   : ",
                                 "  U-Caglioti       : ", "  V-Caglioti       : ", "  W-Caglioti       : ",
                                 "  Z-(Z/cosTheta)   : ", "  Eta0(PV-function): ", "X(Eta=Eta0+X 2Theta: "};
    for (int i = 0; i < 9; ++i) {
        std::string l = lab[i] + vs(v.values[i], v.sigmas[i]);
        if (l.size() > 150) l.resize(150);
        out(l);
    }
    final_background(out, s, v, "       2Theta        Background ", 9);
    const float sc = final_scale(out, s, v, nused, 9, 4);
    out(" ");
    out("  Reflection Parameters:");
    out("            2Theta         Intensity        Shift-FWHM         Shift-Eta");
    for (int k = 0; k < nused; ++k) {
        int b = 9 + s.Nbac + 4 * k;
        // Value and sigma of the intensity take the same factor, so the relative error shown is
        // unaffected.
        out(right(vs(v.values[b], v.sigmas[b]), 18) + right(vs(v.values[b + 1] * sc, v.sigmas[b + 1] * sc), 18) +
            right(vs(v.values[b + 2], v.sigmas[b + 2]), 18) + right(vs(v.values[b + 3], v.sigmas[b + 3]), 18));
    }
}

// Rewrites <base>_pf.irf with the rows it held and the new ones; the count line equals the rows.
bool write_irf(const std::string& name, const std::vector<std::string>& rows_new, std::string& message) {
    std::vector<std::string> rows;
    // The rows of an earlier fit are kept; a folder, a named pipe or a device in the file's place is
    // named, never read (a pipe would wait for a writer) nor replaced.
    if (Tessera::file_kind(name) != Tessera::File_Kind::Missing) {
        std::string old, why;
        if (!Tessera::read_input_file(name, old, why)) {
            message = "Cannot write the resolution file " + name + std::string(1, CR) + why;
            return false;
        }
        int n = 0;
        for (const std::string& l : Tessera::text_lines(std::move(old))) {
            // The heading and the count are dropped because both are written afresh below.
            if (++n <= 2) continue;
            // Blank lines are left out, since the count must equal the number of rows.
            if (!rtrim(l).empty()) rows.push_back(l);
        }
    }
    // New rows are appended after the old ones; fitting the same peaks again adds them a second
    // time.
    rows.insert(rows.end(), rows_new.begin(), rows_new.end());
    std::string text = "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L\n";
    text += "     " + fmt_I(static_cast<long long>(rows.size()), 3) + "    <<<< Include number of points in the following list\n";
    for (const auto& r : rows) text += r + '\n';
    if (std::string why; !Tessera::write_whole_file(name, text, why)) {
        message = "Cannot write the resolution file " + name;
        return false;
    }
    return true;
}

} // namespace

namespace {

// Fresh fit conditions and no files of an earlier fit; false when there is too little background.
bool begin_fit(Peak_Fit_Session& se, const Fit_Io& io) {
    Peak_Fit_Setup& s = se.setup;
    auto& c = se.conditions;
    // Results, counters and file names of an earlier fit are cleared first, so a fit refused below
    // leaves none of them behind.
    se.Fit_Chi2 = 0;
    c.converged = false;
    c.corrmax = 70;
    c.tolerance = 1.0e-5f;
    // The limits come from the set-up afresh for each fit, so a change there takes effect without
    // further steps.
    c.max_evaluations = s.Ncyc;
    c.weighting = s.Weight;
    c.box_constraints = s.Constr;
    c.box_percent = s.Percent;
    c.function_calls = 0;
    c.jacobian_calls = 0;
    se.listing_file.clear();
    se.irf_file.clear();
    se.pik_file.clear();
    se.peak_curves.clear();
    // Both callers write to the first and last element of Bac_Pos right after this, so the vector
    // has to be long enough as well.
    if (s.Nbac < 2 || static_cast<int>(s.Bac_Pos.size()) < s.Nbac) {
        say(io.error_message, " => Error: at least two background points are needed ! ");
        return false;
    }
    return true;
}

// Fits the free parameters through point(i, x, values, derivatives) for the 1-based point i, then leaves
// the model and the calculated points at the final parameters.
template <class Point> void fit_model(Peak_Fit_Session& se, int npar, const Fit_Io& io, Point&& point) {
    auto& c = se.conditions;
    auto& v = se.vector;
    // Large enough that the first evaluation is normally reported as an improvement.
    float reported = 1.0e30f;
    std::vector<float> work(v.values.begin(), v.values.begin() + npar);
    std::vector<float> der(npar);
    auto residuals = [&](int m, int n, std::span<const float> x, std::span<float> fvec,
                         Tessera::MatrixView<float> fjac, int& iflag) {
        // The solver knows only the free parameters. Each call starts from the stored values, so
        // the fixed ones are in place before the free ones are laid over them.
        std::copy(v.values.begin(), v.values.begin() + npar, work.begin());
        // With codes 1, 0, 1 the solver's x[0] goes to parameter 0 and x[1] to parameter 2.
        for (int i = 0, j = 0; i < npar && j < n; ++i)
            if (v.codes[i] != 0) work[i] = x[j++];
        // LM_Der asks for residuals with iflag 1 and for the Jacobian with iflag 2; the empty span
        // tells the model to leave out derivatives.
        if (iflag == 1) {
            double ss = 0;
            for (int i = 0; i < m; ++i) {
                se.Fit_Ycalc[i] = point(i + 1, se.Fit_X[i], work, {});
                // Dividing by sigma weights the points, so that the sum of squares is chi2 before
                // the reduction by m and n.
                fvec[i] = (se.Fit_Yobs[i] - se.Fit_Ycalc[i]) / se.Fit_Sigma[i];
                ss += double(fvec[i]) * fvec[i];
            }
            iteration_line(se, static_cast<float>(Tessera::Fit_Reduced_Chi2(ss, m, n)), reported, io);
        } else if (iflag == 2) {
            for (int i = 0; i < m; ++i) {
                point(i + 1, se.Fit_X[i], work, der);
                // The residual is observed minus calculated, hence the minus sign. Columns exist
                // for free parameters only, in the same order as the unpacking above.
                for (int q = 0, j = 0; q < npar && j < n; ++q)
                    if (v.codes[q] != 0) fjac(i, j++) = -der[q] / se.Fit_Sigma[i];
            }
            ++c.jacobian_calls;
        }
    };
    run_fit(se, residuals, io);
    // The solver's last trial need not be the one it accepted. Running over all points once more
    // brings Fit_Ycalc and the model's cached widths, which Dravel_Main reads afterwards, to the
    // final values.
    std::copy(v.values.begin(), v.values.begin() + npar, work.begin());
    for (int i = 0; i < se.Fit_Npts; ++i) se.Fit_Ycalc[i] = point(i + 1, se.Fit_X[i], work, {});
}

// The background points, their values from parameter `first` (0-based) on.
void list_background(Listing& L, const Peak_Fit_Setup& s, const Fit_Parameters_Type& v, int first) {
    for (int i = 0; i < s.Nbac; ++i)
        L << fmt_F(s.Bac_Pos[i], 18, 4) + fmt_F(v.values[first + i], 18, 4) + fmt_I(v.codes[first + i], 4);
}

// The fitted background and used peaks back into the set-up: the background values follow the `first`
// global parameters, then each used peak's values go to its fields in order.
void keep_fitted(Peak_Fit_Setup& s, const Fit_Parameters_Type& v, int first,
                 std::initializer_list<float Peak_Rec::*> fields) {
    // Needs at least one background point; begin_fit has made sure of two.
    for (int i = 0; i < s.Nbac; ++i) s.Bac_Val[i] = v.values[first + i];
    s.Bac_init = s.Bac_Val[0];
    s.Bac_fin = s.Bac_Val[s.Nbac - 1];
    const int per_peak = static_cast<int>(fields.size());
    for (int j = 0, k = 0; j < s.Npeak; ++j) {
        Peak_Rec& p = s.Peak[j];
        if (p.Use <= 0) continue;
        // k advances for used peaks only, as in the builders. With first = 6, Nbac = 3 and six
        // fields, the second used peak starts at the 0-based index 15.
        int b = first + s.Nbac + per_peak * k++;
        // The order of the field list is the link between vector and record, so it must match the
        // order in which the builder filled the block.
        for (float Peak_Rec::*f : fields) p.*f = v.values[b++];
    }
}

void list_results(Peak_Fit_Session& se, Listing& L, const std::vector<float>& w, const Fit_Io& io) {
    std::string chi = " => Final   Chi2:" + fmt_F(se.Fit_Chi2, 15, 5);
    if (io.out) *io.out << chi << '\n';
    L << chi;
    // without a fit file it cannot fail: the listing is its one output, checked at the listing's close
    TSML_Optimization_LSQ::Write_Marquardt_Results(se.Fit_Chi2, 0.0f, se.Fit_Npts, se.Fit_X, se.Fit_Yobs, se.Fit_Ycalc,
                                                   w, L.os(), se.conditions, se.vector);
}

// The listing put in place whole; one that could not be written is named, and the fit still counts.
void write_listing(Listing& L, std::string& name, const Fit_Io& io) {
    // On failure the name is cleared, so that the session does not point to a listing that was not
    // written.
    if (std::string why; !Tessera::write_whole_file(name, L.text.view(), why, false)) {
        say(io.error_message, Tessera::output_error_message(name, why));
        name.clear();
    }
}

} // namespace

// Returns 1 when the fit is refused before it starts and 0 once it has run; a listing, resolution
// or pik file that cannot be written is reported through io and does not change the result.
int Dravel_Main(Peak_Fit_Session& se, const std::string& data_file, Diffraction_Pattern& pat, Plot_Profile_Type* info,
                const Fit_Io& io) {
    Peak_Fit_Setup& s = se.setup;
    auto& c = se.conditions;
    auto& v = se.vector;
    if (!begin_fit(se, io)) return 1;
    const int nused = Used_Peaks(s);
    // The outer background points are moved to the ends of the range so that each fitted point
    // lies between two of them.
    s.Bac_Pos[0] = s.Ang_init;
    s.Bac_Pos[s.Nbac - 1] = s.Ang_fin;
    const std::string base = Fit_Base_Name(data_file);

    const int npar = 9 + s.Nbac + 4 * nused;
    // A vector of the right length is used as it stands, with the values and codes it already
    // holds; otherwise it is built from the set-up.
    if (v.param_count != npar || static_cast<int>(v.values.size()) < npar) Build_CW_Parameters(s, v);
    if (npar > TSML_Optimization_LSQ::Max_Fit_Parameters) {
        say(io.error_message, "Too many parameters for the fitting procedure!");
        return 1;
    }
    // Without a second wavelength the ratio is held at zero, which gives the first component the
    // full intensity. This has to come before the free parameters are counted.
    if (s.Jobt != 1) {
        v.values[0] = 0;
        v.codes[0] = 0;
    }
    float lambda_ratio = (s.Lambda1 > 0 && s.Lambda2 > 0) ? s.Lambda2 / s.Lambda1 : 1.0f;
    c.free_count = count_free(v);
    Dravel_Model model(s, npar);
    model.jobt = s.Jobt;
    model.lambda_ratio = lambda_ratio;
    // Both switches are set once, from the starting values, and hold for the whole fit. With D_L
    // at or below 1e-5 the single form is used and D_L is set to exactly zero.
    model.asym_on = v.values[1] + v.values[2] >= 1.0e-5f;
    model.single_asym = v.values[2] <= 1.0e-5f;
    if (model.single_asym) v.values[2] = 0;

    Listing L;
    se.listing_file = base + "_pf.out";
    L << " " << " " << "            ------------------------------------ "
      << "     --- PROGRAM: Dravel (Embedded in Quintaro-2006 ---"
      << "                (version " TESSERA_SUITE_VERSION ") " << "            ------------------------------------ ";
    L << "" << " => TITLE: " + fmt_A(pat.title.str(), 180);
    L << "" << " => 2Theta range, peaks and cycles read ";
    L << " => 2Theta(init)    : " + fmt_F(s.Ang_init, 12, 6) << " => 2Theta(fin )    : " + fmt_F(s.Ang_fin, 12, 6);
    L << " => Number of peaks : " + fmt_I(nused, 5) << " => Number of background points : " + fmt_I(s.Nbac, 5);
    L << " => Number of cycles: " + fmt_I(s.Ncyc, 5);
    L << " => Wave (A)               :" + fmt_F(s.Lambda1, 14, 6) + fmt_F(s.Lambda2, 14, 6);
    L << "" << " => Global parameters                 Flag";
    // i is 1-based here, in step with the numbering in Build_CW_Parameters.
    auto vc = [&](int i) { return fmt_F(v.values[i - 1], 14, 6) + fmt_I(v.codes[i - 1], 3); };
    L << " => Kalph2/Kalph1 ratio    :" + vc(1) << " => Asymmetry parameter S_L:" + vc(2)
      << " => Asymmetry parameter D_L:" + vc(3);
    L << "" << "      Profile Parameters for Pseudo-Voigt" << "        pV(x) = ETA* L(x) + (1-ETA)* G(x)"
      << "    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT" << "    ETA  = Eta0 + X * 2T " << "";
    static const char* gl[6] = {" => Parameter  U           :", " => Parameter  V           :",
                                " => Parameter  W           :", " => Parameter  Z           :",
                                " => Parameter Eta0         :", " => Parameter  X           :"};
    for (int g = 0; g < 6; ++g) L << gl[g] + vc(4 + g);
    L << "" << " => Background parameters" << "      Scatt. Variable     Background  Flag";
    list_background(L, s, v, 9);
    L << "" << "      Position      Intensity      D-Gamma         D-Eta          Flags" << "";
    for (int k = 0; k < nused; ++k) {
        int b = 9 + s.Nbac + 4 * k;
        L << fmt_F(v.values[b], 14, 6) + fmt_F(v.values[b + 1], 14, 2) + fmt_F(v.values[b + 2], 14, 6) +
                 fmt_F(v.values[b + 3], 14, 6) + "     " + fmt_I(v.codes[b], 3) + fmt_I(v.codes[b + 1], 3) +
                 fmt_I(v.codes[b + 2], 3) + fmt_I(v.codes[b + 3], 3);
    }
    L << "" << " => Total number of refined parameters: " + fmt_I(c.free_count, 4) << "";

    std::vector<float> w;
    int from_counts = 0;
    fill_fit_arrays(se, pat, w, from_counts);
    if (from_counts > 0) L << " => Variances from counts for " + std::to_string(from_counts) + " points";
    // Ka2 components that have no position at some peak.
    if (s.Jobt == 1) {
        for (int k = 0; k < nused; ++k) {
            float pos = v.values[9 + s.Nbac + 4 * k];
            // The same limit as in Dravel_Model::prepare, taken at the starting positions; the
            // negated form also warns for a NaN.
            if (!(lambda_ratio * std::sin(0.5f * pos / 57.29578f) < 1.0f))
                L << " => Warning: no Ka2 component for peak " + std::to_string(k + 1) + " at " + fmt_F(pos, 10, 4);
        }
    }

    // Also stores the background at each point, which the curves of the single peaks need further
    // down.
    fit_model(se, npar, io, [&](int i, float x, std::span<const float> work, std::span<float> der) {
        return model.point(i, x, work, der, &se.Fit_Bkg[i - 1]);
    });

    result_messages(se, io, false);
    se.Fit_Done = true;
    write_dravel_final_parameters(se, nused, io);
    list_results(se, L, w, io);

    if (s.Write_Irf) {
        std::vector<std::string> rows;
        for (int k = 0; k < nused; ++k) {
            int b = 9 + s.Nbac + 4 * k;
            double hg = 0, hl = 0;
            // TCH_Widths runs only for a real width and an eta between 1e-6 and 1. The values come
            // from the model's cache, which fit_model has left at the final parameters.
            bool usable = !(model.fwhm[k] < 1.0e-6f || model.eta[k] > 1 || model.eta[k] < 1.0e-6f) &&
                          TCH_Widths(model.fwhm[k], model.eta[k], hg, hl);
            if (!usable) {
                L << " => Peak " + std::to_string(k + 1) + " at " + fmt_F(v.values[b], 12, 6) +
                         " left out of the resolution file: no usable width or eta";
                continue;
            }
            // Position, hg, hl, S_L and D_L, in the order of the heading that write_irf puts on
            // top.
            rows.push_back(" " + fmt_F(v.values[b], 12, 6) + " " + fmt_F(hg, 12, 6) + fmt_F(hl, 12, 6) +
                           fmt_F(v.values[1], 12, 6) + fmt_F(v.values[2], 12, 6));
        }
        // Written only now because the loop above may still add lines about peaks left out.
        write_listing(L, se.listing_file, io);
        std::string msg;
        se.irf_file = base + "_pf.irf";
        if (!write_irf(se.irf_file, rows, msg)) {
            se.irf_file.clear();
            say(io.error_message, msg);
        }
    } else {
        write_listing(L, se.listing_file, io);
    }

    // Must come before the table of curves below, which reads pat.ycalc for each point.
    calculated_pattern(se, pat);
    std::vector<float> positions;
    for (int k = 0; k < nused; ++k) positions.push_back(v.values[9 + s.Nbac + 4 * k]);
    plot_layout(se, info, positions);

    // Above 15 used peaks neither the single curves nor the table are made.
    if (s.Plot_Peaks && nused <= 15) {
        int np = std::min<int>(pat.npts, static_cast<int>(pat.x.size()));
        std::vector<float> prof(se.Fit_Npts);
        for (int k = 0; k < nused; ++k) {
            // Starts as the observed pattern, so outside the fit range each curve follows the
            // data.
            std::vector<float> curve(pat.y.begin(), pat.y.begin() + std::min<int>(np, pat.y.size()));
            curve.resize(np, 0.0f);
            std::vector<float> inside(se.Fit_Npts);
            TSML_Peak_Shapes::Asym_Axial_Profile_Points(se.Fit_X, prof, positions[k], model.eta[k], model.fwhm[k],
                                                        v.values[1], v.values[2]);
            // The background is added so that each curve sits on it and not on zero; the second
            // component then goes on top without adding it again.
            for (int i = 0; i < se.Fit_Npts; ++i) inside[i] = model.int1[k] * prof[i] + se.Fit_Bkg[i];
            if (model.has_ka2[k] && model.fwhm2[k] > 0) {
                TSML_Peak_Shapes::Asym_Axial_Profile_Points(se.Fit_X, prof, model.pos2[k], model.eta2[k],
                                                            model.fwhm2[k], v.values[1], v.values[2]);
                for (int i = 0; i < se.Fit_Npts; ++i) inside[i] += model.int2[k] * prof[i];
            }
            // Same selection as in fill_fit_arrays; q walks the fitted points while i walks the
            // whole pattern.
            for (int i = 0, q = 0; i < np; ++i)
                if (pat.x[i] > s.Ang_init && pat.x[i] < s.Ang_fin && q < se.Fit_Npts) curve[i] = inside[q++];
            se.peak_curves.push_back(std::move(curve));
        }
        std::string text;
        for (int i = 0; i < np; ++i) {
            text += fmt_F(pat.x[i], 12, 4) + fmt_F(pat.y[i], 12, 2) + fmt_F(pat.ycalc[i], 12, 2);
            for (const auto& cv : se.peak_curves) text += fmt_F(cv[i], 12, 2);
            text += '\n';
        }
        // whole, through the checked writer: a failed write leaves an older file as it was
        if (std::string why; !Tessera::write_whole_file("dravel_obscalc.xyy", text, why, false))
            say(io.error_message, Tessera::output_error_message("dravel_obscalc.xyy", why));
    }

    // Write-back.
    for (int g = 0; g < 6; ++g) s.Glb[g] = v.values[3 + g];
    s.S_L = v.values[1];
    s.D_L = v.values[2];
    s.Ratio = v.values[0];
    keep_fitted(s, v, 9, {&Peak_Rec::Pos, &Peak_Rec::Intens, &Peak_Rec::Width, &Peak_Rec::Shift_Eta});
    std::string msg;
    // The writer takes the values from the vector and the range from the set-up; an empty name
    // means that msg holds the reason.
    se.pik_file = Write_PIK_File_CW(se, se.Fit_Chi2, data_file, rtrim(pat.title.str()), msg);
    if (se.pik_file.empty()) say(io.error_message, msg);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Sunmarl: the time-of-flight fit.

Sunmarl_Model::Sunmarl_Model(const Peak_Fit_Setup& s, int npar, const std::vector<std::int16_t>& codes)
    : s_(s), npar_(npar), codes_(codes) {
    // Integer division absorbs the remainder: with 3 background points and 2 peaks npar is 21, and
    // (21 - 3 - 1) / 6 = 17 / 6 gives 2.
    nused_ = std::max(0, (npar - s.Nbac - 1) / 6);
    sigma2.assign(nused_, 0.0f);
    f4.assign(nused_, 0.0f);
    f2.assign(nused_, 0.0f);
    f0.assign(nused_, 0.0f);
}

float Sunmarl_Model::point(int i, float t, std::span<const float> p, std::span<float> d) {
    const bool derivs = !d.empty();
    const int nb = s_.Nbac;
    // As in the other model, the values that depend only on the parameters are refreshed at the
    // first point of each pass.
    if (i == 1) {
        auto code = [&](int q) { return q < static_cast<int>(codes_.size()) ? int(codes_[q]) : 0; };
        // The Lorentzian part is switched on for all peaks as soon as the global eta or any peak's
        // shift is non-zero or free. A free eta that starts at zero needs it too.
        lorentz = std::fabs(p[5]) > 1.0e-5f || code(5) == 1;
        for (int k = 0; k < nused_; ++k) {
            int b = 6 + nb + 6 * k;
            lorentz = lorentz || std::fabs(p[b + 5]) > 1.0e-5f || code(b + 5) == 1;
            // d2tof converts a time of flight to a d-spacing, so it must not be zero.
            float dd = p[b] / s_.d2tof;
            float d2 = dd * dd;
            // The variance grows with d: for d = 2 it is 16 * Sig-2 + 4 * Sig-1 + Sig-0.
            sigma2[k] = p[2] * d2 * d2 + p[3] * d2 + p[4];
            // For a variance of 1e-4 or less the factors are zero, so such a peak does not act on
            // the three global sigma parameters.
            bool ok = sigma2[k] > 1.0e-4f;
            f4[k] = ok ? d2 * d2 : 0;
            f2[k] = ok ? d2 : 0;
            f0[k] = ok ? 1 : 0;
        }
    }
    if (derivs) std::fill(d.begin(), d.begin() + npar_, 0.0f);
    const auto [seg, f] = background_segment(s_.Bac_Pos, nb, t);
    float y = nb >= 2 ? p[6 + seg] + f * (p[7 + seg] - p[6 + seg]) : 0.0f;
    if (derivs && nb >= 2) {
        d[6 + seg] = 1 - f;
        d[7 + seg] = f;
    }
    for (int k = 0; k < nused_; ++k) {
        int b = 6 + nb + 6 * k;
        float T = p[b], I = p[b + 1];
        // 2.35482 turns the standard deviation of a Gaussian into its full width at half maximum.
        // The absolute value keeps the root defined when a shift makes the sum negative.
        float H = 2.35482f * std::sqrt(std::fabs(sigma2[k] + p[b + 2]));
        float alpha = p[0] + p[b + 3], beta = p[1] + p[b + 4], eta = p[5] + p[b + 5];
        float dt = t - T;
        // 1.3862944 is 2 ln 2. The exponential tail depends on alpha before the peak and on beta
        // after it, and the floor prevents a division by zero.
        float tail = dt <= 0 ? 1.3862944f / std::max(alpha, 1.0e-6f) : 1.3862944f / std::max(beta, 1.0e-6f);
        // Distant peaks are skipped. With H = 10 and beta = 0.1 the late side reaches 15 * (10 +
        // 13.86), about 358 units from the centre.
        if (std::fabs(dt) > 15.0f * (H + tail)) continue;
        // A trial step may drive a rate to zero or below; the peak then adds nothing to this
        // point, neither value nor derivative.
        if (!(alpha > 0 && beta > 0 && H > 0)) continue;
        float P = 0;
        TSML_Tof_Shapes::Tof_Shape_Deriv dv;
        TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(dt, alpha, beta, H, eta, P, derivs ? &dv : nullptr, lorentz);
        y += I * P;
        if (!derivs) continue;
        // The global value and the peak's shift are added together, so both have the same
        // derivative; the global one collects it from all peaks.
        d[0] += I * dv.d_alpha;
        d[b + 3] += I * dv.d_alpha;
        d[1] += I * dv.d_beta;
        d[b + 4] += I * dv.d_beta;
        // The global sigma parameters act through powers of d, cached as f4, f2 and f0, while the
        // peak's own shift adds directly to the variance.
        d[2] += I * dv.d_sigma2 * f4[k];
        d[3] += I * dv.d_sigma2 * f2[k];
        d[4] += I * dv.d_sigma2 * f0[k];
        d[b + 2] += I * dv.d_sigma2;
        d[5] += I * dv.d_eta;
        d[b + 5] += I * dv.d_eta;
        // dt is t - T, so moving the peak changes the profile with the opposite sign.
        d[b] += -I * dv.d_dt;
        d[b + 1] += P;
    }
    return y;
}

namespace {

void write_sunmarl_final_parameters(const Peak_Fit_Session& se, int nused, const Fit_Io& io) {
    const auto& v = se.vector;
    const auto& s = se.setup;
    auto out = [&](const std::string& t) { say(io.info_window, rtrim(t)); };
    final_banner(out);
    static const char* lab[6] = {"     Global-Alpha  : ", "     Global-Beta   : ", "        Sig-2      : ",
                                 "        Sig-1      : ", "        Sig-0      : ", "  Eta (PV-function): "};
    for (int i = 0; i < 6; ++i) out(lab[i] + vs(v.values[i], v.sigmas[i]));
    final_background(out, s, v, "        TOF        Background ", 6);
    const float sc = final_scale(out, s, v, nused, 6, 6);
    out(" ");
    out("  Reflection Parameters:");
    out("         TOF-Bragg         Intensity       Shift-sigma       Shift-alpha        Shift-beta         Shift-eta");
    for (int k = 0; k < nused; ++k) {
        int b = 6 + s.Nbac + 6 * k;
        std::string l;
        for (int q = 0; q < 6; ++q) {
            // Only the intensity, second in the block, is shown with the scale factor.
            float f = q == 1 ? sc : 1.0f;
            l += right(vs(v.values[b + q] * f, v.sigmas[b + q] * f), 18);
        }
        out(l);
    }
}

} // namespace

// Follows the steps and return values of Dravel_Main, with the six-parameter peak block and
// without a resolution file or single peak curves.
int Sunmarl_Main(Peak_Fit_Session& se, const std::string& data_file, Diffraction_Pattern& pat, Plot_Profile_Type* info,
                 const Fit_Io& io) {
    Peak_Fit_Setup& s = se.setup;
    auto& c = se.conditions;
    auto& v = se.vector;
    if (!begin_fit(se, io)) return 1;
    // The model divides each position by this coefficient; the negated test refuses a NaN along
    // with zero and negative values.
    if (!(s.d2tof > 0)) {
        say(io.error_message, "d to TOF coefficient must be positive");
        return 1;
    }
    const int nused = Used_Peaks(s);
    s.Bac_Pos[0] = s.Ang_init;
    s.Bac_Pos[s.Nbac - 1] = s.Ang_fin;
    const std::string base = Fit_Base_Name(data_file);
    const int npar = 6 + s.Nbac + 6 * nused;
    // Tested before the vector is built, because the builder sizes it to Max_Fit_Parameters and
    // fills it by index.
    if (npar > TSML_Optimization_LSQ::Max_Fit_Parameters) {
        say(io.error_message, "Too many parameters for the fitting procedure!");
        return 1;
    }
    // A vector of matching length keeps the values and codes it already has.
    if (v.param_count != npar || static_cast<int>(v.values.size()) < npar) Build_TOF_Parameters(s, v);
    c.free_count = count_free(v);

    Listing L;
    se.listing_file = base + "_pf.out";
    L << " " << "            ------------------------------------ " << "                  --- PROGRAM: Sunmarl ---"
      << "                 (version " TESSERA_SUITE_VERSION ") " << "            ------------------------------------ ";
    L << "" << " => TITLE: " + fmt_A(pat.title.str(), 180);
    L << "" << " => TOF range, peaks and cycles read ";
    L << " => TOF(init)       : " + fmt_F(s.Ang_init, 14, 3) << " => TOF(fin )       : " + fmt_F(s.Ang_fin, 14, 3);
    L << " => Number of peaks : " + fmt_I(nused, 5) << " => Number of background points : " + fmt_I(s.Nbac, 5);
    L << " => Number of cycles: " + fmt_I(s.Ncyc, 5);
    L << "" << " => Global parameters          Flag";
    static const char* gl[6] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                                " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};
    for (int g = 0; g < 6; ++g) L << gl[g] + fmt_F(v.values[g], 14, 6) + fmt_I(v.codes[g], 3);
    L << "" << " => Background parameters" << "      Scatt. Variable     Background  Flag";
    list_background(L, s, v, 6);
    L << "" << "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags" << "";
    for (int k = 0; k < nused; ++k) {
        int b = 6 + s.Nbac + 6 * k;
        std::string l = fmt_F(v.values[b], 14, 6) + fmt_F(v.values[b + 1], 14, 2);
        for (int q = 2; q < 6; ++q) l += fmt_F(v.values[b + q], 14, 6);
        l += "     ";
        for (int q = 0; q < 6; ++q) l += fmt_I(v.codes[b + q], 2);
        L << l;
    }
    L << "" << " => Total number of refined parameters: " + fmt_I(c.free_count, 4) << "";

    std::vector<float> w;
    int from_counts = 0;
    fill_fit_arrays(se, pat, w, from_counts);
    if (from_counts > 0) L << " => Variances from counts for " + std::to_string(from_counts) + " points";

    // The codes are passed along because the model needs to know whether an eta is free, even
    // while its value is still zero.
    Sunmarl_Model model(s, npar, v.codes);
    fit_model(se, npar, io, [&](int i, float x, std::span<const float> work, std::span<float> der) {
        return model.point(i, x, work, der);
    });

    result_messages(se, io, true);
    se.Fit_Done = true;
    write_sunmarl_final_parameters(se, nused, io);
    list_results(se, L, w, io);
    // Nothing adds to the listing after this point, so it can be written before the plot data are
    // prepared.
    write_listing(L, se.listing_file, io);
    calculated_pattern(se, pat);
    std::vector<float> positions;
    for (int k = 0; k < nused; ++k) positions.push_back(v.values[6 + s.Nbac + 6 * k]);
    plot_layout(se, info, positions);
    // The time-of-flight marks span 11/28 to 18/28 of the difference band above its zero line.
    float r = (se.plot_ymax - se.plot_ymin) / 1.35f;
    // Replaces the marks set by plot_layout. With r = 1000 and diff_zero = -140 they run from -140
    // + 55 = -85 to -140 + 90 = -50.
    se.marks_low = se.diff_zero + 0.14f * r * 11.0f / 28.0f;
    se.marks_high = se.diff_zero + 0.14f * r * 18.0f / 28.0f;

    // Here the global parameters open the vector, so the places in Glb and in the vector agree.
    for (int g = 0; g < 6; ++g) s.Glb[g] = v.values[g];
    keep_fitted(s, v, 6, {&Peak_Rec::Pos, &Peak_Rec::Intens, &Peak_Rec::Width, &Peak_Rec::Shift_Alpha,
                          &Peak_Rec::Shift_Beta, &Peak_Rec::Shift_Eta});
    std::string msg;
    // The writer looks for a free name, so the pik files of earlier fits stay in place.
    se.pik_file = Write_PIK_File_TOF(se, se.Fit_Chi2, data_file, rtrim(pat.title.str()), msg);
    if (se.pik_file.empty()) say(io.error_message, msg);
    return 0;
}

} // namespace quintaro::fit
