// A synthetic powder job for the cycle tests and benchmarks: one phase of Gaussian peaks on a constant
// background over an equal-step pattern, with a reflection step and a profile step of its own that
// follow the steps' contract (the profile step writes only YC of its point and its Point_Work).
// Parameters: 1 zero shift, 2 the squared width W (H = sqrt W), 3 the background height (Glb_Par 14,
// recomputed by the cycles), then one intensity per reflection.
#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "cycle_test_state.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"

namespace cycle_test {

struct Synthetic_Job {
    int npts = 0, nrefl = 0, npar = 0;
    float start = 10.0f, step = 0.02f;
    float zero = 0.0f, W = 0.01f;
    std::vector<float> pos0, inten; // per reflection (index r - 1)
    std::atomic<int> profile_calls{0};
    int reflection_calls = 0;

    int extra_par = 0; // parameters beyond those of the model (never touched: singular)
    int n_int = 0;     // intensity parameters: reflection r follows parameter 4 + (r - 1) mod n_int
    int int_par(int r) const { return 4 + (r - 1) % n_int; }
    float yc_factor = 1.0f; // multiplies the calculated pattern (divergence tests)

    static constexpr float c0 = 0.93943727f, g4 = 2.7725887f; // sqrt(4 ln2 / pi), 4 ln 2

    refine::Point_Loop_Steps steps() {
        refine::Point_Loop_Steps s;
        s.reflection = [this](refine::Engine_State& st, refine::Reflection_Work& rw, int ir, int n, int&, int&) {
            ++reflection_calls;
            st.Dyn.REFS(ir, 2, n) = pos0[std::size_t(ir - 1)] + zero;
            st.Dyn.REFS(ir, 1, n) = std::sqrt(W);
            rw.Tan_Theta(ir) = 0.0f;
        };
        s.profile = [this](refine::Engine_State& st, const refine::Reflection_Work&, refine::Point_Work& pw, int i,
                           int n, float x) {
            ++profile_calls;
            // Derivatives of the parameters in use only (Npar may be below the model's count).
            auto& dv = pw.DERIV;
            std::fill(dv.begin(), dv.end(), 0.0f);
            const std::size_t np = dv.size();
            float sink = 0.0f;
            auto d = [&](std::size_t k) -> float& { return k < np ? dv[k] : sink; };
            const float H = std::sqrt(W);
            float yc = 0.0f;
            for (int r = pw.KR_First; r >= 1 && r <= pw.KR_Last; ++r) {
                const float dx = x - st.Dyn.REFS(r, 2, n);
                const float q = dx * dx / (H * H);
                const float g = c0 / H * std::exp(-g4 * q);
                const float I = inten[std::size_t(r - 1)] * yc_factor;
                yc += I * g;
                d(1) += I * g * (2.0f * g4 * dx / (H * H));
                d(2) += I * g * (-1.0f / H + 2.0f * g4 * dx * dx / (H * H * H)) / (2.0f * H);
                d(std::size_t(int_par(r))) += g * yc_factor;
            }
            d(3) = 1.0f;
            st.Dyn.YC(i, n) = yc;
            const float var = st.Dyn.VAR(i, n);
            const float w = var > 0.0f ? 1.0f / var : 0.0f;
            pw.Acc.add(dv.data(), w, st.Dyn.Y(i, n) - yc - st.Dyn.BK(i, n));
        };
        return s;
    }
};


// A job of npts points and nrefl peaks with observed counts from the true model (truth) plus a fixed
// pseudo-random noise, and a model started from perturbed values.
// n_int intensity parameters (0: one per reflection).
inline std::unique_ptr<refine::Engine_State> Make_Job(Synthetic_Job& job, int npts, int nrefl, int extra_par = 0,
                                                      int n_int = 0) {
    job.npts = npts;
    job.nrefl = nrefl;
    job.extra_par = extra_par;
    job.n_int = n_int > 0 ? std::min(n_int, nrefl) : nrefl;
    job.npar = 3 + job.n_int + extra_par;
    auto st = Small_State(npts + 2, nrefl + 2, job.npar + 2, nrefl + 1);
    auto& S = *st;
    S.Ctl.NPHASE = 1;
    S.Ctl.MAXS = job.npar;
    S.Ctl.NCY = 1;
    S.Ctl.EPS = 0.1f;
    auto& P = S.Pat;
    P.Patt_Flag(1) = 1;
    P.NPTS(1) = npts;
    P.Const_Step(1) = 1;
    P.THMIN(1) = job.start;
    P.STEP(1) = job.step;
    P.THMAX(1) = job.start + job.step * float(npts - 1);
    P.Wdt(1) = 8.0f;
    P.AsyLim(1) = 1000.0f;
    P.Bkpos(1) = 40.0f;
    P.Nba(1) = 0;
    P.Nba_Sign(1) = 1;
    P.W_PAT(1) = 1.0f;
    P.Ymax(1) = 1.0e30f;
    P.Glb_Par(14, 1) = 95.0f;
    S.PP.Phase_Nref(1, 1) = nrefl;
    S.PP.Npr(1, 1) = 0;
    const float span = job.step * float(npts - 1);
    job.pos0.resize(std::size_t(nrefl));
    job.inten.resize(std::size_t(nrefl));
    const float W_true = 0.012f, zero_true = 0.01f, bk_true = 100.0f;
    for (int r = 1; r <= nrefl; ++r) {
        job.pos0[std::size_t(r - 1)] = job.start + span * (float(r) - 0.5f) / float(nrefl);
        job.inten[std::size_t(r - 1)] = 200.0f + 37.0f * float((r * 7) % 11);
        S.Dyn.IREFS(r, 1) = refine::Reflection_Code(r % 5, r % 3, 1, 1, 1);
        S.Dyn.REFS(r, 1, 1) = std::sqrt(job.W);
        S.Dyn.REFS(r, 2, 1) = job.pos0[std::size_t(r - 1)];
    }
    for (int k = 1; k <= job.npar; ++k) S.Dyn.NAMPAR(k) = "Par_" + std::to_string(k);
    std::uint32_t seed = 12345u;
    const float Ht = std::sqrt(W_true);
    for (int i = 1; i <= npts; ++i) {
        const float x = job.start + job.step * float(i - 1);
        S.Dyn.TXV(i, 1) = x;
        float y = bk_true;
        for (int r = 0; r < nrefl; ++r) {
            const float dx = x - job.pos0[std::size_t(r)] - zero_true;
            y += 1.1f * job.inten[std::size_t(r)] * Synthetic_Job::c0 / Ht * std::exp(-Synthetic_Job::g4 * dx * dx / W_true);
        }
        seed = seed * 1664525u + 1013904223u;
        const float u = float(seed >> 8) / 16777216.0f - 0.5f;
        // Uniform noise of variance y; the variance is the true one (the observed counts as variances
        // would bias the fitted background low by about one count).
        S.Dyn.Y(i, 1) = y + 3.4641016f * std::sqrt(y) * u;
        S.Dyn.VAR(i, 1) = y;
    }
    return st;
}

// Moves the model by the shifts left in VX (the listing of the real run does this).
inline void Apply_Shifts(refine::Engine_State& st, Synthetic_Job& job) {
    const auto& VX = st.Dyn.VX;
    job.zero += VX(1);
    job.W += VX(2);
    st.Pat.Glb_Par(14, 1) += VX(3);
    for (int r = 1; r <= job.nrefl; ++r) job.inten[std::size_t(r - 1)] += VX(job.int_par(r));
}

} // namespace cycle_test
