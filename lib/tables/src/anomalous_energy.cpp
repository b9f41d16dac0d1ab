#include "tables/anomalous_energy.hpp"

#include <cmath>
#include <cstddef>

#include <xraylib.h>

#include "tables/anomalous_table.hpp"

namespace TSML_Element_Tables {

Anomalous_Pair Anomalous_At_Energy(int z, double kev) {
    if (z < 1 || !(kev > 0.0) || !std::isfinite(kev)) return {};
    xrl_error* e1 = nullptr;
    xrl_error* e2 = nullptr;
    const double fi = Fi(z, kev, &e1);
    // xraylib writes f = f0 + Fi - i Fii.
    const double fii = Fii(z, kev, &e2);
    const bool ok = e1 == nullptr && e2 == nullptr && std::isfinite(fi) && std::isfinite(fii);
    if (e1) xrl_error_free(e1);
    if (e2) xrl_error_free(e2);
    if (!ok) return {};
    return {float(fi), float(-fii), true};
}

Absorption_Edge Nearest_Edge(int z, double kev) {
    static constexpr const char* Shells[] = {"K", "L1", "L2", "L3"};
    Absorption_Edge best;
    if (z < 1) return best;
    for (int shell = K_SHELL; shell <= L3_SHELL; ++shell) {
        xrl_error* e = nullptr;
        const double edge = EdgeEnergy(z, shell, &e);
        if (e) {
            xrl_error_free(e);
            continue;
        }
        if (!(edge > 0.0)) continue;
        if (!best.Ok || std::fabs(edge - kev) < std::fabs(best.Kev - kev)) best = {Shells[shell], edge, true};
    }
    return best;
}

int Anode_Line_Column(double wavelength) {
    for (std::size_t i = 0; i < 5; ++i) {
        const double line = Xray_Anode_Table[i].K_Alpha[0];
        if (std::fabs(wavelength - line) <= 0.005 * line) return int(i) + 1;
    }
    return 0;
}

} // namespace TSML_Element_Tables
