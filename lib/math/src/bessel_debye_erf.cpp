// Bessel J0/J1/Jn, Debye functions of any order, Chebyshev series and single-precision erf/erfc.
// The Bessel and erf polynomials are the classic rational fits: their single/double widening
// points are part of the results and are kept exactly as written here.
#include "math/bessel_debye_erf.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

#include "math/error_states.hpp"

namespace TSML_Maths {

namespace {

// Debye Chebyshev tables of ACM Algorithm 757, recomputed by Chebyshev projection in mpmath (50 digits)
// and rounded to 1e-20 as published (tools/debye_chebyshev.py).
constexpr std::array<double, 19> ADEB1 = {
    2.400659719038141, 0.19372130421893602, -0.006232912455489577, 0.000351117477020648,
    -2.28222466701231e-05, 1.580546787503e-06, -1.1353781970719e-07, 8.35833611875e-09,
    -6.2644247872e-10, 4.76033489e-11, -3.6574154e-12, 2.835431e-13,
    -2.214729e-14, 1.74092e-15, -1.3759e-16, 1.093e-17,
    -8.7e-19, 7e-20, -1e-20,
};
// Entry 0 enters at half weight in Chebyshev_Series. At x = 0 the argument is t = -1 and the signs
// alternate: 1.29719 - 0.28634 - 0.01021 - 0.00060 - 0.00004 comes to 1, the Debye function's
// value there.
constexpr std::array<double, 19> ADEB2 = {
    2.594381023257077, 0.286335720453072, -0.010206265615804672, 0.0006049109775346843,
    -4.052576589502104e-05, 2.86338263288107e-06, -2.0863943030651e-07, 1.552378758264e-08,
    -1.17312800866e-09, 8.973585888e-11, -6.93176137e-12, 5.3980568e-13,
    -4.232405e-14, 3.33778e-15, -2.6455e-16, 2.106e-17,
    -1.68e-18, 1.3e-19, -1e-20,
};
constexpr std::array<double, 19> ADEB3 = {
    2.707737068327441, 0.34006813521109175, -0.012945150184440868, 0.0007963755380173816,
    -5.463600095908238e-05, 3.92430195988049e-06, -2.8940328235386e-07, 2.173176139625e-08,
    -1.65420999498e-09, 1.2727961892e-10, -9.87963459e-12, 7.725074e-13,
    -6.077972e-14, 4.80759e-15, -3.8204e-16, 3.048e-17,
    -2.44e-18, 2e-19, -2e-20,
};
constexpr std::array<double, 19> ADEB4 = {
    2.7818694150205237, 0.37497678352689284, -0.014940907399031584, 0.0009456798114370427,
    -6.613291613893255e-05, 4.81563298214449e-06, -3.5880839587593e-07, 2.71601187416e-08,
    -2.08070991223e-09, 1.6093838692e-10, -1.254709791e-11, 9.8472647e-13,
    -7.772369e-14, 6.16483e-15, -4.9107e-16, 3.927e-17,
    -3.15e-18, 2.5e-19, -2e-20,
};

// Bernoulli numbers B2, B4, ..., B24 (exact rationals).
constexpr std::array<double, 12> Bernoulli = {
    1.0 / 6.0,       -1.0 / 30.0,       1.0 / 42.0,          -1.0 / 30.0,
    5.0 / 66.0,      -691.0 / 2730.0,   7.0 / 6.0,           -3617.0 / 510.0,
    43867.0 / 798.0, -174611.0 / 330.0, 854513.0 / 138.0,    -236364091.0 / 2730.0,
};

constexpr double Two_Pi = 6.283185307179586;
// A cut-off on the size of a coefficient, not on the sum: ADEB1 and ADEB2 end at index 15 with it,
// ADEB3 and ADEB4 at 16.
constexpr double Eps_Cheb = 2.220446049250313E-18;
// x * x / 8 is about 2.2e-16 at this x, so below it the Chebyshev argument could no longer be told
// from -1.
constexpr double X_Low = 4.2146848510894035E-8;
constexpr double X_Lim1 = 708.3964185322641;
constexpr double X_Lim2 = 35.35050620855721;

// Largest k whose |C(k)| exceeds the series cut-off.
int series_terms(const std::array<double, 19>& c) {
    // Scanned from the end, so a small coefficient in the middle never shortens the series.
    for (int k = 18; k >= 0; --k)
        if (std::fabs(c[k]) > Eps_Cheb) return k;
    // Chebyshev_Series answers 0 for a negative top index.
    return -1;
}

// Power series in Bernoulli numbers; the two callers write the first-order term differently.
double debye_series(int n, double x, bool order_first) {
    // Sums 1 - n x / (2n + 2) + n * sum of B(2k) x^(2k) / ((n + 2k) (2k)!). For n = 1, x = 1: 0.75
    // + 0.027778 - 0.000278 + ... = 0.7775. The series converges only for |x| < 2 pi, which is why
    // the callers refuse larger arguments.
    const double dn = n;
    double sum = 0.0;
    double fact = 1.0;
    for (int k = 1; k <= 12; ++k) {
        const int k2 = 2 * k;
        // fact runs through 2!, 4!, 6!, ...: 1 * 2 = 2 for k = 1, then 2 * 3 * 4 = 24 for k = 2.
        fact *= static_cast<double>(k2 - 1) * static_cast<double>(k2);
        sum += std::pow(x, k2) * (Bernoulli[k - 1] / ((dn + k2) * fact));
    }
    // Both forms are equal on paper but may round differently in the last bit, so merging them can
    // change results.
    const double first = order_first ? 1.0 - (dn / (2.0 * dn + 2.0)) * x : 1.0 - x * dn / (2.0 * dn + 2.0);
    return first + dn * sum;
}

struct Debye_Table {
    int m;
    const std::array<double, 19>* coeff;
    const char* negative_message;
};

// Needs 0 <= x <= 4 and m from 1 to 4; the default branches stand for m = 4.
double debye_low(int m, const std::array<double, 19>& c, double x) {
    // The first three Taylor terms, for m = 1: 1 - x/4 + x^2/36.
    if (x < X_Low) {
        switch (m) {
        case 1: return ((x - 9.0) * x + 36.0) / 36.0;
        case 2: return ((x - 8.0) * x + 24.0) / 24.0;
        case 3: return ((x - 7.5) * x + 20.0) / 20.0;
        default: return ((2.5 * x - 18.0) * x + 45.0) / 45.0;
        }
    }
    // Maps x = 0..4 onto t = -1..1 through x^2: x = 2 gives -0.5, x = 4 gives 1.
    const double t = ((x * x / 8.0) - 0.5) - 0.5;
    // The tables hold just the even part of the function, hence a series in x^2; the odd part is
    // the single term -m x / (2m + 2), taken off below.
    const double s = Chebyshev_Series(series_terms(c), c, t);
    switch (m) {
    case 1: return s - x / 4.0;
    case 2: return s - x / 3.0;
    case 3: return s - 3.0 * x / 8.0;
    default: return s - 2.0 * x / 5.0;
    }
}

// For x > 4: the integral from 0 to infinity divided by x^m (lead), less the tail from x to
// infinity, which is expanded in powers of exp(-x).
double debye_high(int m, double x) {
    double lead = 0.0;
    switch (m) {
    case 1: lead = 1.0 / (0.6079271018540267 * x); break;
    case 2:
        // Beyond these limits lead would drop below the normal double range (about 2.2e-308), so 0
        // is returned.
        if (x > std::sqrt(4.808227612638377) / std::sqrt(2.2250738585072014E-308)) return 0.0;
        lead = 4.808227612638377 / (x * x);
        break;
    case 3:
        if (x > 9.566689641864409E102) return 0.0;
        // The order of the factors matters: near the limit x * x * x alone would overflow, while
        // starting from the small constant keeps the product finite.
        lead = 1.0 / (0.05132991127342167 * x * x * x);
        break;
    default:
        if (x > 2.586240004747969E77) return 0.0;
        // Divided by x * x twice because x^4 overflows before the limit above is reached.
        lead = 99.54506449376352 / (x * x) / (x * x);
        break;
    }
    // exp(-x) has sunk to about 2.2e-308 here, so the tail cannot change lead.
    if (x >= X_Lim1) return lead;
    const double e = std::exp(-x);
    double s = 0.0;
    // From here exp(-x) is below 4.5e-16, so the second tail term is lost beside the first and one
    // term is enough.
    if (x > X_Lim2) {
        switch (m) {
        case 1: s = 1.0 + 1.0 / x; break;
        case 2: s = ((x + 2.0) * x + 2.0) / (x * x); break;
        case 3: s = (((x + 3.0) * x + 6.0) * x + 6.0) / (x * x * x); break;
        default: s = ((((x + 4.0) * x + 12.0) * x + 24.0) * x + 24.0) / (x * x * x * x); break;
        }
    } else {
        // x > 4 here, so r is at most 177.
        double r = std::floor(X_Lim1 / x);
        // The number of tail terms, chosen so that exp(-k x) stays in the normal range for each k
        // used: x = 10 gives r = 70.
        const int count = static_cast<int>(r);
        double xr = x * r;
        // Horner's scheme in exp(-x), from k = r down to 1. r holds k and xr holds k * x, so both
        // must step down together after the term is added.
        for (int i = 0; i < count; ++i) {
            const double u = 1.0 / xr;
            double term;
            switch (m) {
            case 1: term = (1.0 + u) / r; break;
            case 2: term = (1.0 + 2.0 * u + 2.0 * u * u) / r; break;
            case 3: term = (((6.0 * u + 6.0) * u + 3.0) * u + 1.0) / r; break;
            default: term = ((((24.0 * u + 24.0) * u + 12.0) * u + 4.0) * u + 1.0) / r; break;
            }
            s = s * e + term;
            r -= 1.0;
            xr -= x;
        }
    }
    return m == 1 ? lead - e * s : lead - m * e * s;
}

double debye_m(int m, const std::array<double, 19>& c, const char* negative_message, double x) {
    // Must come first: NaN fails every comparison below and would reach the conversion to int in
    // debye_high, which is undefined for it.
    if (std::isnan(x)) return x;
    if (x < 0.0) {
        // The 0 returned is also a legitimate result for a huge x, so only Err_Maths tells the two
        // apart.
        Err_Maths.set(negative_message);
        return 0.0;
    }
    if (x <= 4.0) return debye_low(m, c, x);
    return debye_high(m, x);
}

} // namespace

// A rational fit in x^2 below 8, and beyond it the asymptotic form: an amplitude falling as
// 1/sqrt(a) times a cosine and a sine of the shifted phase, each weighted by a polynomial in
// (8/a)^2. J0 is even, so the sign of x never matters.
float Bessel_J0(float x) {
    const float a = std::fabs(x);
    if (a < 1.0E-5f) return 1.0f;
    if (a < 8.0f) {
        // The square is formed in single precision and only then widened; widening x first would
        // change the results.
        const double y = x * x;
        const double num = (((((-184.9052456 * y + 77392.33017) * y - 11214424.18) * y + 651619640.7) * y -
                             13362590354.0) * y + 57568490574.0);
        const double den =
            (((((y + 267.8532712) * y + 59272.64853) * y + 9494680.718) * y + 1029532985.0) * y + 57568490411.0);
        return static_cast<float>(num / den);
    }
    const float z = 8.0f / a;
    const double y = z * z;
    const float phi = a - 0.7853982f;
    const double p =
        (((2.093887211E-7 * y - 2.073370639E-6) * y + 2.734510407E-5) * y - 0.001098628627) * y + 1.0;
    const double q =
        (((-9.34945152E-8 * y + 7.621095161E-7) * y - 6.911147651E-6) * y + 1.430488765E-4) * y - 0.01562499995;
    const float scale = std::sqrt(0.63661975f / a);
    return static_cast<float>(scale * (std::cos(phi) * p - (z * std::sin(phi)) * q));
}

float Bessel_J1(float x) {
    const float a = std::fabs(x);
    // J1 is close to x/2 here, so what is replaced by 0 is at most about 5e-6.
    if (a < 1.0E-5f) return 0.0f;
    if (a < 8.0f) {
        const double y = x * x;
        const double num = (((((-30.16036606 * y + 15704.4826) * y - 2972611.439) * y + 242396853.1) * y -
                             7895059235.0) * y + 72362614232.0);
        const double den = (((((y + 376.9991397) * y + 99447.43394) * y + 18583304.74) * y + 2300535178.0) * y +
                            144725228442.0);
        return static_cast<float>(x * num / den);
    }
    const float z = 8.0f / a;
    const double y = z * z;
    const float phi = a - 2.3561945f;
    const double p =
        (((-2.40337019E-7 * y + 2.457520174E-6) * y - 3.516396496E-5) * y + 0.00183105) * y + 1.0;
    const double q =
        (((1.05787412E-7 * y - 8.8228987E-7) * y + 8.449199096E-6) * y - 2.002690873E-4) * y + 0.04687499995;
    const float scale = std::sqrt(0.63661975f / a);
    double r = scale * (std::cos(phi) * p - (z * std::sin(phi)) * q);
    // The asymptotic form was evaluated for |x|; J1 is odd, so the sign goes back on. In the fit
    // below 8 the factor x carries it.
    if (x < 0.0f) r = -r;
    return static_cast<float>(r);
}

// Orders 0 and 1 go to their own functions. Higher orders use J(j+1) = (2j/a) J(j) - J(j-1),
// upward when |x| exceeds the order and downward otherwise, because the upward direction magnifies
// rounding errors once the order passes |x|.
float Bessel_Jn(int n, float x) {
    // J_{-n} = (-1)^n J_n; the order is taken as 64-bit so that -INT_MIN and m below cannot overflow.
    long long order = n;
    bool negate_order = false;
    if (order < 0) {
        order = -order;
        negate_order = (order % 2) == 1;
    }
    float res;
    if (order == 0) {
        res = Bessel_J0(x);
    } else if (order == 1) {
        res = Bessel_J1(x);
    } else {
        const float a = std::fabs(x);
        // Below 1e-5 |J_n| < 1.3e-11 for n >= 2, and the downward recurrence would overflow.
        if (a < 1.0E-5f) return 0.0f;
        // For orders of 1000 and more with |x| < n/2, |J_n| < (e/4)^n is far below single precision:
        // answer 0 instead of running the recurrence over n steps.
        if (order >= 1000 && a < 0.5f * static_cast<float>(order)) return 0.0f;
        const float q = 2.0f / a;
        if (a > static_cast<float>(order)) {
            float low = Bessel_J0(a);
            float cur = Bessel_J1(a);
            // Step j produces order j + 1: for order 3, j = 1 gives J2 and j = 2 gives J3.
            for (long long j = 1; j <= order - 1; ++j) {
                const float high = (q * cur) * static_cast<float>(j) - low;
                low = cur;
                cur = high;
            }
            res = cur;
        } else {
            const long long root = static_cast<long long>(std::sqrt(40.0f * static_cast<float>(order)));
            // An even starting order far enough above the wanted one for the arbitrary start
            // values to die out: order 2 gives root 8 and m = 10. The even toggle below relies on
            // m being even.
            const long long m = 2 * ((order + root) / 2);
            float high = 0.0f, sum = 0.0f, cur = 1.0f;
            res = 0.0f;
            bool even = false;
            for (long long j = m; j >= 1; --j) {
                const float low = (q * cur) * static_cast<float>(j) - high;
                high = cur;
                cur = low;
                // Keeps the growing values within float range. All four share one unknown scale,
                // so they must be reduced together or the final ratio is wrong.
                if (std::fabs(cur) > 1.0E10f) {
                    cur *= 1.0E-10f;
                    high *= 1.0E-10f;
                    res *= 1.0E-10f;
                    sum *= 1.0E-10f;
                }
                // After step j, cur belongs to order j - 1. The first step gives the odd order m -
                // 1 and is passed over; the last, j = 1, adds order 0.
                if (even) sum += cur;
                // high now belongs to order j, the one wanted.
                if (j == order) res = high;
                even = !even;
            }
            // Normalises by J0 + 2 (J2 + J4 + ...) = 1. cur is order 0 here and was counted in
            // sum, so one copy is taken off after doubling.
            sum = 2.0f * sum - cur;
            res = res / sum;
        }
        // The recurrences ran on |x|, and odd orders change sign with x. With a negative odd order
        // as well, the two changes cancel.
        if (x < 0.0f && (order % 2) == 1) res = -res;
    }
    return negate_order ? -res : res;
}

// Clenshaw summation of a[0]/2 + a[1] T1(t) + ... + a[n] Tn(t), where n is the highest index, not
// a count. With a = {2, 1} and t = 0.5 the result is 1 + 0.5 = 1.5.
double Chebyshev_Series(int n, std::span<const double> a, double t) {
    if (n < 0 || a.empty()) return 0.0;
    if (static_cast<std::size_t>(n) >= a.size()) n = static_cast<int>(a.size()) - 1;
    if (std::fabs(t) < 0.6) {
        const double w = 2.0 * t;
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        for (int i = n; i >= 0; --i) {
            b2 = b1;
            b1 = b0;
            b0 = w * b1 + a[i] - b2;
        }
        return (b0 - b2) / 2.0;
    }
    if (t >= 0.6) {
        // Near t = 1 the plain recurrence loses digits, so this one carries the differences d of
        // neighbouring b values and works with t - 1. The branch for t <= -0.6 mirrors it with
        // sums and t + 1.
        const double w = 2.0 * ((t - 0.5) - 0.5);
        double d1 = 0.0, d2 = 0.0, b1 = 0.0, b2 = 0.0;
        for (int i = n; i >= 0; --i) {
            d2 = d1;
            b2 = b1;
            d1 = w * b2 + a[i] + d2;
            b1 = d1 + b2;
        }
        return (d1 + d2) / 2.0;
    }
    if (t <= -0.6) {
        const double w = 2.0 * (t + 1.0);
        double d1 = 0.0, d2 = 0.0, b1 = 0.0, b2 = 0.0;
        for (int i = n; i >= 0; --i) {
            d2 = d1;
            b2 = b1;
            d1 = w * b2 + a[i] - d2;
            b1 = d1 - b2;
        }
        return (d1 - d2) / 2.0;
    }
    return t; // NaN
}

double DEBYE1(double x) { return debye_m(1, ADEB1, "DEBYE1 doesn't work with negative Argument", x); }
double DEBYE2(double x) { return debye_m(2, ADEB2, "DEBYE2 doesn't work with negative Argument", x); }
double DEBYE3(double x) { return debye_m(3, ADEB3, "DEBYE3 doesn't work with negative Argument", x); }
double DEBYE4(double x) { return debye_m(4, ADEB4, "DEBYE4 doesn't work with negative Argument", x); }

// The power series alone, for either sign of x and with |x| = 2 pi still accepted.
double DEBYEN(int n, double x) {
    if (std::fabs(x) > Two_Pi) {
        Err_Maths.set("The absolute value of argument for DEBYEN was greater than 2PI ");
        return 0.0;
    }
    return debye_series(n, x, false);
}

double Debye_Function(int n, double x) {
    if (n <= 0) {
        Err_Maths.set("The order for Debye function was ZERO!");
        return 0.0;
    }
    if (x < 0.0) {
        if (std::fabs(x) > Two_Pi) {
            Err_Maths.set("The argument is negative and less than 2Pi");
            return 0.0;
        }
        // DEBYE1 to DEBYE4 refuse negative arguments, so every order takes the series here.
        return debye_series(n, x, true);
    }
    switch (n) {
    case 1: return DEBYE1(x);
    case 2: return DEBYE2(x);
    case 3: return DEBYE3(x);
    case 4: return DEBYE4(x);
    default: break;
    }
    // Only orders 1 to 4 have a form for large x; from order 5 on the series is all there is.
    if (x > Two_Pi) {
        Err_Maths.set("The argument was greater then 2Pi and the order >= 5!");
        return 0.0;
    }
    return debye_series(n, x, true);
}

float Debye_Function(int n, float x) {
    const double r = Debye_Function(n, static_cast<double>(x));
    // Tested before narrowing, since a double beyond the float range has no defined conversion. A
    // refusal in the double version arrives here as 0 and passes through.
    if (r > 3.4028234663852886E38) {
        Err_Maths.set("The value is greater than huge value for real case! in Debye Function");
        return 0.0f;
    }
    return static_cast<float>(r);
}

// Four ranges of |x|: a rational fit in x^2 up to 0.5, 1 - exp(-x^2) times a fit in |x| up to 4,
// the same with a fit in 1/x^2 up to 5.8, then exactly 1. Polynomials are evaluated in double, but
// each numerator and denominator is rounded to float before the division.
float Erf_Sp(float x) {
    if (std::isnan(x)) return x;
    const float a = std::fabs(x);
    const float t = x * x;
    if (a <= 0.5f) {
        const double td = t;
        const float num = static_cast<float>(
            ((((7.7105849500132E-5 * td - 0.00133733772997339) * td + 0.0323076579225834) * td + 0.0479137145607681) *
                 td + 1.128379167095513));
        const float den = static_cast<float>(
            ((0.00301048631703895 * td + 0.0538971687740286) * td + 0.375795757275549) * td + 1.0);
        // The factor x gives the sign here; the other ranges work on |x| and restore it at the
        // end.
        return x * (num / den);
    }
    float r;
    if (a <= 4.0f) {
        const float e = std::exp(-t);
        const double ad = a;
        const float num = static_cast<float>(
            (((((((-1.36864857382717E-7 * ad + 0.564195517478974) * ad + 7.21175825088309) * ad + 43.1622272220567) *
                    ad + 152.98928504694) * ad + 339.320816734344) * ad + 451.918953711873) * ad + 300.459261020162));
        const float den = static_cast<float>(
            (((((((ad + 12.7827273196294) * ad + 77.0001529352295) * ad + 277.585444743988) * ad + 638.980264465631) *
                   ad + 931.35409485061) * ad + 790.950925327898) * ad + 300.459260956983));
        r = 1.0f - (e * num) / den;
    } else if (a < 5.8f) {
        const float u = 1.0f / t;
        const float e = std::exp(-t);
        const double ud = u;
        const float num = static_cast<float>(
            ((((2.10144126479064 * ud + 26.2370141675169) * ud + 21.3688200555087) * ud + 4.6580782871847) * ud +
             0.282094791773523));
        const float den = static_cast<float>(
            ((((94.153775055546 * ud + 187.11481179959) * ud + 99.0191814623914) * ud + 18.0124575948747) * ud + 1.0));
        r = 1.0f - e * ((0.5641896f - num / (t * den)) / a);
    } else {
        r = 1.0f;
    }
    return x < 0.0f ? -r : r;
}

// Not formed as 1 - Erf_Sp(x), which would cancel to 0 for larger x: at x = 5 the true value is
// about 1.5e-12.
float Erfc_Sp(float x) { return static_cast<float>(std::erfc(static_cast<double>(x))); }

// A view of the static tables, valid for the whole run. Any m other than 2, 3 or 4 gets the table
// of order 1.
std::span<const double, 19> detail::Debye_Coefficients(int m) {
    switch (m) {
    case 2: return ADEB2;
    case 3: return ADEB3;
    case 4: return ADEB4;
    default: return ADEB1;
    }
}

} // namespace TSML_Maths
