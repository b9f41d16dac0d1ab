// Point-by-point correction by a polynomial or a Maxwellian with exponential terms.
#include "refine/setup/point_correction.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "refine/setup/observed_data.hpp"

namespace refine {

// Form 1: F = sum c_j x^(j-1), whose deviations give U = sum s_j^2 x^(2(j-1)). Form 2: with q = x^2,
// G = exp(-c3/q)/(q^2 x), F = c1 + c2 G + sum over pairs a exp(-b q).
Correction_Value Intensity_Correction(const Pattern_Store& P, int k, double x) {
    Correction_Value v;
    const int n = std::min(P.Corr_Count(k), P.Corr_X.extent(1));
    // Coefficients and deviations past the stored count read as 0, so the formulas below need no
    // separate case for a short list.
    auto B = [&](int j) { return j <= n ? double(P.Corr_X(j, k)) : 0.0; };
    auto S = [&](int j) { return j <= n ? double(P.Corr_Val(j, k)) : 0.0; };
    if (P.Corr_Form(k) == 1) {
        double c = 0.0, s2 = 0.0, xp = 1.0;
        // With c = (2, 0.5) and x = 4 the sum is 2 + 0.5 * 4 = 4. The deviations use the square of
        // the same power, so xp must be advanced after both sums.
        for (int j = 1; j <= n; ++j) {
            c += B(j) * xp;
            s2 += S(j) * S(j) * xp * xp;
            xp *= x;
        }
        v.c = c;
        v.s2 = s2;
    } else if (P.Corr_Form(k) == 2) {
        const double q = x * x;
        // x must not be 0 here, as both q and x are divisors.
        const double t = std::exp(-B(3) / q) / (q * q * x);
        double c = B(1) + B(2) * t;
        double s2 = S(1) * S(1) + t * t * (S(2) * S(2) - S(3) * S(3) * B(2) * B(2) / q);
        // The pairs start at coefficient 4: n = 5 gives one pair (4, 5) and n = 7 gives two. With
        // n = 4 the missing exponent reads as 0 and the term becomes a constant.
        const int pairs = n >= 4 ? (n - 2) / 2 : 0;
        for (int j = 1; j <= pairs; ++j) {
            const double a = B(2 + 2 * j), e = std::exp(-B(3 + 2 * j) * q);
            c += a * e;
            s2 += e * e * (S(2 + 2 * j) * S(2 + 2 * j) - (a * x) * (a * x));
        }
        v.c = c;
        v.s2 = s2;
    }
    return v;
}

// Only form 2 can fail: 4 or 6 coefficients leave an amplitude without its exponent, while 3, 5 or
// 7 pass.
bool Correction_Coefficients_Paired(int form, int n) { return !(form == 2 && n >= 4 && n % 2 == 0); }

// Divides the pattern by its correction in place, so a second call would divide again.
void Normalize_Incident_Spectrum(Engine_State& st, int k) {
    auto& P = st.Pat;
    auto& D = st.Dyn;
    for (int i = 1; i <= P.NPTS(k); ++i) {
        const Correction_Value cv = Intensity_Correction(P, k, D.TXV(i, k));
        // Written as a negated comparison so that NaN is refused too; the second test refuses
        // infinity.
        if (!(cv.c > 0.0) || !std::isfinite(cv.c)) {
            const std::string text = " => Intensity correction not positive at point " + std::to_string(i);
            Stop_Warning_Message(st.Msg, text, 1);
            throw Fatal_Stop(text);
        }
        const double y = D.Y(i, k), var = D.VAR(i, k);
        double v = var / (cv.c * cv.c);
        // The deviation term is divided by the intensity, so it needs y above 0. In form 2 s2 can
        // be negative, and a sum that is not positive is dropped. With y = 100, var = 100, c = 2
        // and s2 = 4 the variance is 25 + 0.04 and the intensity 50.
        if (y > 0.0) {
            const double with_dev = v + cv.s2 / y;
            if (with_dev > 0.0) v = with_dev;
        }
        D.VAR(i, k) = float(v);
        D.Y(i, k) = float(y / cv.c);
    }
}

} // namespace refine
