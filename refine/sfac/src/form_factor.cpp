// Form-factor interpolation and the analytic record. The table scan is linear and allocation-free: it
// runs once per atom and reflection in every kernel, over at most 59 intervals.
#include "refine/sfac/form_factor.hpp"

namespace refine {

void Interpol_Form_Factor(std::span<const float> X, std::span<const float> Y, int n, float x, float& y) {
    n = std::min<int>({n, int(X.size()), int(Y.size())});
    if (n < 1) return;
    if (x <= X[0]) {
        y = Y[0];
        return;
    }
    if (x >= X[n - 1]) {
        y = Y[n - 1];
        return;
    }
    // The first interval that holds x: equal abscissae make an empty interval, passed over.
    for (int k = 0; k + 1 < n; ++k) {
        if (X[k] <= x && x < X[k + 1]) {
            y = Y[k] + (x - X[k]) * (Y[k + 1] - Y[k]) / (X[k + 1] - X[k]);
            return;
        }
    }
}

float Analytic_Form_Factor(std::span<const float> r, float fprime, float s2, int jtyp) {
    if (r.size() < 9) return fprime;
    float f = fprime + r[8] + r[0] * std::exp(-r[1] * s2) + r[2] * std::exp(-r[3] * s2) + r[4] * std::exp(-r[5] * s2) +
              r[6] * std::exp(-r[7] * s2);
    if (std::abs(jtyp) == 4 && r.size() >= 11) f = 0.023934f * (r[10] - f) / s2;
    return f;
}

} // namespace refine
