// Tolerance tests: absolute comparisons with Global_Tolerance, "fails only when greater", so a
// NaN magnitude passes. Reals in single precision; complex moduli in double.
#include "math/tolerance.hpp"

#include <algorithm>
#include <cmath>

#include "math/checked.hpp"

namespace TSML_Maths {

namespace {

int clamp_count(int n, std::size_t a, std::size_t b) {
    const std::size_t m = std::min(a, b);
    if (n < 0) return 0;
    return std::size_t(n) > m ? int(m) : n;
}

double modulus(std::complex<float> z) {
    const double re = z.real(), im = z.imag();
    return std::sqrt(re * re + im * im);
}

bool greater_than_tolerance(float magnitude) { return magnitude > Global_Tolerance; }
bool greater_than_tolerance(double magnitude) { return magnitude > double(Global_Tolerance); }

// Single-precision complex product, component by component.
std::complex<float> times(std::complex<float> a, std::complex<float> b) {
    const float re = a.real() * b.real() - a.imag() * b.imag();
    const float im = a.real() * b.imag() + a.imag() * b.real();
    return {re, im};
}

} // namespace

void Set_Tolerance(float value) { Global_Tolerance = value; }
void Set_Default_Tolerance() { Global_Tolerance = 1.0E-5f; }

bool Is_Negligible(float x) { return !greater_than_tolerance(std::fabs(x)); }
bool Is_Negligible(std::complex<float> x) { return !greater_than_tolerance(modulus(x)); }

bool Is_Integral(float x) {
    int m = 0;
    if (!Tessera::nint32_checked(double(x), m)) return false; // NaN, infinite, outside 32 bits
    return !greater_than_tolerance(std::fabs(float(m) - x));
}

bool Is_Integral(std::span<const float> x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return Is_Integral(v); });
}

bool Is_Integral(Tessera::MatrixView<const float> x) {
    for (int i = 0; i < x.rows; ++i)
        for (int j = 0; j < x.cols; ++j)
            if (!Is_Integral(x(i, j))) return false;
    return true;
}

bool Equal_Vector(std::span<const int> a, std::span<const int> b, int n) {
    n = clamp_count(n, a.size(), b.size());
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool Equal_Vector(std::span<const float> a, std::span<const float> b, int n) {
    n = clamp_count(n, a.size(), b.size());
    for (int i = 0; i < n; ++i)
        if (greater_than_tolerance(std::fabs(a[i] - b[i]))) return false;
    return true;
}

namespace {
template <class T, class Differ>
bool equal_block(Tessera::MatrixView<const T> a, Tessera::MatrixView<const T> b, int n, Differ differ) {
    if (n < 1) return true;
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
    return equal_block(a, b, n, [](float x, float y) { return greater_than_tolerance(std::fabs(x - y)); });
}

bool Is_Collinear(std::span<const int> a, std::span<const int> b, int n) {
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    for (int i = 0; i < n && ka < 0; ++i)
        if (a[i] != 0) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (b[i] != 0) kb = i;
    if (ka != kb) return false;
    if (ka < 0) return true; // both without a non-zero component
    const float r = float(a[ka]) / float(b[ka]);
    for (int i = 0; i < n; ++i)
        if (greater_than_tolerance(std::fabs(float(a[i]) - r * float(b[i])))) return false;
    return true;
}

bool Is_Collinear(std::span<const float> a, std::span<const float> b, int n) {
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    for (int i = 0; i < n && ka < 0; ++i)
        if (greater_than_tolerance(std::fabs(a[i]))) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (greater_than_tolerance(std::fabs(b[i]))) kb = i;
    if (ka != kb || ka < 0) return false;
    const float r = a[ka] / b[ka];
    for (int i = 0; i < n; ++i)
        if (greater_than_tolerance(std::fabs(a[i] - r * b[i]))) return false;
    return true;
}

bool Is_Collinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n) {
    if (n < 1) return false;
    n = clamp_count(n, a.size(), b.size());
    int ka = -1, kb = -1;
    for (int i = 0; i < n && ka < 0; ++i)
        if (greater_than_tolerance(modulus(a[i]))) ka = i;
    for (int i = 0; i < n && kb < 0; ++i)
        if (greater_than_tolerance(modulus(b[i]))) kb = i;
    if (ka != kb || ka < 0) return false;
    const double p = a[ka].real(), q = a[ka].imag(), s = b[ka].real(), t = b[ka].imag();
    const double den = s * s + t * t;
    const std::complex<float> r(float((p * s + q * t) / den), float((q * s - p * t) / den));
    for (int i = 0; i < n; ++i) {
        const std::complex<float> rb = times(r, b[i]);
        const std::complex<float> d(a[i].real() - rb.real(), a[i].imag() - rb.imag());
        if (greater_than_tolerance(modulus(d))) return false;
    }
    return true;
}

} // namespace TSML_Maths
