// First-order propagation with the full covariance.
#include "math/first_order.hpp"

#include <cmath>

namespace Tessera {

// The covariance of two linear forms is the double sum of dk * c * dl, with zero and non-finite
// entries left out. The sum of absolute products measures the scale for the sigma.
double First_Order_Covariance(const Linear_Terms& p, const Linear_Terms& q, const std::function<double(int, int)>& covariance,
                              double* size) {
    double v = 0.0, s = 0.0;
    for (const auto& [k, dk] : p.terms)
        for (const auto& [l, dl] : q.terms) {
            const double c = covariance(k, l);
            if (!std::isfinite(c) || c == 0.0) continue;
            v += dk * c * dl;
            s += std::fabs(dk * c * dl);
        }
    if (size) *size = s;
    return v;
}

double First_Order_Sigma(const Linear_Terms& p, const std::function<double(int, int)>& covariance) {
    double size = 0.0;
    const double v = First_Order_Covariance(p, p, covariance, &size);
    // A variance lost in cancellation counts as zero: 1e-10 against a size of 1 gives 0. The
    // negated test also catches NaN.
    if (!(v > 1.0e-9 * size)) return 0.0;
    return std::sqrt(v);
}

} // namespace Tessera
