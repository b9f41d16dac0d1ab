// The powder spectrum: rows (h, k) inside the wedge, each integrated along l >= 0 step by step in
// theta, with the angle factor, the wedge multiplicity and the edge weight; then trim and broadening.
#include "stacking/engine/powder_pattern.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "stacking/engine/broadening.hpp"
#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/powder_utilities.hpp"
#include "stacking/engine/rod_routines.hpp"

namespace stacking {

bool GETSPC(Engine_State& s, Quadrature FN) {
    const double theta_min = s.th2_min / 2.0, theta_max = s.th2_max / 2.0;
    if (!(s.d_theta > 0.0) || !(theta_max > theta_min) || !(s.lambda1 > 0.0)) {
        say(s, " Illegal 2theta range in GETSPC.");
        return false;
    }
    int n = static_cast<int>((theta_max - theta_min) / s.d_theta + 1.0);
    if ((theta_max - theta_min) / s.d_theta + 1.0 > max_points) {
        s.d_theta = (theta_max - theta_min) / 200000.0;
        n = static_cast<int>((theta_max - theta_min) / s.d_theta + 1.0);
        say(s, format_line("(1x,a,g12.5)", {" d_theta is too small and has been adjusted to ", 2.0 * s.d_theta * s.rad2deg}));
    }
    n = std::min(n, max_points);
    std::fill(s.raw_spectrum.begin(), s.raw_spectrum.end(), 0.0);
    bool ok = true;
    L_STEP(s, ok);
    if (!ok) return false;
    const double Q2max = std::pow(2.0 * std::sin(theta_max) / s.lambda1, 2);
    const double Q2min = std::pow(2.0 * std::sin(theta_min) / s.lambda1, 2);
    const double D = 4.0 * s.a0 * s.b0 - s.d0 * s.d0;
    if (D <= 0.0) {
        say(s, " Illegal cell parameters in GETSPC.");
        say(s, format_line("(a,g12.5)", {" 4*a0*b0-d0*d0 = ", D}));
        return false;
    }
    const double X = 2.0 * std::sqrt(Q2max / D);
    // Rows the calculation can count (a wavelength or a cell far out of the physical range has more).
    if (!(X * std::sqrt(s.b0) < 1.0e5 && X * std::sqrt(s.a0) < 1.0e5)) {
        say(s, " The powder range holds too many reciprocal rows in GETSPC: check the wavelength and the cell.");
        return false;
    }
    const int h_max = static_cast<int>(X * std::sqrt(s.b0)), k_max = static_cast<int>(X * std::sqrt(s.a0));
    s.bragg_hkl.clear();
    s.bragg_pos.clear();
    s.n_bragg = 0;
    s.bragg_hkl.reserve(static_cast<std::size_t>(std::min(80LL * (2 * h_max + 1) * (2 * k_max + 1), 1000000LL)));
    auto l_of = [&](double theta, double S) {
        const double q = 2.0 * std::sin(theta) / s.lambda1;
        return std::sqrt(std::max(0.0, (q * q - S) / s.c0));
    };
    const double rs = std::sqrt(s.a0 * s.b0 - s.d0 * s.d0 / 4.0);
    // Each bin's integral with its first moment in theta, to place it.
    auto integrate = [&](int h, int k, double lo, double up, bool& qok, double& moment) {
        return s.l_periodic || FN != GLQ16 ? AGLQ16_Theta_Moment(s, h, k, lo, up, qok, moment)
                                           : GLQ16_Theta_Moment(s, h, k, lo, up, qok, moment);
    };
    constexpr double tol = 0.001;
    // Long patterns (narrow layers, fine steps) say how far they are, every few seconds.
    const auto started = std::chrono::steady_clock::now();
    auto shown = started;
    const long long rods = (2LL * h_max + 1) * (2LL * k_max + 1);
    long long rod = 0;
    auto progress = [&](int h, int k, double th) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown < std::chrono::seconds(5)) return;
        shown = now;
        say(s, " => Powder pattern: rod " + std::to_string(rod) + " of " + std::to_string(rods) + " (h k " +
                   std::to_string(h) + " " + std::to_string(k) + ", 2theta " + std::to_string(int(2.0 * th * s.rad2deg)) +
                   "), " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - started).count()) + " s");
        s.out->flush();
    };
    for (int h = -h_max; h <= h_max; ++h) {
        for (int k = -k_max; k <= k_max; ++k) {
            ++rod;
            const double S = Q2_At(s, h, k, 0.0);
            if (S > Q2max) continue;
            const bool origin = h == 0 && k == 0;
            const double angle = origin ? s.wedge_start_angle : std::atan2(k * rs, h * s.a0 + s.d0 * k / 2.0);
            const double p = (s.wedge_start_angle - angle) * (s.wedge_end_angle - angle);
            if (p > tol) {
                if (s.laue_code != 1) continue;
            } else if (s.rotation_only && s.wedge_end_angle - angle <= tol) {
                if (s.laue_code != 1) continue;
            } else if (s.laue_code == 11 && !origin) {
                continue;
            }
            const bool on_edge = std::abs(s.wedge_start_angle - angle) <= tol || std::abs(s.wedge_end_angle - angle) <= tol;
            Set_HK_Phases(s, h, k);
            Set_HK_Matrix(s, h, k);
            if (s.finite_width) {
                const double g = s.pi - s.cell_gamma;
                const double x1 = (h + k * std::cos(g)) / (s.width_a * std::sin(g));
                const double x2 = k / s.width_b;
                s.ff_hk_width = s.lambda1 / 4.0 * std::sqrt(s.a0 * x1 * x1 + s.b0 * x2 * x2);
            }
            double theta0 = 0.0, l0 = 0.0;
            if (origin) {
                theta0 = std::max(theta_min, std::min(theta_max, s.d_theta));
                l0 = l_of(theta0, S);
            } else {
                theta0 = std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(S)));
                if (theta0 >= theta_min) {
                    l0 = 0.0;
                } else {
                    l0 = std::sqrt((Q2min - S) / s.c0);
                    theta0 = std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(Q2min)));
                }
            }
            Record_Bragg_Position(s, h, k, l0);
            const int steps = nint((theta_max - 1.0e-10 - theta0) / s.d_theta + 1.0);
            double lo = l0;
            for (int st = 0; st < steps; ++st) {
                const double th = theta0 + st * s.d_theta;
                if (st % 32 == 0) progress(h, k, th);
                const double delta = std::min(theta_max - th, s.d_theta);
                const double up = l_of(th + delta, S);
                bool qok = true;
                double moment = 0.0;
                const double x = integrate(h, k, lo, up, qok, moment);
                if (!qok) {
                    say(s, " GLQ16 returned error in GETSPC.");
                    return false;
                }
                const double tm = th + delta / 2.0;
                const double ss = std::sin(tm) * std::sin(2.0 * tm);
                double value = 0.0;
                if (s.radiation == xray) {
                    value = 2.0 * x * (1.0 + std::pow(std::cos(2.0 * tm), 2)) / ss;
                } else if (s.radiation == neutron || s.radiation == electron) {
                    value = 2.0 * x / ss;
                } else {
                    say(s, " ERROR: Radiation type is undefined in GETSPC");
                    return false;
                }
                if (!origin) {
                    value *= s.wedge_count;
                    if (on_edge) value *= s.edge_weight;
                }
                Record_Bragg_Position(s, h, k, up);
                // The bin's integral belongs at its centroid in theta, not at the bin's centre: a sharp
                // hk0 peak lies wholly at l ~ 0, the rod's start and its first bin's left edge (l < 0,
                // folded in by the factor 2, meets the sphere at the same angles), and came out half a
                // step high. It is shared between the two grid points around it by distance, keeping its
                // area and its position. A share past the grid is not stored.
                const double centroid = x > 0.0 && std::isfinite(moment / x) ? std::clamp(moment / x, th, th + delta) : tm;
                const double at = (centroid - theta_min) / s.d_theta + 1.0;
                const int i1 = static_cast<int>(std::floor(at));
                const double f = at - i1;
                for (const auto& [index, share] : {std::pair{i1, 1.0 - f}, std::pair{i1 + 1, f}}) {
                    if (index < 1 || index > n || share <= 0.0) continue;
                    if (s.finite_width) Spread_Finite_Width(s, h, k, lo, up, value * share, index, n);
                    else s.raw_spectrum[static_cast<std::size_t>(index)] += value * share;
                }
                lo = up;
            }
        }
    }
    return true;
}

void GOSPEC(Engine_State& s, bool& ok) {
    if (s.refine_structure || s.n_calls == 0) ok = GETSPC(s, AGLQ16);
    if (!ok) return;
    s.cutoff_angle = 0.0;
    if (s.th2_min == 0.0 && s.trim_origin) {
        // The trim is handed on as a 2 theta, as the broadening reads it.
        double theta = 0.0;
        Find_Origin_Cutoff(s, theta);
        s.cutoff_angle = 2.0 * theta;
        ok = true;
    }
    switch (s.broadening_type) {
    case 0: break;
    case 1: GAUSSN(s, s.cutoff_angle); break;
    case 2: LORNZN(s, s.cutoff_angle); break;
    case 3:
    case 4:
    case 5: PV(s, s.cutoff_angle); break;
    default:
        say(s, " Instrumental broadening type is undefined in GOSPEC.");
        ok = false;  // an unbroadened spectrum is no pattern of the job
    }
}

} // namespace stacking
