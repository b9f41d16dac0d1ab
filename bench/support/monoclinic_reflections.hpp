// The unique reflections of a 2/m cell (beta the only angle off 90) out to a d-spacing, for the
// structure-factor kernel benchmarks.
#pragma once

#include <cmath>

namespace tessera_bench {

// Calls visit(h, k, l, 1/d^2) for each h k l of 2/m's unique set (h any, k >= 0, l >= 0, -h dropped on
// l = 0) with d >= d_min; with p21c the extinctions of 21/c are dropped too.
template <class Visit>
void For_Each_Monoclinic_Reflection(const double (&cell)[6], double d_min, bool p21c, Visit&& visit) {
    const double deg = M_PI / 180.0;
    const double a = cell[0], b = cell[1], c = cell[2], be = cell[4] * deg;
    const double as = 1.0 / (a * std::sin(be)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(be)), cosbs = -std::cos(be);
    const int hm = int(a / d_min) + 1, km = int(b / d_min) + 1, lm = int(c / d_min) + 1;
    for (int h = -hm; h <= hm; ++h)
        for (int k = 0; k <= km; ++k)
            for (int l = 0; l <= lm; ++l) {
                if (l == 0 && h < 0) continue;
                if (k == 0 && l == 0 && h <= 0) continue;
                if (p21c && k == 0 && l % 2 != 0) continue; // c glide
                if (p21c && h == 0 && l == 0 && k % 2 != 0) continue; // 21
                const double d2 = h * h * as * as + k * k * bs * bs + l * l * cs * cs + 2.0 * h * l * as * cs * cosbs;
                if (d2 > 1.0 / (d_min * d_min)) continue;
                visit(h, k, l, d2);
            }
}

} // namespace tessera_bench
