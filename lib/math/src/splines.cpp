// Cubic splines by tridiagonal elimination, bisection evaluation, knot derivatives and smoothing.
// Fewer than two knots (or six smoothing values) are answered without reading outside the arrays:
// one knot is a constant, and a short array is left as it is.
#include "math/splines.hpp"

#include <algorithm>
#include <vector>

namespace TSML_Maths {

namespace {

// Fits and evaluates cubic splines and smooths tabulated values. Both setup functions cut the knot
// count to the shortest span, choose the end terms and share one elimination that fills y2 with
// the second derivatives at the knots. Evaluation and differentiation then need that y2 together
// with the same x, y and n. Knots must rise strictly, since their differences are divisors and the
// interval search relies on their order. Smoothing stands apart and works by array position,
// without x.
template <class... S> int usable(int n, const S&... spans) {
    // A negative n becomes 0 before the cast, which would otherwise turn it into a huge count.
    // With n = 10 and spans of 8 and 6 elements the result is 6.
    std::size_t m = n > 0 ? static_cast<std::size_t>(n) : 0;
    ((m = std::min(m, spans.size())), ...);
    return static_cast<int>(m);
}

// Elimination shared by both setups; the end terms are passed in. Arrays are used 0-based here.
void setup(std::span<const float> x, std::span<const float> y, int n, float y2_first, float u_first, float qn,
           float un, std::span<float> y2) {
    // During the forward sweep u holds the reduced right-hand side and y2 the reduced upper
    // diagonal; y2 becomes the second derivatives in the last loop. At least two knots are
    // required, because u[n - 2] is read.
    std::vector<float> u(n);
    y2[0] = y2_first;
    u[0] = u_first;
    for (int i = 1; i < n - 1; ++i) {
        const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const float p = sig * y2[i - 1] + 2.0f;
        y2[i] = (sig - 1.0f) / p;
        u[i] = (6.0f * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                    (x[i + 1] - x[i - 1]) -
                sig * u[i - 1]) /
               p;
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0f);
    // Runs downwards because row k needs the finished value of row k + 1.
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

float value(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float xv) {
    if (n <= 0) return 0.0f;
    if (n == 1) return y[0];
    int klo = 1, khi = n;
    // klo and khi are 1-based and end up adjacent. For x = 0, 1, 3, 6 and xv = 2 they go from 1, 4
    // to 2, 4 to 2, 3. An xv outside the knots ends in the first or last interval, whose cubic is
    // extended.
    while (khi - klo > 1) {
        const int k = (khi + klo) / 2;
        if (x[k - 1] > xv)
            khi = k;
        else
            klo = k;
    }
    const float h = x[khi - 1] - x[klo - 1];
    // a and b add up to 1. At a knot one is 1 and the other 0, so the cubic terms vanish and the
    // curve passes through y.
    const float a = (x[khi - 1] - xv) / h;
    const float b = (xv - x[klo - 1]) / h;
    return a * y[klo - 1] + b * y[khi - 1] +
           ((a * a * a - a) * y2[klo - 1] + (b * b * b - b) * y2[khi - 1]) * (h * h) / 6.0f;
}

// Reads c and writes t, which must be separate. Each divisor is the sum of the weights used (32
// inside, then 31, 26 and 16 towards the ends), so a constant array keeps its value up to
// rounding. The value at i itself has no weight. Needs n >= 6; at 6 the middle loop is empty.
void smooth_pass(std::span<const float> c, int n, std::span<float> t) {
    t[0] = (10.0f * c[1] + 5.0f * c[2] + c[3]) * 0.0625f;
    t[1] = (10.0f * (c[0] + c[2]) + 5.0f * c[3] + c[4]) / 26.0f;
    t[2] = (10.0f * (c[1] + c[3]) + 5.0f * (c[0] + c[4]) + c[5]) / 31.0f;
    for (int i = 3; i <= n - 4; ++i)
        t[i] = (10.0f * (c[i - 1] + c[i + 1]) + 5.0f * (c[i - 2] + c[i + 2]) + c[i - 3] + c[i + 3]) * 0.03125f;
    t[n - 3] = (10.0f * (c[n - 2] + c[n - 4]) + 5.0f * (c[n - 1] + c[n - 5]) + c[n - 6]) / 31.0f;
    t[n - 2] = (10.0f * (c[n - 1] + c[n - 3]) + 5.0f * c[n - 4] + c[n - 5]) / 26.0f;
    t[n - 1] = (10.0f * c[n - 2] + 5.0f * c[n - 3] + c[n - 4]) * 0.0625f;
}

} // namespace

void Spline_Setup(std::span<const float> x, std::span<const float> y, int n, float slope_first, float slope_last,
                  std::span<float> y2) {
    n = usable(n, x, y, y2);
    if (n <= 0) return;
    if (n == 1) {
        y2[0] = 0.0f;
        return;
    }
    float y2_first = 0.0f, u_first = 0.0f, qn = 0.0f, un = 0.0f;
    // A slope above 1.0e30 asks for a zero second derivative at that end, which the zero end terms
    // give.
    if (!(slope_first > 1.0e30f)) {
        y2_first = -0.5f;
        u_first = (3.0f / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - slope_first);
    }
    if (!(slope_last > 1.0e30f)) {
        qn = 0.5f;
        un = (3.0f / (x[n - 1] - x[n - 2])) * (slope_last - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    setup(x, y, n, y2_first, u_first, qn, un, y2);
}

void Spline_Setup_Chord_Slopes(std::span<const float> x, std::span<const float> y, int n, std::span<float> y2) {
    n = usable(n, x, y, y2);
    if (n <= 0) return;
    if (n == 1) {
        y2[0] = 0.0f;
        return;
    }
    // With the end slopes equal to the end chords, the slope differences in u_first and un are
    // zero, while the factors -0.5 and 0.5 remain.
    setup(x, y, n, -0.5f, 0.0f, 0.5f, 0.0f, y2);
}

float Spline_Value(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float xv,
                   float& yv) {
    yv = value(x, y, y2, usable(n, x, y, y2), xv);
    return yv;
}

float Spline_Value(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float xv) {
    return value(x, y, y2, usable(n, x, y, y2), xv);
}

void Spline_Derivative(std::span<const float> x, std::span<const float> y, int n, std::span<const float> y2,
                       std::span<float> dydx) {
    n = usable(n, x, y, y2, dydx);
    if (n == 1) dydx[0] = 0.0f;
    if (n < 2) return;
    for (int i = 0; i < n; ++i) {
        // The difference is taken half an interval to each side of the knot. The last knot has no
        // interval after it and borrows the one before; at both ends one of the two points lies
        // outside the knots and is extrapolated.
        const float h = i < n - 1 ? x[i + 1] - x[i] : x[n - 1] - x[n - 2];
        const float lo = value(x, y, y2, n, x[i] - h / 2.0f);
        const float hi = value(x, y, y2, n, x[i] + h / 2.0f);
        dydx[i] = (hi - lo) / h;
    }
}

void Smooth_Array(std::span<float> y, int n, int passes) {
    n = usable(n, y);
    if (passes < 1 || n < 6) return;
    std::vector<float> t(n);
    for (int p = 0; p < passes; ++p) {
        // Every pass goes through t, because writing into y directly would feed smoothed
        // neighbours into later elements.
        smooth_pass(y, n, t);
        std::copy(t.begin(), t.end(), y.begin());
    }
}

void Smooth_Array(std::span<const float> y, int n, int passes, std::span<float> ys) {
    n = usable(n, y, ys);
    if (passes < 1) return;
    std::copy(y.begin(), y.begin() + n, ys.begin());
    // The copy is already made, so a short input arrives in ys unchanged, whereas passes < 1
    // leaves ys untouched.
    if (n < 6) return;
    std::vector<float> t(n);
    for (int p = 0; p < passes; ++p) {
        smooth_pass(ys, n, t);
        std::copy(t.begin(), t.end(), ys.begin());
    }
}

} // namespace TSML_Maths
