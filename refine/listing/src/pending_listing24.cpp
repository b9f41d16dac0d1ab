// Local bodies of callees that other branches build: the agreement reports do nothing here, the
// cell covariance is the plain derivation from the inverted matrix.
#include "pending_listing24.hpp"

#include <cmath>

namespace refine {

void Rietveld_R_Factors(Engine_State& st, int n, bool out_listing, bool full_listing, int cycle,
                        const std::string& fit_label) {
    (void)st, (void)n, (void)out_listing, (void)full_listing, (void)cycle, (void)fit_label;
}

void Phase_R_Factors(Engine_State& st, int mode) { (void)st, (void)mode; }

void Durbin_Watson_Stats(Engine_State& st, int n) { (void)st, (void)n; }

// Both cov and cell are outputs, filled whatever the codes say. On return the off-diagonal
// elements of cov are still covariances of the metric coefficients, while the diagonal holds
// standard deviations of the direct cell, so the matrix can't be propagated further as it stands.
void Cell_Covariance(const Engine_State& st, int n, std::array<std::array<float, 6>, 6>& cov,
                     std::array<float, 6>& cell, int ph) {
    const auto& pp = st.PP;
    const auto& D = st.Dyn;
    std::array<int, 6> code{};
    std::array<float, 6> mult{}, q{};
    for (int i = 0; i < 6; ++i) {
        code[i] = pp.Prof_Code(ph, 6 + i, n);
        mult[i] = pp.Prof_Mult(ph, 6 + i, n);
        q[i] = pp.Prof_Par(ph, 6 + i, n);
    }
    // A coefficient whose code is zero or beyond RJAC counts as exactly known: its row and column
    // stay 0. Two coefficients with the same code read the same RJAC element and so come out fully
    // correlated, scaled by their multipliers.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            cov[i][j] = (code[i] > 0 && code[j] > 0 && code[i] <= D.RJAC.extent(1) && code[j] <= D.RJAC.extent(1))
                            ? mult[i] * mult[j] * D.RJAC(code[i], code[j])
                            : 0.0f;
    // Reciprocal metric from A..F and its inverse, the direct metric.
    const double A = q[0], B = q[1], C = q[2], Dd = q[3], E = q[4], F = q[5];
    const double gs[3][3] = {{A, F / 2, E / 2}, {F / 2, B, Dd / 2}, {E / 2, Dd / 2, C}};
    const double det = gs[0][0] * (gs[1][1] * gs[2][2] - gs[1][2] * gs[2][1]) -
                       gs[0][1] * (gs[1][0] * gs[2][2] - gs[1][2] * gs[2][0]) +
                       gs[0][2] * (gs[1][0] * gs[2][1] - gs[1][1] * gs[2][0]);
    // With a zero determinant g stays zero, which gives edges of 0, angles of 90 and sigmas of 0.
    double g[3][3]{};
    if (det != 0.0)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // The cyclic indices carry the cofactor's sign, so no alternating factor is
                // needed. For i = 0, j = 1 they give gs[2][1] * gs[0][2] - gs[2][2] * gs[0][1].
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                g[i][j] = (gs[i1][j1] * gs[i2][j2] - gs[i1][j2] * gs[i2][j1]) / det;
            }
    // d g / d coefficient c: -(g E_c g), E_c the unit pattern of the coefficient in the reciprocal metric.
    auto dg = [&](int c, int r, int s) {
        static const int pos[6][2] = {{0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        const int u = pos[c][0], v = pos[c][1];
        if (u == v) return -g[r][u] * g[u][s];
        return -(g[r][u] * g[v][s] + g[r][v] * g[u][s]) / 2.0;
    };
    auto quad = [&](const std::array<double, 6>& h) {
        double s = 0.0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) s += h[i] * cov[i][j] * h[j];
        // Rounding can push a variance slightly below zero, and the callers take its square root.
        return std::max(0.0, s);
    };
    std::array<float, 6> sig{};
    for (int i = 0; i < 3; ++i) {
        const double a2 = g[i][i];
        const double a = std::sqrt(std::fabs(a2));
        cell[i] = float(a);
        std::array<double, 6> h{};
        for (int c = 0; c < 6; ++c) h[c] = dg(c, i, i);
        sig[i] = a > 0.0 ? float(std::sqrt(quad(h)) / (2.0 * a)) : 0.0f;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const double c2 = g[j][k] * g[j][k] / (g[j][j] * g[k][k]);
        if (c2 > 1.0e-10) {
            // The squared cosine has lost its sign, so atan gives 0 to 90 degrees and the sign of
            // g[j][k] picks the side: c2 = 0.25 gives 60, or 120 when g[j][k] is negative.
            double ang = std::atan(std::sqrt(std::fabs(1.0 - c2) / c2)) * 180.0 / M_PI;
            if (g[j][k] < 0.0) ang = 180.0 - ang;
            cell[3 + i] = float(ang);
            std::array<double, 6> hc{};
            for (int c = 0; c < 6; ++c)
                hc[c] = 2.0 * g[j][k] * dg(c, j, k) / (g[j][j] * g[k][k]) -
                        c2 * (dg(c, j, j) / g[j][j] + dg(c, k, k) / g[k][k]);
            sig[3 + i] = float(std::sqrt(quad(hc)) / (2.0 * std::sqrt(std::fabs(c2 * (1.0 - c2)))) * 180.0 / M_PI);
        } else {
            cell[3 + i] = 90.0f;
            sig[3 + i] = 0.0f;
        }
        // This still reads the coefficient's own variance, so it must come before the diagonal is
        // overwritten below. An angle whose coefficient is not refined gets no sigma, even if the
        // other coefficients propagate one into it.
        if (cov[3 + i][3 + i] <= 1.0e-30f) sig[3 + i] = 0.0f;
    }
    if (std::fabs(cell[0] - cell[1]) < 1.0e-9f) sig[0] = sig[1];
    for (int i = 0; i < 6; ++i) cov[i][i] = sig[i];
}

} // namespace refine
