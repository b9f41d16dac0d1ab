// Tolerance tests: absolute comparisons with the tolerance given or the thread's Global_Tolerance,
// "fails only when greater", so a NaN magnitude passes. Reals in single precision; complex moduli
// in double.
#include "math/tolerance.hpp"

#include <algorithm>
#include <cmath>

#include "math/checked.hpp"

namespace TSML_Maths {

namespace {

// Answers whether numbers, vectors and matrices are zero, whole, equal or proportional within a
// tolerance. Overloads without a tolerance pass on the Global_Tolerance in force at the moment of
// the call, so changing it affects later calls alone. Vector and matrix tests cut their count to
// the elements present and stop at the first component that differs. The collinearity tests find
// the leading component of each vector, form one ratio from it and check every component against
// that ratio.
int clamp_count(int n, std::size_t a, std::size_t b) {
    // A negative count is handled before the unsigned comparison, where it would look huge. With n
    // = 5 and sizes 4 and 3 the result is 3.
    const std::size_t m = std::min(a, b);
    if (n < 0) return 0;
    return std::size_t(n) > m ? int(m) : n;
}

double modulus(std::complex<float> z) {
    // Widened to double, because the square of a large float would overflow in single precision.
    const double re = z.real(), im = z.imag();
    return std::sqrt(re * re + im * im);
}

bool greater_than(float magnitude, float tol) { return magnitude > tol; }
bool greater_than(double magnitude, float tol) { return magnitude > double(tol); }

// Single-precision complex product, component by component.
std::complex<float> times(std::complex<float> a, std::complex<float> b) {
    const float re = a.real() * b.real() - a.imag() * b.imag();
    const float im = a.real() * b.imag() + a.imag() * b.real();
    return {re, im};
}

} // namespace

void Set_Tolerance(float value) { Global_Tolerance = value; }
void Set_Default_Tolerance() { Global_Tolerance = 1.0E-5f; }

bool Is_Negligible(float x) { return Is_Negligible(x, Global_Tolerance); }
bool Is_Negligible(float x, float tol) { return !greater_than(std::fabs(x), tol); }
bool Is_Negligible(std::complex<float> x) { return Is_Negligible(x, Global_Tolerance); }
bool Is_Negligible(std::complex<float> x, float tol) { return !greater_than(modulus(x), tol); }

bool Is_Integral(float x) { return Is_Integral(x, Global_Tolerance); }
bool Is_Integral(float x, float tol) {
    int m = 0;
    if (!Tessera::nint32_checked(double(x), m)) return false; // NaN, infinite, outside 32 bits
    // For 2.75 the nearest integer is 3 and the distance 0.25, which passes with a tolerance of
    // 0.3 and fails with 0.2.
    return !greater_than(std::fabs(float(m) - x), tol);
}

bool Is_Integral(std::span<const float> x) { return Is_Integral(x, Global_Tolerance); }
bool Is_Integral(std::span<const float> x, float tol) {
    // An empty span counts as integral, as does a matrix without elements.
    return std::all_of(x.begin(), x.end(), [tol](float v) { return Is_Integral(v, tol); });
}

bool Is_Integral(Tessera::MatrixView<const float> x) { return Is_Integral(x, Global_Tolerance); }
bool Is_Integral(Tessera::MatrixView<const float> x, float tol) {
    for (int i = 0; i < x.rows; ++i)
        for (int j = 0; j < x.cols; ++j)
            if (!Is_Integral(x(i, j), tol)) return false;
    return true;
}

bool Equal_Vector(std::span<const int> a, std::span<const int> b, int n) {
    // A count of zero or less compares nothing and gives true.
    n = clamp_count(n, a.size(), b.size());
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool Equal_Vector(std::span<const float> a, std::span<const float> b, int n) {
    return Equal_Vector(a, b, n, Global_Tolerance);
}
bool Equal_Vector(std::span<const float> a, std::span<const float> b, int n, float tol) {
    n = clamp_count(n, a.size(), b.size());
    // The tolerance applies to each component separately, not to the length of the difference, so
    // many small deviations do not add up.
    for (int i = 0; i < n; ++i)
        if (greater_than(std::fabs(a[i] - b[i]), tol)) return false;
    return true;
}

namespace {
// Compares the leading n by n blocks of both matrices; differ decides when two elements count as
// different, which lets the exact integer test and the tolerant real test share the loop.
template <class T, class Differ>
bool equal_block(Tessera::MatrixView<const T> a, Tessera::MatrixView<const T> b, int n, Differ differ) {
    if (n < 1) return true;
    // The block shrinks to the smallest dimension of either matrix: n = 3 with a 3 by 3 and a 2 by
    // 4 matrix compares 2 by 2 elements.
    n = std::min({n, a.rows, a.cols, b.rows, b.cols});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (differ(a(i, j), b(i, j))) return false;
    return true;
}
} // namespace

bool Equal_Matrix(Tessera::MatrixView<const int> a, Tessera::MatrixView<const int> b, int n) {
    return equal_block(a, b, n, [](int x, int y) { return x != y; });
}

bool Equal_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<const float> b, int n) {
    return Equal_Matrix(a, b, n, Global_Tolerance);
}
bool Equal_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<const float> b, int n, float tol) {
    return equal_block(a, b, n, [tol](float x, float y) { return greater_than(std::fabs(x - y), tol); });
}

bool Is_Collinear(std::span<const int> a, std::span<const int> b, int n) {
    return Is_Collinear(a, b, n, Global_Tolerance);
}
bool Is_Collinear(std::span<const int> a, std::span<const int> b, int n, float tol) {
    // Without components asked for the answer is false, unlike in Equal_Vector.
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    for (int i = 0; i < n && ka < 0; ++i)
        if (a[i] != 0) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (b[i] != 0) kb = i;
    // If a is a non-zero multiple of b, their first non-zero components share a position. (0, 3)
    // and (1, 2) fail here with indices 1 and 0.
    if (ka != kb) return false;
    if (ka < 0) return true; // both without a non-zero component
    // The divisor is non-zero by the search above. For (2, 4) and (1, 2) r is 2, and every
    // residual is zero.
    const float r = float(a[ka]) / float(b[ka]);
    for (int i = 0; i < n; ++i)
        if (greater_than(std::fabs(float(a[i]) - r * float(b[i])), tol)) return false;
    return true;
}

bool Is_Collinear(std::span<const float> a, std::span<const float> b, int n) {
    return Is_Collinear(a, b, n, Global_Tolerance);
}
bool Is_Collinear(std::span<const float> a, std::span<const float> b, int n, float tol) {
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    // Components within the tolerance count as zero, which also keeps tiny values from becoming
    // the divisor of the ratio.
    for (int i = 0; i < n && ka < 0; ++i)
        if (greater_than(std::fabs(a[i]), tol)) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (greater_than(std::fabs(b[i]), tol)) kb = i;
    // Two vectors without a component above the tolerance are not collinear here, whereas two zero
    // integer vectors are.
    if (ka != kb || ka < 0) return false;
    const float r = a[ka] / b[ka];
    for (int i = 0; i < n; ++i)
        if (greater_than(std::fabs(a[i] - r * b[i]), tol)) return false;
    return true;
}

bool Is_Collinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n) {
    return Is_Collinear(a, b, n, Global_Tolerance);
}
bool Is_Collinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n, float tol) {
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    for (int i = 0; i < n && ka < 0; ++i)
        if (greater_than(modulus(a[i]), tol)) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (greater_than(modulus(b[i]), tol)) kb = i;
    if (ka != kb || ka < 0) return false;
    // Complex quotient of the leading components, formed in double and then rounded to single. For
    // a = i and b = 1 + i, den is 2 and r is 0.5 + 0.5i.
    const double p = a[ka].real(), q = a[ka].imag(), s = b[ka].real(), t = b[ka].imag();
    const double den = s * s + t * t;
    const std::complex<float> r(float((p * s + q * t) / den), float((q * s - p * t) / den));
    for (int i = 0; i < n; ++i) {
        const std::complex<float> rb = times(r, b[i]);
        const std::complex<float> d(a[i].real() - rb.real(), a[i].imag() - rb.imag());
        // The factor r is complex, so vectors that differ by a common phase are collinear too; the
        // modulus of each residual is tested, not its two parts separately.
        if (greater_than(modulus(d), tol)) return false;
    }
    return true;
}

} // namespace TSML_Maths
