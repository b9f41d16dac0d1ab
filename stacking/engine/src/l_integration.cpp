// GLQ16 and AGLQ16 along one reciprocal row.
#include "stacking/engine/l_integration.hpp"

#include <algorithm>
#include <cmath>

#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/point_intensity.hpp"

namespace stacking {

// Legendre roots of P16 and their weights, computed with mpmath (40 digits) and rounded to double.
const std::array<double, 8> glq16_x = {0.9894009349916499, 0.9445750230732326, 0.8656312023878318, 0.755404408355003,
                                       0.6178762444026438, 0.45801677765722737, 0.2816035507792589, 0.09501250983763744};
// The eight weights add up to 1, as each serves two mirrored nodes. For a constant I = 1 the rule
// gives c1 * 2 = b - a.
const std::array<double, 8> glq16_w = {0.027152459411754096, 0.062253523938647894, 0.09515851168249279,
                                       0.12462897125553388,  0.14959598881657674,  0.16915651939500254,
                                       0.18260341504492358,  0.1894506104550685};

namespace {
void interval_line(Engine_State& s, int h, int k, double a, double b) {
    say_format(s, "(1x,a,i4,a,i4,a,g12.5,a,g12.5)", {"h = ", h, ", k = ", k, ", l0 = ", a, ", l1 = ", b});
}

// The 16-point rule; with theta_moment, the integral of I(l) theta(l) over [a, b] from the same nodes is
// added to it (theta the Bragg angle of (h, k, l)).
double glq16_rule(Engine_State& s, int h, int k, double a, double b, bool& ok, double* theta_moment) {
    // A reversed interval is an error, while an empty one is a valid integral of 0. In both cases
    // theta_moment is left as it was.
    if (a > b) {
        ok = false;
        say(s, " GLQ16: Illegal integration interval!");
        interval_line(s, h, k, a, b);
        return 0.0;
    }
    if (a == b) {
        ok = true;
        return 0.0;
    }
    const double c1 = (b - a) / 2.0, c2 = a + c1;
    std::array<double, 16> node{};
    for (int j = 1; j <= 8; ++j) {
        // The roots run from the largest down, so node[0] to node[7] rise from near a towards the
        // middle and node[15] down to node[8] mirror them. The nodes are thus in ascending order,
        // and entries j - 1 and 16 - j share a weight.
        node[static_cast<std::size_t>(j - 1)] = c2 - c1 * glq16_x[static_cast<std::size_t>(j - 1)];
        node[static_cast<std::size_t>(16 - j)] = c2 + c1 * glq16_x[static_cast<std::size_t>(j - 1)];
    }
    std::array<Layer_Factors, 16> f;
    const double n1 = node[0], n8 = node[7], n16 = node[15];
    // On an interval some 1e-14 wide the nodes all but coincide. One set of form factors, taken at
    // the first node, then serves all sixteen.
    if (std::abs(n1 - n8) < 1.0e-14 || std::abs(n8 - n16) < 1.0e-14 || std::abs(n1 - n16) < 1.0e-14) {
        const double Q2 = h * h * s.a0 + k * k * s.b0 + h * k * s.d0 + n1 * n1 * s.c0;
        Layer_Form_Factors(s, f[0], Q2, n1);
        for (int j = 1; j < 16; ++j) f[static_cast<std::size_t>(j)] = f[0];
    } else {
        // table_l holds the l values of nodes 1, 8 and 16 and exact_at their one-based numbers, so
        // the two arrays must be changed together.
        const double table_l[3] = {n1, n8, n16};
        const int exact_at[3] = {1, 8, 16};
        bool aok = true;
        APPR_F(s, f, h, k, table_l, node.data(), 3, exact_at, aok);
        if (!aok) {
            ok = false;
            say(s, " GLQ16: ERROR returned from APPR_F");
            interval_line(s, h, k, a, b);
            return 0.0;
        }
    }
    std::array<double, 16> I{};
    // One-based node numbers in mirrored pairs, from the ends of the interval inwards. The first
    // node that fails stops the loop, and the intensities gathered so far are dropped.
    static constexpr int order[16] = {1, 16, 2, 15, 3, 14, 4, 13, 5, 12, 6, 11, 7, 10, 8, 9};
    bool all_ok = true;
    for (int j : order) {
        bool nok = true;
        const std::size_t q = static_cast<std::size_t>(j - 1);
        I[q] = s.stacking_recursive ? Intens_From_F(s, f[q], h, k, node[q], nok)
                                    : Intens_From_F_Explicit(s, f[q], h, k, node[q], nok);
        if (!nok) {
            all_ok = false; // any failing node fails the integral
            break;
        }
    }
    if (!all_ok) {
        ok = false;
        interval_line(s, h, k, a, b);
        return 0.0;
    }
    ok = true;
    double sum = 0.0;
    for (int j = 1; j <= 8; ++j)
        sum += glq16_w[static_cast<std::size_t>(j - 1)] * (I[static_cast<std::size_t>(j - 1)] + I[static_cast<std::size_t>(16 - j)]);
    if (theta_moment) {
        const double hk = h * h * s.a0 + k * k * s.b0 + h * k * s.d0;
        // sin(theta) is lambda1 / 2 times the length of the reciprocal vector. The two clamps keep
        // rounding from giving a negative root argument or a sine above 1; beyond the limiting
        // sphere theta stays at pi / 2.
        auto theta = [&](std::size_t q) {
            return std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(std::max(0.0, hk + node[q] * node[q] * s.c0))));
        };
        double m = 0.0;
        for (std::size_t j = 0; j < 8; ++j)
            m += glq16_w[j] * (I[j] * theta(j) + I[15 - j] * theta(15 - j));
        *theta_moment += c1 * m;
    }
    return c1 * sum;
}

// Adaptive bisection with an explicit stack. Each interval's one-piece estimate is compared with
// the sum of its two halves: if they agree the sum is added to the total, otherwise the right half
// is pushed and the left half becomes the current interval. The intervals are therefore finished
// from a to b.
double aglq16_rule(Engine_State& s, int h, int k, double a, double b, bool& ok, double* theta_moment) {
    constexpr double eps = 5.0e-4;
    constexpr int max_triples = 66;
    // A right half still to be done: it spans mid to upper, and right is its estimate from the
    // 16-point rule. right_moment is read just when refinement is cut short; otherwise the moment
    // comes from the finer halves.
    struct Triple {
        double upper, mid, right, right_moment;
    };
    std::array<Triple, max_triples> stack{};
    int depth = 0;
    double lo = a, hi = b, total = 0.0, mid = 0.0, moment = 0.0;
    bool overflow_written = false;
    auto fail = [&](double l1, double l2) {
        say(s, " GLQ16 returned an error to AGLQ16.");
        say_format(s, "(3x,a,i3,a,i3,a,g12.5,a,g12.5)", {"at: h = ", h, " k = ", k, " l1 = ", l1, " l2 = ", l2});
        ok = false;
        return 0.0;
    };
    // This estimate serves for comparison and does not enter the total, so no theta moment is
    // asked for.
    double whole = glq16_rule(s, h, k, a, b, ok, nullptr);
    if (!ok) return fail(a, b);
    // the depth bound alone would allow 2^66 intervals: past max_intervals the estimates stand as in an
    // overflow of the stack
    constexpr long max_intervals = 1000000;
    for (long intervals = 0;; ++intervals) {
        mid = (lo + hi) / 2.0;
        double m1 = 0.0, m2 = 0.0;
        // The moments go to local variables first, because a rejected interval must not contribute
        // to the result.
        const double s1 = glq16_rule(s, h, k, lo, mid, ok, theta_moment ? &m1 : nullptr);
        if (!ok) return fail(lo, mid);
        const double s2 = glq16_rule(s, h, k, mid, hi, ok, theta_moment ? &m2 : nullptr);
        if (!ok) return fail(lo, mid);
        const double sum = s1 + s2;
        // The tolerance is absolute up to |sum| = 1 and relative above it: 5.0e-4 for a sum of
        // 0.3, but 0.1 for a sum of 200. It applies to each interval, not to the whole integral.
        const bool accept = std::abs(sum - whole) <= std::max(eps, eps * std::abs(sum));
        if (!accept && (depth == max_triples || intervals == max_intervals)) {
            // Keep what is known: the total so far, this interval's two-half estimate and the estimates
            // of the pending right halves, refined no further (a noisy integrand would otherwise
            // revisit all 2^66 leaves).
            if (!overflow_written)
                say(s, depth == max_triples ? " Stack overflow in AGLQ16." : " Interval limit reached in AGLQ16.");
            overflow_written = true;
            total += sum;
            moment += m1 + m2;
            while (depth > 0) {
                const Triple& t = stack[static_cast<std::size_t>(--depth)];
                total += t.right;
                moment += t.right_moment;
            }
            break;
        }
        if (!accept) {
            // The half's own estimate becomes the whole for the next comparison, which saves an
            // evaluation. For [0, 1] this pushes {1, 0.5, s2, m2} and goes on with [0, 0.5]; the
            // pop below later restores [0.5, 1] with whole = s2. There is room, since a full stack
            // has left the loop above.
            stack[static_cast<std::size_t>(depth++)] = {hi, mid, s2, m2};
            hi = mid;
            whole = s1;
            continue;
        }
        total += sum;
        moment += m1 + m2;
        if (depth == 0) break;
        const Triple t = stack[static_cast<std::size_t>(--depth)];
        lo = t.mid;
        hi = t.upper;
        whole = t.right;
    }
    // Running into a limit also ends here with ok = true, so the message is the caller's only sign
    // of an unrefined result.
    ok = true;
    if (theta_moment) *theta_moment += moment;
    return total;
}
} // namespace

double GLQ16(Engine_State& s, int h, int k, double a, double b, bool& ok) { return glq16_rule(s, h, k, a, b, ok, nullptr); }
// theta_moment is added to, not set, so the caller gives it its starting value and can sum over
// several intervals. A failure leaves it unchanged.
double GLQ16_Theta_Moment(Engine_State& s, int h, int k, double a, double b, bool& ok, double& theta_moment) {
    return glq16_rule(s, h, k, a, b, ok, &theta_moment);
}
double AGLQ16(Engine_State& s, int h, int k, double a, double b, bool& ok) { return aglq16_rule(s, h, k, a, b, ok, nullptr); }
// As with GLQ16_Theta_Moment, the moment is added to the caller's value, and only once the whole
// interval has succeeded.
double AGLQ16_Theta_Moment(Engine_State& s, int h, int k, double a, double b, bool& ok, double& theta_moment) {
    return aglq16_rule(s, h, k, a, b, ok, &theta_moment);
}

} // namespace stacking
