// Continuous deviates by the classic rejection and ratio-of-uniforms methods. Draws from U() happen
// exactly in the order of each method; set-up values live in module storage, one copy per thread. A call with First false
// before any usable set-up sets up from its own parameters, so an envelope is never built from zeros.
#include "math/random_continuous.hpp"

#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "random_seed_io.hpp"

namespace TSML_Random {

namespace {

// The smallest normal and the largest finite float. They mark where a division or power below
// would underflow or overflow.
constexpr float tiny = 1.1754944e-38f;
constexpr float huge = 3.4028235e38f;

// The cached figures belong to the shape that was given at set-up. A later call with First false
// uses them without comparing shapes, so a changed shape needs First true. The same holds for the
// other states here that are filled under a First flag.
struct Gamma_Above_State {
    bool valid = false;
    float b = 0, h = 0;
};
thread_local Gamma_Above_State gamma_above;

struct Gamma_Below_State {
    bool valid = false;
    float a = 0, p = 0, c = 0, uf = 0, vr = 0, d = 0;
};
thread_local Gamma_Below_State gamma_below;

// swap records that the two parameters were exchanged to put the larger first; the finished value
// must then be mirrored.
struct Beta_State {
    bool valid = false;
    float d = 0, f = 0, h = 0, t = 0, c = 0;
    bool swap = false;
};
thread_local Beta_State beta;

struct Inverse_Gaussian_State {
    bool valid = false;
    float a = 0, c = 0, d = 0, e = 0;
};
thread_local Inverse_Gaussian_State inv_gauss;

// No First flag exists for this one: m is the key, and a call with another m rebuilds the figures.
struct Student_State {
    bool valid = false;
    int m = 0;
    float s = 0, c = 0, a = 0, f = 0, g = 0;
};
thread_local Student_State student;

// Interval j runs from theta[j-1] to theta[j] and has probability p[j]. Element p[0] is unused, so
// that both arrays share the numbering.
struct Von_Mises_State {
    bool valid = false;
    int nk = 0;
    std::array<float, 21> p{};     // p(1..20)
    std::array<float, 21> theta{}; // theta(0..20)
};
thread_local Von_Mises_State von_mises;

// A draw of exactly 0 would make the normal ratios infinite; only then is it drawn again.
float U_nonzero() {
    float u;
    do u = U();
    while (u == 0.0f);
    return u;
}

} // namespace

void random_Normal(float& out) {
    // Ratio of uniforms: a point (u, v) is accepted inside a region where v / u is normal. The
    // quadratic q approximates that region, with r1 for a curve inside it and r2 for one outside,
    // so the logarithm is needed only in the thin band between them.
    constexpr float s = 0.449871f, t = -0.386595f, a = 0.19600f, b = 0.25472f;
    constexpr float r1 = 0.27597f, r2 = 0.27846f;
    float u, v;
    for (;;) {
        u = U_nonzero();
        v = U();
        // Centres v on zero, giving a range of -0.8578 to 0.8578, the height of the acceptance
        // region.
        v = 1.7156f * (v - 0.5f);
        const float x = u - s;
        const float y = std::fabs(v) - t;
        const float q = x * x + y * (a * y - b * x);
        if (q < r1) break;
        if (q > r2) continue;
        if (v * v < -4.0f * std::log(u) * u * u) break;
    }
    out = v / u;
}

void random_Normal_Method(int method, float& out) {
    // Method 2 is the cosine half of Box-Muller and takes two draws without rejection. Method 3 is
    // the plain ratio of uniforms, without the quick bounds of random_Normal. Any other method
    // leaves out unchanged.
    if (method == 2) {
        const float u1 = U_nonzero();
        const float u2 = U();
        out = std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831855f * u2);
    } else if (method == 3) {
        float u1, v;
        do {
            u1 = U_nonzero();
            const float u2 = U();
            // The factor is sqrt(2/e), the largest |v| in the acceptance region, so the sampling
            // box just encloses it.
            v = (2.0f * u2 - 1.0f) * 0.8577639f;
        } while (-std::log(u1) < 0.25f * v * v / (u1 * u1));
        out = v / u1;
    }
}

void random_Exponential(float& out) {
    float u;
    do u = U();
    while (!(u > 0.0f));
    out = -std::log(u);
}

void random_Weibull(float a, float& out) {
    float x;
    random_Exponential(x);
    // Inverse transform of an exponential draw: with a = 2, a draw of 4 gives 2. The shape a is
    // not checked here, so the caller must pass a positive one.
    out = std::pow(x, 1.0f / a);
}

void random_Cauchy(float& out) {
    float c1, c2;
    for (;;) {
        // A point uniform in the unit disc has a Cauchy ratio of coordinates. Points outside the
        // disc are dropped, and so is a c2 too near zero to divide by.
        c1 = 2.0f * (U() - 0.5f);
        c2 = 2.0f * (U() - 0.5f);
        if (std::fabs(c2) < tiny) continue;
        if (c1 * c1 + c2 * c2 < 1.0f) break;
    }
    out = c1 / c2;
}

void random_Gamma(float s, bool First, float& out) {
    Reset_Random_Error();
    // Written as a negation so that a NaN shape is refused as well. On an error out keeps its old
    // value.
    if (!(s > 0.0f)) {
        Err_Random.set("Shape Parameter Value Must Be Positive");
        return;
    }
    // The two general methods keep separate states, and shape 1 is simply the exponential case.
    // Each method covers its own side of 1 and reports an error on the other.
    if (s > 1.0f)
        random_Gamma_Above_One(s, First, out);
    else if (s < 1.0f)
        random_Gamma_Below_One(s, First, out);
    else
        random_Exponential(out);
}

void random_Gamma_Above_One(float s, bool First, float& out) {
    Reset_Random_Error();
    if (!(s > 1.0f)) {
        Err_Random.set("Impermissible Shape Parameter Value");
        gamma_above.valid = false;
        return;
    }
    auto& st = gamma_above;
    if (First || !st.valid) {
        st.b = s - 1.0f;
        st.h = std::sqrt(3.0f * s - 0.75f);
        // An infinite shape gives an infinite h and would never produce an accepted x, so the
        // state is not marked usable.
        st.valid = std::isfinite(st.h);
        if (!st.valid) {
            Err_Random.set("Impermissible Shape Parameter Value");
            return;
        }
    }
    float x;
    for (;;) {
        float r = U();
        // g is r(1 - r). It is zero at the ends of the range, where the division by its square
        // root below would fail.
        const float g = r - r * r;
        if (g <= 0.0f) continue;
        const float f = (r - 0.5f) * st.h / std::sqrt(g);
        // The candidate is the mode s - 1 plus a symmetric heavy-tailed deviate made from r, so
        // values at or below zero can occur and are drawn again.
        x = st.b + f;
        if (x <= 0.0f) continue;
        r = U();
        const float d = 64.0f * g * (r * g) * (r * g);
        if (d <= 0.0f) break;
        // A cheap sufficient test that saves the two logarithms of the exact test below for the
        // remaining candidates.
        if (d * x < x - 2.0f * f * f) break;
        if (std::log(d) < 2.0f * (st.b * std::log(x / st.b) - f)) break;
    }
    out = x;
}

void random_Gamma_Below_One(float s, bool First, float& out) {
    Reset_Random_Error();
    if (!(s > 0.0f) || s >= 1.0f) {
        Err_Random.set("Shape Parameter Value Outside Permitted Range");
        gamma_below.valid = false;
        return;
    }
    auto& st = gamma_below;
    if (First || !st.valid) {
        st.valid = false;
        st.a = 1.0f - s;
        // p is the share of the envelope below x = a. There the envelope is a power curve; above
        // it, an exponential tail.
        st.p = st.a / (st.a + s * std::exp(-st.a));
        if (s < tiny) {
            Err_Random.set("Shape Parameter Value Too Small");
            return;
        }
        st.c = 1.0f / s;
        // Below this r the power branch would give an x under the smallest normal float. The loop
        // then returns 0 at once, without the second draw.
        st.uf = st.p * std::pow(tiny / st.a, s);
        st.vr = 1.0f - tiny;
        st.d = st.a * std::log(st.a);
        st.valid = true;
    }
    float x;
    for (;;) {
        float r = U();
        if (r >= st.vr) continue;
        float w;
        if (r > st.p) {
            // The tail branch rescales r from (p, 1) to an exponential that starts at a, so x is
            // never below a.
            x = st.a - std::log((1.0f - r) / (1.0f - st.p));
            w = st.a * std::log(x) - st.d;
        } else if (r > st.uf) {
            x = st.a * std::pow(r / st.p, st.c);
            w = x;
        } else {
            out = 0.0f;
            return;
        }
        r = U();
        // Acceptance needs -log(r) > w. As -log(r) is at least 1 - r, a w below 1 - r accepts
        // without a logarithm. In the same way, r(w + 1) >= 1 already proves rejection.
        if (1.0f - r <= w && r > 0.0f) {
            if (r * (w + 1.0f) >= 1.0f) continue;
            if (-std::log(r) <= w) continue;
        }
        break;
    }
    out = x;
}

void random_Chi_Square(int ndf, bool First, float& out) {
    Reset_Random_Error();
    if (ndf <= 0) {
        Err_Random.set("Shape Parameter Value Must Be Positive");
        return;
    }
    float g = 0.0f;
    // A chi-square deviate is twice a gamma deviate of shape ndf/2. One degree of freedom takes
    // the branch below one, two the exponential, and three or more the branch above one.
    random_Gamma(0.5f * static_cast<float>(ndf), First, g);
    // random_Gamma resets and may set the error flag, so the flag is read after the call; on
    // failure out is not written.
    if (!Err_Random.Err_Flag) out = 2.0f * g;
}

void random_Beta(float aa, float bb, bool First, float& out) {
    Reset_Random_Error();
    if (!(aa > 0.0f) || !(bb > 0.0f)) {
        Err_Random.set("Impermissible Shape Parameter Value(s)");
        beta.valid = false;
        return;
    }
    auto& st = beta;
    if (First || !st.valid) {
        // For aa = 0.5 and bb = 2 the set-up works with a = 2 and b = 0.5, and the result is
        // returned as 1 - value.
        st.swap = bb > aa;
        const float a = st.swap ? bb : aa;
        const float b = st.swap ? aa : bb;
        st.d = a / b;
        st.f = a + b;
        if (b > 1.0f) {
            st.h = std::sqrt((2.0f * a * b - st.f) / (st.f - 2.0f));
            st.t = 1.0f;
        } else {
            st.h = b;
            // With b at most 1 the exponential of x can overflow. From this r on, y would exceed
            // the largest float, and the ratio y / (1 + y) is taken as 1. For b above 1 the limit
            // is 1.
            st.t = 1.0f / (1.0f + std::pow(a / (huge * b), b));
        }
        st.c = a + st.h;
        st.valid = true;
    }
    float value;
    for (;;) {
        const float r = U();
        float x = U();
        const float s = r * r * x;
        if (r < tiny || s <= 0.0f) continue;
        if (r < st.t) {
            x = std::log(r / (1.0f - r)) / st.h;
            const float y = st.d * std::exp(x);
            const float z = st.c * x + st.f * std::log((1.0f + st.d) / (1.0f + y)) - 1.3862944f;
            // Since log(s) is at most s - 1, s - 1 <= z accepts at once. Since log(s) is at least
            // 1 - 1/s, the next test rejects without a logarithm. The last one is exact.
            if (s - 1.0f > z) {
                if (s - s * z > 1.0f) continue;
                if (std::log(s) > z) continue;
            }
            value = y / (1.0f + y);
        } else {
            if (4.0f * s > std::pow(1.0f + 1.0f / st.d, st.f)) continue;
            value = 1.0f;
        }
        break;
    }
    out = st.swap ? 1.0f - value : value;
}

void random_Student_t(int m, float& out) {
    Reset_Random_Error();
    if (m <= 0) {
        Err_Random.set("Impermissible Degrees Of Freedom");
        return;
    }
    auto& st = student;
    if (!st.valid || m != st.m) {
        st.s = static_cast<float>(m);
        // The exponent is half that of the Student density, because the ratio method compares r
        // with the square root of the density.
        st.c = -0.25f * (st.s + 1.0f);
        st.a = 4.0f / std::pow(1.0f + 1.0f / st.s, st.c);
        st.f = 16.0f / st.a;
        // g bounds the sideways extent of the acceptance region. Its formula divides by m - 1,
        // hence the separate value for one degree of freedom.
        if (m > 1)
            st.g = std::pow((st.s + 1.0f) / (st.s - 1.0f), st.c) * std::sqrt(2.0f * st.s / (st.s - 1.0f));
        else
            st.g = 1.0f;
        st.m = m;
        st.valid = true;
    }
    float x;
    for (;;) {
        const float r = U();
        if (r <= 0.0f) continue;
        float v = U();
        x = (2.0f * v - 1.0f) * st.g / r;
        // v is reused here for x squared; the uniform draw it held is no longer needed.
        v = x * x;
        if (v > 5.0f - st.a * r) {
            // The quick rejection r (v + 3) > f bounds the acceptance region only from m = 3 on; for one and
            // two degrees of freedom it would also reject points of the region (near x = 0).
            if (m >= 3 && r * (v + 3.0f) > st.f) continue;
            if (r > std::pow(1.0f + v / st.s, st.c)) continue;
        }
        break;
    }
    out = x;
}

void random_Inverse_Gaussian(float h, float b, bool First, float& out) {
    Reset_Random_Error();
    if (!(h >= 0.0f) || !(b > 0.0f)) {
        Err_Random.set("Impermissible Distribution Parameter Values");
        inv_gauss.valid = false;
        return;
    }
    auto& st = inv_gauss;
    if (First || !st.valid) {
        // Cleared first, so that each early return below leaves no half-built state for a later
        // call with First false.
        st.valid = false;
        if (h > 4.6116857e18f * b) {
            Err_Random.set("The Ratio H:B Is Too Small");
            return;
        }
        float e = b * b;
        float d = h + 1.0f;
        const float ym = (-d + std::sqrt(d * d + e)) / b;
        if (ym < tiny) {
            Err_Random.set("The Value Of B Is Too Small");
            return;
        }
        d = h - 1.0f;
        // xm is the mode of the density x^(h-1) exp(-b(x + 1/x)/2). From here d and e are halved
        // exponents, as the ratio method works with the square root of the density.
        const float xm = (d + std::sqrt(d * d + e)) / b;
        d = 0.5f * d;
        e = -0.25f * b;
        const float r = xm + 1.0f / xm;
        const float w = xm * ym;
        const float a = std::pow(w, -0.5f * h) * std::sqrt(xm / ym) * std::exp(-e * (r - ym - 1.0f / ym));
        // The negated form also catches a NaN scale, not just one that has underflowed.
        if (!(a >= tiny)) {
            Err_Random.set("The Value Of H Is Too Large");
            return;
        }
        st.a = a;
        // Chosen so that the right side of the acceptance test is 0 at x = xm, its largest value.
        st.c = -d * std::log(xm) - e * r;
        st.d = d;
        st.e = e;
        st.valid = true;
    }
    float x;
    for (;;) {
        const float r1 = U();
        if (r1 <= 0.0f) continue;
        const float r2 = U();
        x = st.a * r2 / r1;
        if (x <= 0.0f) continue;
        // x is a scaled ratio of two uniforms, accepted when r1 lies under the square root of the
        // normalised density; both sides are compared as logarithms.
        if (std::log(r1) < st.d * std::log(x) + st.e * (x + 1.0f / x) + st.c) break;
    }
    out = x;
}

void Integral_Exp_Cos(float a, float b, float& result, double k) {
    // Six-point Gauss-Legendre rule. The nodes are symmetric, so three are stored and each is used
    // on both sides of the midpoint.
    constexpr double xg[3] = {0.238619186083197, 0.661209386466265, 0.932469514203152};
    constexpr double wg[3] = {0.467913934572691, 0.360761573048139, 0.171324492379170};
    const double mid = (static_cast<double>(a) + static_cast<double>(b)) / 2.0;
    const double half = (static_cast<double>(b) - static_cast<double>(a)) / 2.0;
    float total = 0.0f;
    for (int i = 0; i < 3; ++i)
        total = static_cast<float>(total + wg[i] * (std::exp(k * std::cos(mid + xg[i] * half)) +
                                                    std::exp(k * std::cos(mid - xg[i] * half))));
    result = static_cast<float>(total * half);
}

void random_von_Mises(float k, bool First, float& out) {
    Reset_Random_Error();
    auto& st = von_mises;
    // Tested before the cached state is looked at, because k also enters the sampling loop. A call
    // with First false must pass the k of the set-up, or the angles and the lambda below would not
    // match.
    if (std::isnan(k)) {
        Err_Random.set("Error in argument k for random_von_Mises");
        return;
    }
    if (First || !st.valid) {
        st.valid = false;
        if (!(k >= 0.0f)) {
            Err_Random.set("Error in argument k for random_von_Mises");
            return;
        }
        // The arrays hold 20 intervals, so k must stay below 10: k = 10 would ask for 21.
        const int nk = Tessera::trunc32(2.0f * k + 1.0f);
        if (nk > 20) {
            Err_Random.set("Error in argument k for random_von_Mises");
            return;
        }
        st.nk = nk;
        st.theta[0] = 0.0f;
        if (k > 0.5f) {
            float sum = 0.0f;
            for (int j = 1; j <= nk; ++j) {
                // The bounds are placed so that k(1 - cos theta) grows by 1 per interval. For k =
                // 1 they are 0, pi/2, pi and pi, and the third interval has no width and no
                // weight.
                st.theta[j] = j < nk ? std::acos(1.0f - static_cast<float>(j) / k) : 3.1415927f;
                Integral_Exp_Cos(st.theta[j - 1], st.theta[j], st.p[j], static_cast<double>(k));
                sum += st.p[j];
            }
            for (int j = 1; j <= nk; ++j) st.p[j] /= sum;
        } else {
            // For k up to 0.5 the same quantity stays at or below 1 over the whole half circle, so
            // one interval is enough.
            st.p[1] = 1.0f;
            st.theta[1] = 3.1415927f;
            for (int j = 2; j <= nk; ++j) st.p[j] = 0.0f;
        }
        st.valid = true;
    }
    float r = U();
    int j = 1;
    for (; j <= st.nk; ++j) {
        // Picks the interval by subtracting probabilities from one draw until it goes negative.
        r -= st.p[j];
        if (r < 0.0f) break;
    }
    if (j > st.nk) {
        // Rounding left r >= 0: take the last interval that has weight.
        j = st.nk;
        while (j > 1 && !(st.p[j] > 0.0f)) --j;
    }
    // The overshoot divided by the interval's weight is again uniform, so the first angle needs no
    // extra draw.
    r = -r / st.p[j];
    float theta, rlast;
    for (;;) {
        theta = st.theta[j - 1] + r * (st.theta[j] - st.theta[j - 1]);
        // lambda runs from 0 at the start of interval j to 1 at its end. The angle has to be
        // accepted with probability exp(-lambda).
        const float lambda = k - static_cast<float>(j) + 1.0f - k * std::cos(theta);
        if (!(lambda < 1.0f)) {
            // Only the far end of an interval, reached by rounding: no draw there can exceed lambda.
            r = U();
            continue;
        }
        // Gets that probability without an exponential: n is the length of a falling run of draws
        // that starts from lambda, and n is odd with probability exp(-lambda). An even n rejects
        // the angle, and a new one is drawn in the same interval.
        int n = 1;
        rlast = lambda;
        for (;;) {
            r = U();
            if (r > rlast) break;
            ++n;
            rlast = r;
        }
        if (n % 2 == 1) break;
        r = U();
    }
    // The draw that ended the run is uniform between rlast and 1. Rescaled to 0..1, its upper half
    // gives a positive angle and its lower half a negative one.
    out = (r - rlast) / (1.0f - rlast) - 0.5f >= 0.0f ? std::fabs(theta) : -std::fabs(theta);
}

void Read_Random_Seed(int in_unit, int out_unit, std::ostream* console) {
    const int k = Random_Seed_Size();
    detail::prompt_seed(console != nullptr ? *console : std::cout, k);
    std::vector<int> seed;
    // When the seed cannot be read the function returns here and the generator keeps its state.
    if (!detail::read_seed(k, seed, [in_unit](std::string& r) { return Tessera::read_record(in_unit, r) == 0; }))
        return;
    // A line that cannot be written to out_unit goes to unit 6 instead, so the echo is not lost;
    // both units are flushed before the seed is installed.
    for (const std::string& line : detail::seed_echo_lines(seed))
        if (Tessera::write_record(out_unit, line) != 0) Tessera::write_record(6, line);
    Tessera::flush_unit(out_unit);
    Tessera::flush_unit(6);
    Put_Random_Seed(seed);
}

} // namespace TSML_Random
