/*
 * Keeps a pattern's background in step with the parameters being refined. The flags, set once
 * before the cycles, tell the driver whether BK has to be rebuilt in each cycle. The rebuild picks
 * one form by the kind of background (interpolated heights, a cosine series, or a polynomial with
 * inverse powers) and then adds any scaled background profiles on top. A reader gets a single
 * point's value either straight from BK or, for one kind, by sampling BK at a stretched and
 * shifted position, so BK must be filled first.
 */
#include "refine/cycle/cycle_background.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/trigonometry.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/state/global_slots.hpp"

namespace refine {

namespace {

// Background coefficient or point height j (1-based) of pattern n.
inline float bpar(const Engine_State& st, int j, int n) {
    return st.Pat.Glb_Par(Glb::Background_Base + j, n);
}

// f(i) for the points i = 1 .. npts, each on its own (a series of cosines a point, about a profile
// evaluation's work), in blocks on the run's threads.
template <class F> void each_point(int npts, F&& f) {
    // The division rounds up: 1000 points make two blocks, 1..512 and 513..1000, and 0 points make
    // none. Blocks may run at the same time, so f may write only to its own point.
    constexpr int Per_Chunk = 512;
    const int chunks = (npts + Per_Chunk - 1) / Per_Chunk;
    Run_Chunks(chunks, Work_Threads(double(npts), chunks, Cycle_Threads()), [&](int c, int) {
        const int last = std::min(npts, (c + 1) * Per_Chunk);
        for (int i = c * Per_Chunk + 1; i <= last; ++i) f(i);
    });
}

} // namespace

void Set_Cycle_Background_Flags(Engine_State& st, int n) {
    auto& P = st.Pat;
    const int nba = P.Nba(n);
    const bool neg = P.Nba_Sign(n) < 0;
    // True where BK depends on something that may change between cycles; the driver recomputes BK,
    // and keeps points without reflections in the fit, only under this flag.
    P.Back_Cycle(n) = (nba == 0 || (neg && (nba == 1 || nba == 3 || nba == 4 || nba == 5)) || bool(P.Back_Refined(n)));
    // The same case that Background_Point tests before it resamples BK instead of returning it.
    P.Back_Nba1(n) = (nba == 1 && !neg);
}

// Overwrites BK for points 1..npts from the current coefficients. The order matters: the chosen
// form assigns BK, and the sinc terms and profiles further down only add to it.
void Recompute_Cycle_Background(Engine_State& st, int n) {
    const auto& P = st.Pat;
    auto& BK = st.Dyn.BK;
    const auto& TXV = st.Dyn.TXV;
    const int npts = std::min(P.NPTS(n), BK.extent(1));
    const int nba = P.Nba(n);
    const bool neg = P.Nba_Sign(n) < 0;
    const float thmin = P.THMIN(n), thmax = P.THMAX(n);
    if (P.Back_Refined(n)) {
        // Linear interpolation between the points; flat at the first height below the first point and at
        // the last height from the last point on (a point beyond the last node never keeps a stale value).
        const int m = std::clamp(nba, 1, st.Pat.Bck_Pos.extent(1));
        std::vector<float> X(static_cast<std::size_t>(m)), B(static_cast<std::size_t>(m));
        for (int k = 1; k <= m; ++k) {
            X[std::size_t(k - 1)] = P.Bck_Pos(k, n);
            B[std::size_t(k - 1)] = bpar(st, k, n);
        }
        // Index of the node above x, kept from point to point, so rising abscissae walk the nodes
        // once; a point that steps back restarts the search at 1.
        std::size_t k = 1;
        for (int i = 1; i <= npts; ++i) {
            const float x = TXV(i, n);
            if (m == 1 || x <= X[0]) {
                BK(i, n) = B[0];
                continue;
            }
            if (x >= X[std::size_t(m - 1)]) {
                BK(i, n) = B[std::size_t(m - 1)];
                continue;
            }
            if (k < 1 || x < X[k - 1]) k = 1;
            while (k < std::size_t(m) && !(x < X[k])) ++k;
            // With nodes at 10 and 20 and heights 100 and 200, x = 15 gives k = 1, slope 10 and
            // 100 + 5 * 10 = 150.
            const float dx = X[k] - X[k - 1];
            // Nodes closer than 1e-4 get slope 0, which avoids dividing by a vanishing interval.
            const float slope = std::fabs(dx) > 1.0e-4f ? (B[k] - B[k - 1]) / dx : 0.0f;
            BK(i, n) = B[k - 1] + (x - X[k - 1]) * slope;
        }
    } else if (nba == 5) {
        // Maps thmin..thmax onto -1..1, where cos(k * acos(u)) is the Chebyshev polynomial of
        // order k. For 10..110, mid is 60 and half 0.02, so x = 85 gives u = 0.5.
        const float mid = (thmin + thmax) / 2.0f, half = 2.0f / (thmax - thmin);
        // A zero coefficient adds nothing (the sum's bits are kept while it is not zero): most jobs refine
        // a few of the 23 terms, and their cosines were most of this pass.
        float c[24];
        for (int k = 1; k <= 23; ++k) c[k] = bpar(st, k + 1, n);
        each_point(npts, [&](int i) {
            // The clamp keeps acos inside its domain when a point lies outside the range or
            // rounding passes 1.
            const float u = std::clamp((TXV(i, n) - mid) * half, -1.0f, 1.0f);
            const float t = std::acos(u);
            float s = bpar(st, 1, n);
            for (int k = 1; k <= 23; ++k)
                if (c[k] != 0.0f || s == 0.0f) s += c[k] * std::cos(float(k) * t);
            BK(i, n) = s;
        });
    } else if (nba == 4) {
        // For Uni 1 the abscissa is scaled so that thmax falls at 180 degrees; otherwise it is
        // used as degrees directly.
        const float s = P.Uni(n) == 1 ? 180.0f / thmax : 1.0f;
        float c[18];
        for (int k = 1; k <= 17; ++k) c[k] = bpar(st, k + 1, n);
        each_point(npts, [&](int i) {
            const float x = TXV(i, n);
            float v = bpar(st, 1, n);
            for (int k = 1; k <= 17; ++k)
                if (c[k] != 0.0f || v == 0.0f) v += c[k] * TSML_Maths::Cos_Deg(float(k) * s * x);
            BK(i, n) = v;
        });
    } else {
        const float bkpos = P.Bkpos(n);
        float b[13];
        for (int k = 1; k <= 12; ++k) b[k] = bpar(st, k, n);
        for (int i = 1; i <= npts; ++i) {
            // The floor of 0.1 keeps the inverse powers below finite near zero.
            const float x = std::max(0.1f, TXV(i, n));
            // t is 0 at bkpos, where the polynomial part reduces to b[1]; with bkpos 40, x = 60
            // gives t = 0.5.
            const float t = x / bkpos - 1.0f;
            float v = b[1], tp = 1.0f;
            for (int k = 2; k <= 9; ++k) {
                tp *= t;
                v += b[k] * tp;
            }
            v += b[10] / x + b[11] / (x * x) + b[12] / (x * x * x);
            BK(i, n) = v;
        }
        if (nba == 1 && neg) {
            const float lambda = P.Lambda1_2(1, n), C = P.Dtt1_Eff(n);
            for (int i = 1; i <= npts; ++i) {
                const float x = TXV(i, n);
                float Q = 0.0f;
                switch (P.Uni(n)) {
                // 4 pi sin(theta) / lambda: dividing x, a two-theta in degrees, by 114.59156 gives
                // theta in radians.
                case 0: Q = 12.566371f * std::sin(x / 114.59156f) / lambda; break;
                case 1: Q = x != 0.0f ? 6.2831855f * C / x : 0.0f; break;
                case 2: Q = C != 0.0f ? 6.2831855f * x / C : 0.0f; break;
                case 3: Q = x; break;
                case 4: Q = x / 12.566371f; break;
                default: break;
                }
                // The negated test also catches NaN; such a point keeps its polynomial value.
                if (!(Q > 0.0f) || !std::isfinite(Q)) continue;
                float v = 0.0f;
                for (int k = 1; k <= 6; ++k) {
                    const float qr = Q * P.Glb_Par(Glb::Bkg_Sinc_Dist_Base + k, n);
                    const float amp = P.Glb_Par(Glb::Bkg_Sinc_Amp_Base + k, n);
                    // sin(qr)/qr tends to 1 at qr = 0, so the term there is the amplitude itself.
                    v += qr != 0.0f ? amp * std::sin(qr) / qr : amp;
                }
                BK(i, n) += v;
            }
        }
    }
    if (P.Glb_More(n) == 2 || P.Glb_More(n) == 3) {
        const int nprof = std::min(P.N_BGPROF(n), P.Bkg_Profiles.extent(2));
        const int rows = std::min(npts, P.Bkg_Profiles.extent(1));
        for (int j = 1; j <= nprof; ++j) {
            const float c = st.Pat.Glb_Par(Glb::Bkg_Profile_Base + j, n);
            for (int i = 1; i <= rows; ++i) BK(i, n) += c * P.Bkg_Profiles(i, j, n);
        }
    }
}

float Background_Point(const Engine_State& st, int i, int n) {
    const auto& P = st.Pat;
    const auto& BK = st.Dyn.BK;
    if (!(P.Nba(n) == 1 && P.Nba_Sign(n) > 0)) return BK(i, n);
    const float s = P.Glb_Par(Glb::Bkg_File_Scale, n), b = P.Glb_Par(Glb::Bkg_File_Offset, n);
    const float e = P.Glb_Par(Glb::Bkg_File_Stretch, n), t = P.Glb_Par(Glb::Bkg_File_Shift, n);
    const int N = P.NPTS(n);
    if (N <= 1) return s * BK(1, n) + b;
    const float x1 = P.THMIN(n), x = st.Dyn.TXV(i, n);
    const float xp = (1.0f + e) * x + t;
    float o = 1.0f;
    if (P.Const_Step(n) == 1) {
        // o is a fractional, 1-based point number: from 10 in steps of 0.1, xp = 10.25 gives o =
        // 3.5, halfway between points 3 and 4.
        o = 1.0f + (xp - x1) / P.STEP(n);
    } else if (i >= 2 && x != x1) {
        // Without a constant step, the mean step from the first point to point i stands in for it.
        // The first point keeps o = 1.
        o = 1.0f + float(i - 1) * (xp - x1) / (x - x1);
    }
    // The clamp comes before the cast because converting an out-of-range float to int is
    // undefined. j ends within 1..N-1, so j + 1 exists; beyond either end, f leaves 0..1 and the
    // line is extrapolated.
    int j = std::min(N - 1, int(std::clamp(o, -2.0e9f, 2.0e9f)));
    if (j <= 0) j = 1;
    const float f = o - float(j);
    return s * (BK(j, n) + f * (BK(j + 1, n) - BK(j, n))) + b;
}

} // namespace refine
