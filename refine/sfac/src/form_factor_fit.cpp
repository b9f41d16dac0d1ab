// The Gaussian fit of form-factor points, in single precision as the record it fills.
#include "refine/sfac/form_factor_fit.hpp"

#include <algorithm>
#include <cmath>

namespace refine {

namespace {

// Fits a sum of Gaussians in s^2 to tabulated form-factor points and stores the coefficients in
// the scattering record. Fit_Form_Factor_Points gathers the points and a starting guess,
// Minimise_DFP improves the parameters in place, and the sum of squares and its gradient steer
// each step. Parameters alternate amplitude and exponent, and the number in use follows from the
// number of points, so all routines must derive it through Gauss_Fit_Active.
constexpr float Tiny = 1.0e-30f;

float model(const Gauss_Fit_Params& p, int m, float s2) {
    float f = 0.0f;
    // An odd m ends with an amplitude whose exponent slot is not fitted. For m = 9 the fifth term
    // is p[8] exp(-p[9] s2), and p[9] = 0 from the starting guess makes it a constant.
    for (int t = 1; t <= (m + 1) / 2; ++t) f += p[std::size_t(2 * t - 2)] * std::exp(-p[std::size_t(2 * t - 1)] * s2);
    return f;
}

int active(const Gauss_Fit_Data& d) { return Gauss_Fit_Active(d.npts); }

int points(const Gauss_Fit_Data& d) { return std::clamp(d.npts, 0, 60); }

} // namespace

// At most nine parameters are fitted, and never more than there are points: 5 points give 5
// parameters, 60 points give 9.
int Gauss_Fit_Active(int npts) { return std::clamp(npts, 0, 9); }

float Gauss_Fit_Sum_Squares(const Gauss_Fit_Data& d, const Gauss_Fit_Params& p) {
    const int m = active(d);
    float S = 0.0f;
    for (int i = 0; i < points(d); ++i) {
        const float r = d.f[std::size_t(i)] - model(p, m, d.s2[std::size_t(i)]);
        S += r * r;
    }
    return S;
}

void Gauss_Fit_Gradient(const Gauss_Fit_Data& d, const Gauss_Fit_Params& p, Gauss_Fit_Params& g) {
    g.fill(0.0f);
    const int m = active(d);
    for (int t = 1; t <= (m + 1) / 2; ++t) {
        float sa = 0.0f, sb = 0.0f;
        for (int i = 0; i < points(d); ++i) {
            const float s2 = d.s2[std::size_t(i)];
            const float r = d.f[std::size_t(i)] - model(p, m, s2);
            const float e = std::exp(-p[std::size_t(2 * t - 1)] * s2);
            sa += r * e;
            sb += r * s2 * e;
        }
        g[std::size_t(2 * t - 2)] = -2.0f * sa;
        // The sign differs from the amplitude's because the derivative of the exponential by its
        // exponent brings a second minus.
        g[std::size_t(2 * t - 1)] = 2.0f * p[std::size_t(2 * t - 2)] * sb;
    }
    // For odd m the loop above has also filled the slot of the unused exponent. Clearing it keeps
    // the gradient zero for every parameter outside the fit.
    for (int k = m; k < 10; ++k) g[std::size_t(k)] = 0.0f;
}

void Minimise_DFP(const Gauss_Fit_Data& d, Gauss_Fit_Params& p, int niter, int npar) {
    if (niter <= 0) return;
    const int n = std::clamp(npar, 0, 10);
    std::array<std::array<float, 10>, 10> H{};
    // Starting from the unit matrix makes the first search direction plain steepest descent; the
    // updates below then build an approximate inverse Hessian.
    for (int i = 0; i < n; ++i) H[std::size_t(i)][std::size_t(i)] = 1.0f;
    float F = Gauss_Fit_Sum_Squares(d, p);
    Gauss_Fit_Params g{};
    Gauss_Fit_Gradient(d, p, g);
    const auto dot = [n](const Gauss_Fit_Params& a, const Gauss_Fit_Params& b) {
        float s = 0.0f;
        for (int i = 0; i < n; ++i) s += a[std::size_t(i)] * b[std::size_t(i)];
        return s;
    };
    const auto times_H = [&](const Gauss_Fit_Params& v) {
        Gauss_Fit_Params r{};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) r[std::size_t(i)] += H[std::size_t(i)][std::size_t(j)] * v[std::size_t(j)];
        return r;
    };
    for (int it = 0; it < niter; ++it) {
        Gauss_Fit_Params s = times_H(g);
        for (int i = 0; i < n; ++i) s[std::size_t(i)] = -s[std::size_t(i)];
        const float D0 = dot(g, s);
        // D0 is the slope along s. The negated test, here and below, also ends the search on a
        // NaN, with p still holding the last accepted point.
        if (!(std::abs(D0) > Tiny)) return;
        // The trial step assumes that the sum of squares could fall to zero along the line, and is
        // capped at a full step: F = 2 and D0 = -8 give 0.5.
        const float lambda = std::min(1.0f, std::abs(2.0f * F / D0));
        if (!(lambda > Tiny)) return;
        Gauss_Fit_Params x1 = p;
        for (int i = 0; i < n; ++i) x1[std::size_t(i)] += lambda * s[std::size_t(i)];
        const float F1 = Gauss_Fit_Sum_Squares(d, x1);
        Gauss_Fit_Params g1{};
        Gauss_Fit_Gradient(d, x1, g1);
        const float D1 = dot(g1, s);
        const float z = 3.0f * std::abs(F - F1) / lambda + D0 + D1;
        const float disc = z * z - D0 * D1;
        if (!(disc >= 0.0f)) return;
        const float w = std::sqrt(disc);
        const float den = D1 - D0 + 2.0f * w;
        if (!(std::abs(den) > Tiny)) return;
        // Minimum of the cubic through both values and slopes. With lambda = 1, F = 1, F1 = 0, D0
        // = -2 and D1 = 0: z = 1, w = 1, den = 4 and the step is 1.
        const float step = lambda * (1.0f - (D1 + w - z) / den);
        if (!std::isfinite(step) || !(std::abs(step) > Tiny)) return;
        Gauss_Fit_Params dx{};
        for (int i = 0; i < n; ++i) {
            dx[std::size_t(i)] = step * s[std::size_t(i)];
            p[std::size_t(i)] += dx[std::size_t(i)];
        }
        F = Gauss_Fit_Sum_Squares(d, p);
        Gauss_Fit_Params gn{};
        Gauss_Fit_Gradient(d, p, gn);
        Gauss_Fit_Params dg{};
        for (int i = 0; i < n; ++i) dg[std::size_t(i)] = gn[std::size_t(i)] - g[std::size_t(i)];
        g = gn;
        if (n == 0) continue;
        const Gauss_Fit_Params Hdg = times_H(dg);
        const float a = dot(dx, dg), b = dot(dg, Hdg);
        // Both are divisors of the matrix update. Returning here keeps the parameter step already
        // made.
        if (!(std::abs(a) > Tiny) || !(std::abs(b) > Tiny)) return;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                H[std::size_t(i)][std::size_t(j)] += dx[std::size_t(i)] * dx[std::size_t(j)] / a -
                                                     Hdg[std::size_t(i)] * Hdg[std::size_t(j)] / b;
    }
}

void Fit_Form_Factor_Points(Engine_State& st, int j, int npts, int n) {
    auto& P = st.Pat;
    // An index outside the tables, or a record with fewer than ten slots, leaves the coefficients
    // as they were.
    if (n < 1 || n > P.Sfac_Tab_X.extent(2) || j < 1 || j > P.Scat_Coef.extent(2) || P.Scat_Coef.extent(1) < 10) return;
    Gauss_Fit_Data d;
    d.npts = std::clamp(std::min(npts, P.Sfac_Tab_X.extent(1)), 0, 60);
    for (int i = 1; i <= d.npts; ++i) {
        const float s = P.Sfac_Tab_X(i, n);
        d.s2[std::size_t(i - 1)] = s * s;
        d.f[std::size_t(i - 1)] = P.Sfac_Tab_Y(i, n);
    }
    const int m = Gauss_Fit_Active(d.npts);
    Gauss_Fit_Params p{};
    // The guess 1, 2, 3 and so on gives each Gaussian a different exponent, since equal terms
    // would receive equal gradients and stay equal.
    for (int i = 1; i <= m; ++i) p[std::size_t(i - 1)] = float(i);
    Minimise_DFP(d, p, 3, m);
    // Keeps the third coefficient from being stored as zero, which is also what one or two points
    // would otherwise leave there.
    if (std::abs(p[2]) <= 1.0e-10f) p[2] = -1.0e-6f;
    for (int i = 1; i <= 9; ++i) P.Scat_Coef(i, j, n) = p[std::size_t(i - 1)];
    // The sum of the amplitudes is the fitted curve at s = 0, where every exponential is 1.
    P.Scat_Coef(10, j, n) = p[0] + p[2] + p[4] + p[6] + p[8];
}

} // namespace refine
