// Rod periods from the cycles of the stacking, the Bragg list and the finite-width line shape.
#include "stacking/engine/rod_routines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "math/fortran_format.hpp"
#include "stacking/engine/layer_statistics.hpp"

namespace stacking {

namespace {
// Reports a cycle whose Rz values sum to zero. The modulo wraps the last layer back to the first,
// so layers 1 and 3 are reported as Rz(1,3) + Rz(3,1).
void cycle_error(Engine_State& s, const std::vector<int>& cyc) {
    if (cyc.size() == 1) {
        say(s, " L_STEP: Non-physical z-component of stacking vector.");
        say(s, " Rz(" + Tessera::fmt_I(cyc[0], 2) + "," + Tessera::fmt_I(cyc[0], 2) + ") = 0.0");
        return;
    }
    say(s, " L_STEP:Non-physical z-components of stacking vectors");
    std::string line = " ";
    for (std::size_t q = 0; q < cyc.size(); ++q) {
        if (q > 0) line += " + ";
        line += "Rz(" + Tessera::fmt_I(cyc[q], 2) + "," + Tessera::fmt_I(cyc[(q + 1) % cyc.size()], 2) + ")";
    }
    say(s, line + " = 0.0");
}
} // namespace

double L_STEP(Engine_State& s, bool& ok) {
    const int n = layer_count(s);
    double d = 0.0;
    bool commensurate = true, counted = false;
    std::vector<int> cyc;
    auto consider = [&]() -> bool { // false: stop with ok false
        const std::size_t L = cyc.size();
        // One missing transition rules the cycle out, and it is passed over without setting
        // counted.
        for (std::size_t q = 0; q < L; ++q)
            if (!s.trans_exists(cyc[q], cyc[(q + 1) % L])) return true;
        counted = true;
        double z = 0.0;
        for (std::size_t q = 0; q < L; ++q) z += s.t(cyc[q], cyc[(q + 1) % L]).Rz;
        if (z == 0.0) ok = false;
        if (!ok) {
            cycle_error(s, cyc);
            return false;
        }
        if (d == 0.0) {
            d = z;
        } else {
            // With d = 0.5, a sum of 1.0 gives r = 2 and passes, while 0.7 gives r = 1.4, whose
            // distance of 0.4 from 1 exceeds 0.0014.
            const double r = z / d;
            if (std::abs(std::round(r) - r) > 0.001 * r) commensurate = false;
        }
        return true;
    };
    for (int len = 1; len <= 4 && len <= n && !counted; ++len) {
        std::array<int, 4> idx{};
        // All sets i1 < i2 < ... of size len, each in the orders its cycles can take (below).
        std::vector<std::vector<int>> sets;
        std::vector<int> cur;
        auto rec = [&](auto&& self, int start) -> void {
            if (static_cast<int>(cur.size()) == len) {
                sets.push_back(cur);
                return;
            }
            for (int i = start; i <= n; ++i) {
                cur.push_back(i);
                self(self, i + 1);
                cur.pop_back();
            }
        };
        rec(rec, 1);
        (void)idx;
        for (const auto& set : sets) {
            std::vector<std::vector<int>> orients;
            if (len <= 2) {
                orients.push_back(set);
            } else {
                // Cycles through the set starting at its first member: all orders of the rest.
                std::vector<int> rest(set.begin() + 1, set.end());
                // Rotating a cycle leaves its sum unchanged, so the first member stays fixed. rest
                // starts in ascending order, which next_permutation needs to reach every order:
                // three layers give 2 cycles, four give 6.
                do {
                    std::vector<int> c{set[0]};
                    c.insert(c.end(), rest.begin(), rest.end());
                    orients.push_back(c);
                } while (std::next_permutation(rest.begin(), rest.end()));
            }
            for (auto& c : orients) {
                cyc = c;
                if (!consider()) return 0.0;
            }
        }
    }
    if (counted && commensurate && d != 0.0) {
        s.l_periodic = true;
        return 1.0 / d;
    }
    s.l_periodic = false;
    return 0.0;
}

void Record_Bragg_Position(Engine_State& s, int h, int k, double l) {
    const int n = nint(l);
    // Only an l within 0.01 of an integer is listed: 2.995 is stored as 3, while 2.98 is dropped.
    if (std::abs(n - l) >= 0.01) return;
    for (int q = 0; q < s.n_bragg; ++q) {
        const Bragg_Entry& e = s.bragg_hkl[static_cast<std::size_t>(q)];
        if (e.h == h && e.k == k && e.l == n) return;
    }
    const double Q2 = h * h * s.a0 + k * k * s.b0 + static_cast<double>(n) * n * s.c0 + h * k * s.d0;
    // The sine of theta is lambda / 2 times 1/d. The cap at 1 keeps asin defined for a reflection
    // out of reach, which is then listed at 180 degrees.
    const double x = std::min(1.0, s.lambda1 / 2.0 * std::sqrt(Q2));
    s.bragg_hkl.push_back({h, k, n});
    s.bragg_pos.push_back(static_cast<float>(2.0 * s.rad2deg * std::asin(x)));
    s.n_bragg = static_cast<int>(s.bragg_hkl.size());
}

void Spread_Finite_Width(Engine_State& s, int h, int k, double l0, double l1, double value, int i0, int i_last) {
    i_last = std::min(i_last, max_points);
    auto& raw = s.raw_spectrum;
    auto& shape = s.broadened_spectrum;
    auto add = [&](int i, double v) {
        // Shares outside bins 1 to i_last are dropped, not moved to other bins, so a peak near an
        // edge loses part of its value.
        if (i >= 1 && i <= i_last) raw[static_cast<std::size_t>(i)] += v;
    };
    const double lm = (l0 + l1) / 2.0;
    if ((h != 0 || k != 0) || value <= 10.0 * s.threshold_intensity) {
        const double q = h * h * s.a0 + k * k * s.b0 + lm * lm * s.c0 + h * k * s.d0;
        const double D = q > 0.0 ? s.ff_hk_width / std::sqrt(q) : 0.0;
        // The value 201 puts even the first neighbour past the table limit of 100, so without a
        // usable width the whole value stays in bin i0.
        const double t = (D <= 0.0 || s.width_table_step <= 0.0) ? 201.0 : s.d_theta / (D * s.width_table_step);
        // Neighbour shapes m = 1.. while the table argument stays inside it.
        double total = 1.0;
        int mmax = 0;
        for (int m = 1;; ++m) {
            const double x = m * t;
            const int j = static_cast<int>(x);
            if (j >= 100 || m > max_points) break;
            // Linear interpolation: x = 2.3 takes 0.7 of entry 2 and 0.3 of entry 3. With j up to
            // 99, the table must have an entry 100.
            const double w = (1.0 - (x - j)) * s.width_at(j) + (x - j) * s.width_at(j + 1);
            shape[static_cast<std::size_t>(m)] = w;
            total += 2.0 * w;
            mmax = m;
        }
        // Dividing by the centre plus both wings keeps the sum equal to value. A single neighbour
        // weight of 0.5 gives total = 2, so half stays at i0 and a quarter goes to each side.
        const double v = value / total;
        add(i0, v);
        for (int m = 1; m <= mmax; ++m) {
            add(i0 - m, v * shape[static_cast<std::size_t>(m)]);
            add(i0 + m, v * shape[static_cast<std::size_t>(m)]);
        }
        return;
    }
    double e = s.width_a / s.width_b;
    // The ratio is inverted when above 1, so the order of the two widths does not matter: 4 and
    // 0.25 both give 0.25.
    if (e > 1.0) e = 1.0 / e;
    const double F = 2.0 * lm * s.d_theta / (s.lambda1 * s.cell_c * s.width_factor * s.width_factor);
    // The normalising sum runs to the first share below 1e-5 even past the stored bins; a shape that
    // never decays (F <= 0 at l = 0) stops after 10^7 terms.
    double sum = 0.0;
    int mmax = 0;
    for (int m = 1; m <= 10000000; ++m) {
        const double D = 1.0 / (F * m + 1.0);
        const double w = D * ((1.0 - e) * D * std::sqrt(static_cast<double>(m)) + e);
        if (m < max_points) {
            shape[static_cast<std::size_t>(m)] = w;
            mmax = m;
        }
        sum += w;
        if (w < 1.0e-5) break;
    }
    // This shape is one-sided: m = 1 lands in bin i0 itself and later terms only in higher bins.
    for (int m = 1; m <= mmax; ++m) add(i0 + m - 1, value / sum * shape[static_cast<std::size_t>(m)]);
}

} // namespace stacking
