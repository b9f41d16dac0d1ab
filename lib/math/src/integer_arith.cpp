// Integer arithmetic. The common-factor operations use Euclid's gcd, so vectors whose
// components exceed the prime table are judged and reduced correctly too.
#include "math/integer_arith.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace TSML_Maths {

namespace {
std::int64_t gcd64(std::int64_t a, std::int64_t b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const std::int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}
std::int64_t gcd_of(std::span<const int> v) {
    std::int64_t g = 0;
    for (int x : v) g = gcd64(g, x);
    return g;
}
std::int64_t max_abs(std::span<const int> v) {
    std::int64_t m = 0;
    for (int x : v) m = std::max<std::int64_t>(m, std::llabs(std::int64_t(x)));
    return m;
}
} // namespace

int Factorial_Int(int n) {
    if (n > 12) return 0;
    int f = 1;
    for (int k = 2; k <= n; ++k) f *= k;
    return f;
}

float Factorial_Sp(int n) {
    float f = 1.0f;
    for (int k = 2; k <= n; ++k) f *= float(k);
    return f;
}

double Factorial_Dp(int n) {
    double f = 1.0;
    for (int k = 2; k <= n; ++k) f *= double(k);
    return f;
}

int Greatest_Common_Divisor(int a, int b) {
    const std::int64_t g = gcd64(a, b);
    return g > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(g); // only gcd(INT_MIN, INT_MIN or 0)
}

int Least_Common_Multiple(int a, int b) {
    const int hi = std::max(a, b), lo = std::min(a, b);
    if (lo < 2) return hi;
    const std::int64_t l = std::int64_t(hi) / gcd64(hi, lo) * lo;
    return l > std::numeric_limits<int>::max() ? 0 : int(l); // 0: does not fit 32 bits
}

bool Is_Coprime_Vector(std::span<const int> v, std::optional<int> nmax) {
    const std::int64_t mx = max_abs(v);
    if (mx == 1) return true;
    if (mx == 0) return false; // also the empty vector
    const std::int64_t g = gcd_of(v);
    if (nmax && *nmax <= Prime_Table.back()) {
        // Only the primes up to the first prime >= nmax are tried.
        for (int p : Prime_Table) {
            if (g % p == 0) return false;
            if (p >= *nmax) break;
        }
        return true;
    }
    return g == 1;
}

void Reduce_Coprime(std::span<const int> v, std::span<int> vr, int* factor) {
    const std::size_t n = std::min(v.size(), vr.size());
    std::copy_n(v.begin(), n, vr.begin());
    if (factor) *factor = 1;
    if (max_abs(v) < 2) return;
    std::int64_t g = gcd_of(v);
    if (g > std::numeric_limits<int>::max()) g /= 2; // components all INT_MIN or 0
    if (g <= 1) return;
    for (std::size_t i = 0; i < n; ++i) vr[i] = int(std::int64_t(v[i]) / g);
    if (factor) *factor = int(g);
}

} // namespace TSML_Maths
