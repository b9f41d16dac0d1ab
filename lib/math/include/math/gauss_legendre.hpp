// Gauss-Legendre quadrature on [-1, 1]: the nodes (zeros of P_n by Newton's method from the
// Chebyshev-like first guess) and their weights, in double precision. The profile and harmonic
// integrals of the library build their tables from these.
// Error state: nothing here touches an error state.
#pragma once

#include <vector>

namespace TSML_Maths {

struct Gauss_Legendre_Node {
    double x = 0; // abscissa in (-1, 1)
    double w = 0; // weight; the n weights of a rule sum to 2
};

// Node i (1..n) of the n-point rule; i = 1 is the largest abscissa, i = n the smallest.
Gauss_Legendre_Node Gauss_Legendre_Point(int n, int i);

// The n nodes of the rule in the order of Gauss_Legendre_Point (empty for n < 1).
std::vector<Gauss_Legendre_Node> Gauss_Legendre_Rule(int n);

} // namespace TSML_Maths
