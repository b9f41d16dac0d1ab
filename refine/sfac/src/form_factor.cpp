// Form-factor interpolation and the analytic record. The table scan is linear and allocation-free: it
// runs once per atom and reflection in every kernel, over at most 59 intervals.
#include "refine/sfac/form_factor.hpp"

#include <cstdlib>

#include "refine/state/global_slots.hpp"
#include "tables/anomalous_energy.hpp"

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

void Energy_Dispersive_Anomalous(const Pattern_Store& s, int p, int n, float s2, float& fp, float& fpp) {
    const int job = s.Job(p);
    if (s.Uni(p) != 2 || (job != 0 && job != 2) || n <= std::abs(int(s.Nsc(p)))) return;
    const int z = s.Scat_Coef.extent(1) >= 11 ? int(s.Scat_Coef(11, n, p)) : 0;
    if (z < 1) return; // an object without an X-ray record
    const float q = 2.0f * std::sqrt(s2);
    const float kev = (s.Glb_Par(Glb::Dtt1, p) + s.Dtt1_i(p)) * q + (s.Glb_Par(Glb::Dtt2, p) + s.Dtt2_i(p)) * q * q;
    const auto v = TSML_Element_Tables::Anomalous_At_Energy(z, kev);
    fp = v.Fp;
    fpp = v.Fpp;
}

} // namespace refine
