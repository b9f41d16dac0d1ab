// Factorials, common multiples and divisors, and the common-factor tests on integer vectors
// (lattice directions, index triples) with the table of the first 1000 primes.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <span>

namespace TSML_Maths {

namespace detail {
constexpr std::array<int, 1000> first_primes() {
    std::array<int, 1000> p{};
    int count = 0;
    for (int c = 2; count < 1000; ++c) {
        bool prime = true;
        for (int k = 0; k < count && p[k] * p[k] <= c; ++k)
            if (c % p[k] == 0) {
                prime = false;
                break;
            }
        if (prime) p[count++] = c;
    }
    return p;
}
} // namespace detail

// Prime_Table[0] = 2 ... Prime_Table[999] = 7919.
inline constexpr std::array<int, 1000> Prime_Table = detail::first_primes();

int Factorial_Int(int n);    // 0 above 12
float Factorial_Sp(int n);   // infinity beyond 34!
double Factorial_Dp(int n);  // infinity beyond 170!

int Greatest_Common_Divisor(int a, int b); // non-negative; gcd(0, 0) = 0
int Least_Common_Multiple(int a, int b);   // the larger argument when the smaller is below 2

bool Is_Coprime_Vector(std::span<const int> v, std::optional<int> nmax = std::nullopt);
// vr = v divided by the greatest common divisor of its components; factor receives that divisor.
void Reduce_Coprime(std::span<const int> v, std::span<int> vr, int* factor = nullptr);

} // namespace TSML_Maths
