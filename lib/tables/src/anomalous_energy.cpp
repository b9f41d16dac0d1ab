/*
 * Answers from the built-in table where it can and from xraylib otherwise. A wavelength is first
 * matched against the anode lines; a hit for elements 1 to 98 is read from the table, and the rest
 * is converted to an energy and passed on. xraylib is reached only through pointers held in one
 * static object, so table hits work even where the library cannot be loaded.
 */
#include "tables/anomalous_energy.hpp"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <dlfcn.h>
#include <xraylib.h>

#include "tables/anomalous_table.hpp"

namespace TSML_Element_Tables {

namespace {

// The four functions of xraylib this module calls, from the library loaded at the first call (once,
// for all threads). A library that does not load stops the run that needs it, rather than giving 0.
struct Xraylib {
    decltype(&::Fi) fi = nullptr;
    decltype(&::Fii) fii = nullptr;
    decltype(&::EdgeEnergy) edge_energy = nullptr;
    decltype(&::xrl_error_free) error_free = nullptr;
    std::string problem;

    // Stores a failure in problem instead of throwing. A throwing constructor would leave the
    // static unset and repeat the load at the next call; this way xraylib() throws the same
    // message each time.
    Xraylib() {
        void* h = ::dlopen(TESSERA_XRL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = ::dlerror();
            problem = std::string("xraylib (" TESSERA_XRL_SONAME ") could not be loaded: ") + (e ? e : "no reason given");
            return;
        }
        fi = reinterpret_cast<decltype(fi)>(::dlsym(h, "Fi"));
        fii = reinterpret_cast<decltype(fii)>(::dlsym(h, "Fii"));
        edge_energy = reinterpret_cast<decltype(edge_energy)>(::dlsym(h, "EdgeEnergy"));
        error_free = reinterpret_cast<decltype(error_free)>(::dlsym(h, "xrl_error_free"));
        if (!fi || !fii || !edge_energy || !error_free)
            problem = "xraylib (" TESSERA_XRL_SONAME ") lacks one of Fi, Fii, EdgeEnergy, xrl_error_free";
    }
};

const Xraylib& xraylib() {
    static const Xraylib x;
    if (!x.problem.empty()) throw std::runtime_error(x.problem);
    return x;
}

} // namespace

Anomalous_Pair Anomalous_At_Energy(int z, double kev) {
    // Written as !(kev > 0.0) so that NaN is refused too; bad input returns before the library is
    // needed.
    if (z < 1 || !(kev > 0.0) || !std::isfinite(kev)) return {};
    const Xraylib& x = xraylib();
    xrl_error* e1 = nullptr;
    xrl_error* e2 = nullptr;
    const double fi = x.fi(z, kev, &e1);
    // xraylib writes f = f0 + Fi - i Fii.
    const double fii = x.fii(z, kev, &e2);
    // One failed part voids the pair, so a caller never gets f' without f''.
    const bool ok = e1 == nullptr && e2 == nullptr && std::isfinite(fi) && std::isfinite(fii);
    if (e1) x.error_free(e1);
    if (e2) x.error_free(e2);
    if (!ok) return {};
    return {float(fi), float(-fii), true};
}

Absorption_Edge Nearest_Edge(int z, double kev) {
    static constexpr const char* Shells[] = {"K", "L1", "L2", "L3"};
    Absorption_Edge best;
    if (z < 1) return best;
    const Xraylib& x = xraylib();
    for (int shell = K_SHELL; shell <= L3_SHELL; ++shell) {
        xrl_error* e = nullptr;
        const double edge = x.edge_energy(z, shell, &e);
        if (e) {
            x.error_free(e);
            continue;
        }
        if (!(edge > 0.0)) continue;
        // The strict comparison keeps the earlier shell on a tie.
        if (!best.Ok || std::fabs(edge - kev) < std::fabs(best.Kev - kev)) best = {Shells[shell], edge, true};
    }
    return best;
}

int Anode_Line_Column(double wavelength) {
    for (std::size_t i = 0; i < 5; ++i) {
        const double line = Xray_Anode_Table[i].K_Alpha[0];
        // For a line at 1.54 the window reaches 0.0077 to either side.
        if (std::fabs(wavelength - line) <= 0.005 * line) return int(i) + 1;
    }
    return 0;
}

Anomalous_Pair Anomalous_At_Wavelength(int z, double wavelength) {
    if (!(wavelength > 0.0) || !std::isfinite(wavelength)) return {};
    const int column = Anode_Line_Column(wavelength);
    const auto& rows = Anomalous_Table_Rows();
    // Row 99 is the all-zero scatterer, so z stops at 98; otherwise 99 would return zeros marked
    // Ok.
    if (column >= 1 && z >= 1 && z <= 98) {
        const auto& r = rows[std::size_t(z - 1)];
        return {r.Fp[std::size_t(column - 1)], r.Fpp[std::size_t(column - 1)], true};
    }
    // For example, 0.5 angstrom becomes about 24.797 keV.
    return Anomalous_At_Energy(z, Hc_Kev_Angstrom / wavelength);
}

} // namespace TSML_Element_Tables
