// Gauss-Legendre nodes: Newton's iteration on the three-term recurrence of P_n, the derivative
// taken again at the converged node for the weight.
#include "math/gauss_legendre.hpp"

#include <cmath>
#include <numbers>

namespace TSML_Maths {

namespace {

// P_n(x) and P_n'(x) by the recurrence (|x| < 1).
void legendre_and_slope(int n, double x, double& p, double& dp) {
    double p0 = 1.0, p1 = x;
    for (int j = 2; j <= n; ++j) {
        const double p2 = ((2.0 * j - 1.0) * x * p1 - (j - 1.0) * p0) / j;
        p0 = p1;
        p1 = p2;
    }
    p = p1;
    dp = n * (x * p1 - p0) / (x * x - 1.0);
}

} // namespace

Gauss_Legendre_Node Gauss_Legendre_Point(int n, int i) {
    double x = std::cos(std::numbers::pi * (i - 0.25) / (n + 0.5));
    double p = 0.0, dp = 1.0;
    for (int iter = 0; iter < 100; ++iter) {
        legendre_and_slope(n, x, p, dp);
        const double dx = p / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-16) break;
    }
    legendre_and_slope(n, x, p, dp);
    return {x, 2.0 / ((1.0 - x * x) * dp * dp)};
}

std::vector<Gauss_Legendre_Node> Gauss_Legendre_Rule(int n) {
    std::vector<Gauss_Legendre_Node> rule;
    if (n < 1) return rule;
    rule.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) rule.push_back(Gauss_Legendre_Point(n, i));
    return rule;
}

} // namespace TSML_Maths
