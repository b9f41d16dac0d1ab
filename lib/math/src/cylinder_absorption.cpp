#include "math/cylinder_absorption.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "math/gauss_legendre.hpp"

namespace TSML_Maths {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int Nodes = 128;

// Four-point Lagrange through y[i-1] .. y[i+2] at i + f.
double lagrange4(const double* y, double f) {
    return -f * (f - 1) * (f - 2) / 6 * y[-1] + (f + 1) * (f - 1) * (f - 2) / 2 * y[0] -
           (f + 1) * f * (f - 2) / 2 * y[1] + (f + 1) * f * (f - 1) / 6 * y[2];
}

const std::vector<Gauss_Legendre_Node>& rule() {
    static const std::vector<Gauss_Legendre_Node> r = Gauss_Legendre_Rule(Nodes);
    return r;
}

} // namespace

Cylinder_Transmission_Value Cylinder_Transmission(double muR, double two_theta) {
    Cylinder_Transmission_Value out;
    if (!(muR > 0.0) || !std::isfinite(muR) || !std::isfinite(two_theta)) return out;
    const double t = two_theta * Pi / 180.0, c2 = std::cos(t), s2 = std::sin(t);
    // Radius 1, the beam along x: y = sin u over the chords, x = v cos u along each (dA = cos^2 u du dv),
    // which takes the square-root ends of the chords out of the integrand.
    double sum = 0.0, dsum = 0.0;
    for (const auto& nu : rule()) {
        const double u = 0.5 * Pi * nu.x, y = std::sin(u), s = std::cos(u);
        const double wu = nu.w * s * s;
        for (const auto& nv : rule()) {
            const double x = s * nv.x;
            const double in = s * (nv.x + 1.0);
            const double b = x * c2 + y * s2, p = x * s2 - y * c2;
            const double out_path = -b + std::sqrt(std::max(0.0, 1.0 - p * p));
            const double L = in + out_path;
            const double e = std::exp(-muR * L) * wu * nv.w;
            sum += e;
            dsum -= L * e;
        }
    }
    // du = pi/2 d(node); the mean over the area pi.
    out.A = sum * (0.5 * Pi) / Pi;
    out.dlnA_dmu = sum > 0.0 ? dsum / sum : 0.0;
    return out;
}

double Cylinder_Transmission_Tabulated(double muR, double two_theta) {
    if (!(muR > 0.0) || !std::isfinite(muR) || !std::isfinite(two_theta)) return 1.0;
    thread_local double made_for = -1.0;
    thread_local std::array<double, 185> lnA{}; // 2theta -2 .. 182, by the symmetry A(-t) = A(t), A(360 - t) = A(t)
    if (muR != made_for) {
        for (int j = 0; j < int(lnA.size()); ++j) {
            const double tt = std::fabs(double(j - 2));
            lnA[std::size_t(j)] = std::log(Cylinder_Transmission(muR, tt > 180.0 ? 360.0 - tt : tt).A);
        }
        made_for = muR;
    }
    const double x = std::clamp(std::fabs(two_theta), 0.0, 180.0) + 2.0;
    const int i = std::clamp(int(std::floor(x)), 1, int(lnA.size()) - 3);
    const double v = lagrange4(&lnA[std::size_t(i)], x - i);
    return std::exp(v);
}

Cylinder_Transmission_Value Cylinder_Transmission_At_Angle(double muR, double two_theta) {
    constexpr double Step = 0.1, Top = 20.0;
    if (!(muR > 0.0) || !std::isfinite(muR) || !std::isfinite(two_theta)) return {};
    if (muR > Top - 2 * Step) return Cylinder_Transmission(muR, two_theta);
    constexpr int N = int(Top / Step) + 1;
    thread_local double made_for = -1.0;
    thread_local std::array<double, N> lnA{}, dln{}; // muR 0, Step, ..., Top
    if (two_theta != made_for) {
        for (int j = 0; j < N; ++j) {
            // At muR 0 the derivative is minus the mean path: its limit.
            const Cylinder_Transmission_Value a = Cylinder_Transmission(std::max(j * Step, 1.0e-12), two_theta);
            lnA[std::size_t(j)] = j == 0 ? 0.0 : std::log(a.A);
            dln[std::size_t(j)] = a.dlnA_dmu;
        }
        made_for = two_theta;
    }
    // The first interval from the nodes 0 .. 3 (f in [-1, 0] about node 1).
    const double x = muR / Step;
    const int i = std::clamp(int(std::floor(x)), 1, N - 3);
    Cylinder_Transmission_Value out;
    out.A = std::exp(lagrange4(&lnA[std::size_t(i)], x - i));
    out.dlnA_dmu = lagrange4(&dln[std::size_t(i)], x - i);
    return out;
}

} // namespace TSML_Maths
