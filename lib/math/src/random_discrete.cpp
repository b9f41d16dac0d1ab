// Discrete and multivariate deviates. Draw order follows each method exactly. Besides the stated
// methods: degenerate probabilities answer without drawing, a search that can no longer move ends,
// and real-to-integer conversions are checked, so that no parameter value loops for ever.
#include "math/random_discrete.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "math/checked.hpp"
#include "math/error_states.hpp"
#include "math/random_continuous.hpp"
#include "math/random_source.hpp"

namespace TSML_Random {

namespace {

using Tessera::nint32;
using Tessera::trunc32;

// Holds r0, the starting value of the search, with its probability p_r. These belong to the n and
// p of the set-up, which later calls with First false must repeat.
struct Modal_State {
    bool valid = false;
    enum { Search, None, All } certain = Search; // p <= 0 or p >= 1 at set-up: answered without drawing
    int r0 = 0;
    float p_r = 0, odds = 0;
};
thread_local Modal_State modal;

// Only one group is filled at set-up, depending on xnp: the fields from m to p4 serve rejection
// above 30, and qn, r and g serve inversion otherwise. p1 to p4 are running totals of the envelope
// areas.
struct BTPE_State {
    bool valid = false;
    float p = 0, q = 0, xnp = 0;
    int m = 0;
    float fm = 0, xnpq = 0, p1 = 0, xm = 0, xl = 0, xr = 0, c = 0, xll = 0, xlr = 0, p2 = 0, p3 = 0, p4 = 0;
    float qn = 0, r = 0, g = 0;
};
thread_local BTPE_State btpe;

// Twice the vector size of the last successful factorisation on this thread, or 0 for none. The
// factor itself lives in the caller's array f.
thread_local int mv_nn = 0;

// Stirling correction to the logarithm of a factorial. The leading term is 13860 / 166320 / y,
// which is 1 / (12y).
float btpe_s(float y) {
    const float y2 = y * y;
    return (13860.0f - (462.0f - (132.0f - (99.0f - 140.0f / y2) / y2) / y2) / y2) / y / 166320.0f;
}

} // namespace

void random_Poisson(float mean, int& out) {
    // A negative mean draws nothing and returns the mean itself, truncated. Small means use the
    // exact product method; from 30 on a rounded normal approximation is used, whose variant
    // depends on the mean.
    if (mean < 0.0f)
        out = trunc32(mean);
    else if (mean < 30.0f)
        random_Poisson_Product(mean, out);
    else if (mean < 87.0f)
        random_Poisson_Normal_Approx(mean, 2, 1, out);
    else if (mean < 500.0f)
        random_Poisson_Normal_Approx(mean, 3, 1, out);
    else
        random_Poisson_Normal_Approx(mean, 2, 0, out);
}

void random_Poisson_Product(float mean, int& out) {
    const float t = std::exp(-mean);
    if (t == 0.0f) {
        // e^-mean underflows (mean above about 104): the product would reach 0 and never fall below t.
        random_Poisson(mean, out);
        // This cannot recurse again: a mean that makes t underflow is far above 30, so
        // random_Poisson takes a normal approximation.
        return;
    }
    float u = U();
    int count = 0;
    // Counts the uniforms that can be multiplied before the product falls below t. For mean 2, t
    // is 0.135: draws of 0.5, 0.4 and 0.5 give products 0.5, 0.2 and 0.1, hence a count of 2.
    while (u >= t) {
        u *= U();
        ++count;
    }
    out = count;
}

void random_Poisson_Normal_Approx(float mean, int method, int mode, int& out) {
    float z = 0.0f;
    // For any other method z stays 0, and the result is then fixed by the mean alone.
    if (method == 2 || method == 3) random_Normal_Method(method, z);
    float value;
    if (mode <= 0) {
        value = mean + std::sqrt(mean) * z;
    } else {
        // Works on the square-root scale, where the Poisson spread is nearly constant at one half.
        // Mean 100 with z = -2 gives w = 9 and 80.67, rounded to 81; the direct form above gives
        // 80.
        const float w = std::sqrt(mean) + 0.5f * z;
        value = w * w - 0.33f;
    }
    const int k = nint32(value);
    out = k < 0 ? 0 : k;
}

void Log_Gamma(double x, double& out) { out = Log_Gamma(x); }

double Log_Gamma(double x) {
    constexpr double a1 = -4.166666666554424e-2;
    constexpr double a2 = 2.430554511376954e-3;
    constexpr double a3 = -7.685928044064347e-4;
    constexpr double a4 = 5.660478426014386e-4;
    constexpr double pi = 3.141592653589793;
    // Zero and the negative integers are poles of the gamma function; 0 is returned for them
    // instead of an infinity.
    if (x <= 0.0 && std::fabs(x - std::trunc(x)) <= 2.2250738585072014e-308) return 0.0;
    const bool reflect = x < 0.0;
    // Negative arguments are evaluated at 1 - x, which is above 1, and carried back by the
    // reflection formula at the end.
    double arg = reflect ? 1.0 - x : x;
    double product = 1.0;
    // Shifts the argument above 10, where the short series is accurate, and collects the factors
    // to be divided out. For x = 3 the product is 3 * 4 * ... * 10 = 1814400 and arg becomes 11.
    while (arg <= 10.0) {
        product *= arg;
        arg += 1.0;
    }
    // The series is expanded about arg - 0.5, so its correction has only odd inverse powers, which
    // the polynomial in t supplies.
    arg -= 0.5;
    const double t = 1.0 / (arg * arg);
    double result = 0.9189385332046727 + arg * (std::log(arg) - 1.0 + (((a4 * t + a3) * t + a2) * t + a1) * t) -
                    std::log(product);
    // ln|Gamma(x)|: the magnitude of the sine keeps the reflection real where sin(pi x) < 0.
    if (reflect) result = std::log(pi / std::fabs(std::sin(pi * x))) - result;
    return result;
}

void Binomial_Probability(int n, float p, int r, float& out) { out = Binomial_Probability(n, p, r); }

float Binomial_Probability(int n, float p, int r) {
    const double dn = n, dr = r;
    // Summed as logarithms because the factorials would overflow for large n. p must lie strictly
    // between 0 and 1: at either end a zero count times an infinite logarithm gives NaN.
    const double sum = Log_Gamma(dn + 1.0) - Log_Gamma(dr + 1.0) + dr * std::log(p) +
                       (dn - dr) * std::log(1.0f - p) - Log_Gamma(dn - dr + 1.0);
    return static_cast<float>(std::exp(sum));
}

void random_Binomial_Modal(int n, float p, bool First, int& out) {
    auto& st = modal;
    if (First || !st.valid) {
        st.valid = true;
        st.certain = Modal_State::Search;
        if (!(p > 0.0f)) {
            st.certain = Modal_State::None;
        } else if (p >= 1.0f) {
            st.certain = Modal_State::All;
        } else {
            // The search starts at the most probable value, which keeps it short on average: n =
            // 10 and p = 0.3 give trunc(3.3) = 3.
            st.r0 = trunc32((static_cast<float>(n) + 1.0f) * p);
            st.p_r = Binomial_Probability(n, p, st.r0);
            st.odds = p / (1.0f - p);
        }
    }
    if (n <= 0 || st.certain == Modal_State::None) {
        out = 0;
        return;
    }
    if (st.certain == Modal_State::All) {
        out = n;
        return;
    }
    // One uniform serves the whole search. The probabilities of r0, r0 - 1, r0 + 1, r0 - 2 and so
    // on are subtracted until it goes negative, and the value reached is the answer.
    float u = U() - st.p_r;
    if (u < 0.0f) {
        out = st.r0;
        return;
    }
    float pd = st.p_r, pu = st.p_r;
    int rd = st.r0, ru = st.r0;
    for (;;) {
        --rd;
        if (rd >= 0) {
            // Steps from P(rd + 1) to P(rd) by their ratio. From 3 to 2 with n = 10, the factor is
            // 3 / (odds * 8).
            pd = pd * static_cast<float>(rd + 1) / (st.odds * static_cast<float>(n - rd));
            u -= pd;
            if (u < 0.0f) {
                out = rd;
                return;
            }
        }
        ++ru;
        if (ru <= n) {
            // The upward ratio of neighbouring probabilities. Each direction keeps its own running
            // probability, so leaving the range on one side does not disturb the other.
            pu = pu * static_cast<float>(n - ru + 1) * st.odds / static_cast<float>(ru);
            u -= pu;
            if (u < 0.0f) {
                out = ru;
                return;
            }
        }
        if (rd < 0 && ru > n) {
            out = st.r0; // both searches exhausted by rounding
            return;
        }
    }
}

void random_Binomial_BTPE(int n, float pp, bool First, int& out) {
    // Probabilities outside [0, 1] (or NaN) have no distribution: answer the nearest certain outcome.
    if (n <= 0 || !(pp > 0.0f)) {
        out = 0;
        return;
    }
    if (pp >= 1.0f) {
        out = n;
        return;
    }
    auto& st = btpe;
    if (First || !st.valid) {
        // Works with the smaller of the two probabilities, so p is at most 0.5; the last line of
        // the function turns the count back.
        st.p = std::min(pp, 1.0f - pp);
        st.q = 1.0f - st.p;
        st.xnp = static_cast<float>(n) * st.p;
        // The expected count decides the method, and the sampling part repeats this test on the
        // stored xnp, so both parts choose the same branch.
        if (st.xnp > 30.0f) {
            const float ffm = st.xnp + st.p;
            st.m = trunc32(ffm);
            st.fm = static_cast<float>(st.m);
            st.xnpq = st.xnp * st.q;
            st.p1 = static_cast<float>(trunc32(2.195f * std::sqrt(st.xnpq) - 4.6f * st.q)) + 0.5f;
            st.xm = st.fm + 0.5f;
            // The central triangle is centred on xm with half-width p1; xl and xr are its ends,
            // where the exponential tails begin. xll and xlr are the decay rates of those tails.
            st.xl = st.xm - st.p1;
            st.xr = st.xm + st.p1;
            st.c = 0.134f + 20.5f / (15.3f + st.fm);
            float al = (ffm - st.xl) / (ffm - st.xl * st.p);
            st.xll = al * (1.0f + 0.5f * al);
            al = (st.xr - ffm) / (st.xr * st.q);
            st.xlr = al * (1.0f + 0.5f * al);
            st.p2 = st.p1 * (1.0f + st.c + st.c);
            st.p3 = st.p2 + st.c / st.xll;
            st.p4 = st.p3 + st.c / st.xlr;
        } else {
            // With n * p at most 30 and p at most 0.5, this power is no smaller than about 2^-60,
            // so it does not underflow as a float.
            st.qn = static_cast<float>(std::pow(static_cast<double>(st.q), n));
            st.r = st.p / st.q;
            st.g = st.r * (static_cast<float>(n) + 1.0f);
        }
        st.valid = true;
    }
    const float p = st.p, q = st.q;
    int ix = 0;
    if (st.xnp > 30.0f) {
        const int m = st.m;
        for (;;) {
            // u chooses the envelope region by area. v places the point inside it, or serves as
            // its height for the acceptance test.
            const float u = U() * st.p4;
            float v = U();
            if (u <= st.p1) {
                // The triangle lies wholly under the scaled probabilities, so its points are
                // accepted without a test.
                ix = trunc32(st.xm - st.p1 * v + u);
                break;
            }
            if (u <= st.p2) {
                const float x = st.xl + (u - st.p1) / st.c;
                // Turns v into a height above the triangle's slope; points outside the strip from
                // 0 to 1 are drawn again.
                v = v * st.c + 1.0f - std::fabs(st.xm - x) / st.p1;
                if (v > 1.0f || v <= 0.0f) continue;
                ix = trunc32(x);
            } else if (u <= st.p3) {
                // The tails are exponential, so ix can fall outside 0..n and is then rejected.
                // Afterwards v is rescaled to the height under the tail.
                ix = trunc32(st.xl + std::log(v) / st.xll);
                if (ix < 0) continue;
                v = v * (u - st.p2) * st.xll;
            } else {
                ix = trunc32(st.xr - std::log(v) / st.xlr);
                if (ix > n) continue;
                v = v * (u - st.p3) * st.xlr;
            }
            const int k = std::abs(ix - m);
            const float fk = static_cast<float>(k);
            // Near the mode the product below is short; far out the quick bounds are not used. In
            // both cases the ratio of probabilities is computed directly.
            if (k <= 20 || fk >= st.xnpq / 2.0f - 1.0f) {
                float f = 1.0f;
                const float r = p / q;
                const float g = (static_cast<float>(n) + 1.0f) * r;
                if (m < ix) {
                    // f becomes P(ix) / P(m), one factor g / i - r for each step. Below the mode
                    // the same factors are divided out instead.
                    for (int i = m + 1; i <= ix; ++i) f *= (g / static_cast<float>(i) - r);
                } else if (m > ix) {
                    for (int i = ix + 1; i <= m; ++i) f /= (g / static_cast<float>(i) - r);
                }
                if (v > f) continue;
                break;
            }
            const float amaxp =
                (fk / st.xnpq) * ((fk * (fk / 3.0f + 0.625f) + 0.16666667f) / st.xnpq + 0.5f);
            const float ynorm = -fk * fk / (2.0f * st.xnpq);
            const float alv = std::log(v);
            // Squeeze around a normal curve: clearly below it accepts, clearly above it rejects,
            // and just the band between needs the longer logarithmic expression.
            if (alv < ynorm - amaxp) break;
            if (alv > ynorm + amaxp) continue;
            const float x1 = static_cast<float>(ix) + 1.0f;
            const float f1 = st.fm + 1.0f;
            const float z = (static_cast<float>(n) + 1.0f) - st.fm;
            const float w = static_cast<float>(n - ix) + 1.0f;
            const float bound = st.xm * std::log(f1 / x1) + (static_cast<float>(n - m) + 0.5f) * std::log(z / w) +
                                static_cast<float>(ix - m) * std::log(w * p / (x1 * q)) + btpe_s(f1) + btpe_s(z) +
                                btpe_s(x1) + btpe_s(w);
            if (alv - bound > 0.0f) continue;
            break;
        }
    } else {
        for (bool accepted = false; !accepted;) {
            ix = 0;
            // Inversion from 0 upward: f is P(ix), and u is reduced by each probability passed,
            // until it is smaller than the current one.
            float f = st.qn;
            float u = U();
            if (u < f) break;
            for (;;) {
                ++ix;
                u -= f;
                f *= (st.g / static_cast<float>(ix) - st.r);
                // Rounding can leave u above the whole sum. A count past 110 is given up, and the
                // outer loop starts again with a new draw.
                if (ix > 110) break;
                if (u < f) {
                    accepted = true;
                    break;
                }
            }
        }
    }
    // A pp above 0.5 was sampled as failures, so the count is mirrored: n = 100, pp = 0.9 and ix =
    // 8 give 92.
    out = pp > 0.5f ? n - ix : ix;
}

void random_Negative_Binomial(float sk, float p, int& out) {
    Reset_Random_Error();
    if (!(sk > 0.0f) || !(p > 0.0f) || !(p < 1.0f)) {
        Err_Random.set("impermissible distribution parameter values");
        return;
    }
    const float q = 1.0f - p;
    float x = 0.0f;
    float st = sk;
    if (p > 0.7f) {
        // trunc(log(r) / log(p)) is a geometric count, and k of them add up to the whole part of
        // sk. For p = 0.9 and sk = 2.5 two are summed, and the remaining 0.5 is left to the
        // inversion below.
        const float v = 1.0f / std::log(p);
        const int k = trunc32(st);
        // The remainder decides the failure below: test it first, so that a huge sk fails at once
        // instead of after two thousand million geometric draws.
        if (st - static_cast<float>(k) > -87.33655f / std::log(q)) {
            Err_Random.set(" P Is Too Large For This Value Of Sk");
            return;
        }
        for (int i = 1; i <= k; ++i) {
            float r;
            do r = U();
            while (!(r > 0.0f));
            x += static_cast<float>(trunc32(v * std::log(r)));
        }
        st -= static_cast<float>(k);
    }
    // Ensures that q^st stays above the smallest normal float. For p = 0.5 the limit on sk is
    // about 126.
    if (st > -87.33655f / std::log(q)) {
        Err_Random.set(" P Is Too Large For This Value Of Sk");
        return;
    }
    // y is the probability of zero. The loop multiplies it by p * g / s to reach the next term,
    // with g rising by 1 each time.
    float y = std::pow(q, st);
    float g = st;
    int s = 0;
    float r = U();
    // y == 0: the float terms summed short of r; no further term can be taken.
    while (y <= r && y > 0.0f) {
        r -= y;
        ++s;
        y = y * p * g / static_cast<float>(s);
        g += 1.0f;
    }
    out = trunc32(x + static_cast<float>(s) + 0.5f);
}

void random_Permutation(std::span<int> order, int n) {
    // Clamped to the span, so an n larger than order permutes just the elements that exist.
    n = std::min<long long>(n, static_cast<long long>(order.size()));
    if (n < 1) return;
    for (int i = 1; i <= n; ++i) order[i - 1] = i;
    for (int i = n; i >= 2; --i) {
        // Shuffles from the end: position i is exchanged with one drawn from 1 to i. When j equals
        // i nothing has to move, and the j < i test also covers a product rounded up to i, which
        // would give i + 1.
        const int j = trunc32(1.0f + static_cast<float>(i) * U());
        if (j < i) std::swap(order[i - 1], order[j - 1]);
    }
}

void random_Mv_Normal(int n, std::span<const float> h, std::span<const float> d, std::span<float> f, bool First,
                      std::span<float> x, int& ier) {
    Reset_Random_Error();
    if (n < 1) {
        Err_Random.set("Size Of Vector Is Non Positive");
        return;
    }
    // Number of elements in one triangle with its diagonal. d holds the covariance triangle column
    // by column and f the factor in the same count: 6 for n = 3.
    const std::size_t packed = static_cast<std::size_t>(n) * (static_cast<std::size_t>(n) + 1) / 2;
    if (h.size() < static_cast<std::size_t>(n) || x.size() < static_cast<std::size_t>(n) || f.size() < packed ||
        (First && d.size() < packed)) {
        Err_Random.set("random_Mv_Normal: arrays too short for the vector size");
        return;
    }
    // 1-based packed positions of the Fortran layout.
    auto D = [&](long long pos) { return d[pos - 1]; };
    auto F = [&](long long pos) -> float& { return f[pos - 1]; };
    // A factor kept for another size cannot be reused.
    if (!First && mv_nn != 2 * n) First = true;
    // With First false, f must still hold the factor from the earlier call. Only its size is
    // checked, so a changed covariance needs First true.
    if (First) {
        if (d.size() < packed) {
            Err_Random.set("random_Mv_Normal: arrays too short for the vector size");
            return;
        }
        const long long nn = 2LL * n;
        mv_nn = static_cast<int>(nn);
        if (D(1) < 0.0f) {
            ier = 1;
            // Zero matches no valid size, so the next call factorises again instead of using a
            // partly written f.
            mv_nn = 0;
            return;
        }
        F(1) = std::sqrt(D(1));
        // A zero pivot is a zero column of the factor (a variable without spread).
        float y = F(1) > 0.0f ? 1.0f / F(1) : 0.0f;
        // First column of the Cholesky factor: the covariances with variable 1 divided by its
        // standard deviation.
        for (long long j = 2; j <= n; ++j) F(j) = D(1 + j * (j - 1) / 2) * y;
        for (long long i = 2; i <= n; ++i) {
            // The pivot is the variance of variable i less what the earlier columns already
            // explain. A negative remainder means that d is not a covariance matrix.
            float v = D(i * (i - 1) / 2 + i);
            for (long long m = 1; m <= i - 1; ++m) {
                const float fm = F((m - 1) * (nn - m) / 2 + i);
                v -= fm * fm;
            }
            if (v < 0.0f) {
                ier = 1;
                mv_nn = 0;
                return;
            }
            v = std::sqrt(v);
            y = v > 0.0f ? 1.0f / v : 0.0f;
            F((i - 1) * (nn - i) / 2 + i) = v;
            for (long long j = i + 1; j <= n; ++j) {
                float s = D(j * (j - 1) / 2 + i);
                for (long long m = 1; m <= i - 1; ++m)
                    s -= F((m - 1) * (nn - m) / 2 + i) * F((m - 1) * (nn - m) / 2 + j);
                // Column i of the factor is stored from its diagonal down. For n = 3, element
                // (3,2) goes to 1 * 4 / 2 + 3 = 5.
                F((i - 1) * (nn - i) / 2 + j) = s * y;
            }
        }
    }
    const long long nn = mv_nn;
    ier = 0;
    // x starts as the mean, and each independent normal draw then adds its multiple of one factor
    // column. This gives the covariance d with exactly n normal draws per call.
    for (int i = 0; i < n; ++i) x[i] = h[i];
    for (long long j = 1; j <= n; ++j) {
        float y;
        random_Normal(y);
        // Starts at i = j because the factor is lower triangular: draw j does not affect the
        // earlier components.
        for (long long i = j; i <= n; ++i) x[i - 1] += F((j - 1) * (nn - j) / 2 + i) * y;
    }
}

} // namespace TSML_Random
