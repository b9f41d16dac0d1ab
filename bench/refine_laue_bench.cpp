// A Laue cycle of 50,000 observations and 300 parameters: 5,000 unique reflections (structure
// factors and 300 derivatives each from a stand-in kernel), the Chebyshev flux and detector efficiency
// of every observation, harmonic groups of two, and the normal equations (the update alone is
// refine_intensities_bench's BM_Integrated_Normal_Matrix). Compare numpy's B.T @ (w[:, None] * B) in float32 for the same 50,000 x 300 rows, run
// in the same session (the figures of both go in the notes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "refine/intensities/laue_calc.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

constexpr int Nobs = 50000, Npar = 300, Nuniq = 5000;

std::unique_ptr<refine::Engine_State> laue_job() {
    refine::Refinement_Dims d;
    d.MaxREFLX = Nobs + 10;
    d.MaxPOINT = Nobs + 10;
    d.MaxPARAM = Npar;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 4;
    auto st = refine::Make_Engine_State(d);
    auto& S = *st;
    S.Ctl.Num_Patterns = 1;
    S.Ctl.NPHASE = 1;
    S.Ctl.MAXS = Npar;
    refine::Allocate_Refinement_Arrays(S);
    auto& P = S.Pat;
    P.Patt_Flag(1) = 1;
    P.INT_FLAG(1) = refine::L_True;
    P.Uni(1) = 10;
    P.W_PAT(1) = 1.0f;
    P.INC_SPECT(1) = 1;
    P.DET_EFF(1) = 1;
    P.LAMBDA_MIN(1) = 0.8f;
    P.LAMBDA_MAX(1) = 3.2f;
    P.LAMBDA_NORM(1) = 2.0f;
    for (int j = 0; j < 3; ++j) {
        P.Glb_Par(41 + j, 1) = 0.3f - 0.1f * float(j);
        P.Glb_Code(41 + j, 1) = Npar - 3 + j;
    }
    P.Glb_Par(1, 1) = 0.05f;
    S.Ph.Nvk_Minus(1) = "N";
    S.PP.Contrib(1, 1) = 1;
    S.PP.Irf(1, 1) = 4;
    S.PP.Rmua(1, 1) = 1.0f;
    S.PP.Prof_Par(1, 1, 1) = 2.0f;
    S.PP.Prof_Code(1, 1, 1) = 1;
    S.PP.Nref_Total(1, 1) = Nobs;
    auto& L = S.Rec.Laue;
    L.NLaue = 1;
    L.Slot = {0, 1};
    L.NREF_U = {0, Nuniq};
    refine::Laue_Unique_Table U;
    for (int t = 0; t < Nuniq; ++t) {
        U.HKL_U.push_back({1 + t % 17, t / 17 % 13, t / 221});
        U.STL_U.push_back(0.05f + 0.5f * float(t) / Nuniq);
    }
    U.IVK_U.assign(Nuniq, 0);
    U.OBS_U.assign(Nuniq, 1);
    U.F2_U.assign(Nuniq, 0.0f);
    L.Unique = {U};
    auto& D = S.Dyn;
    for (int i = 0; i < Nobs; ++i) {
        const int n = S.Dims.MaxREFLX - i;
        const int t = 1 + (i * 7919) % Nuniq;
        D.KR(n, 1) = t;
        D.IREFS(n, 1) = 65536 * 129 + 256 * 128 + 128;
        D.ICOD(n, 1) = 1;
        D.FOBS(n, 1) = i % 2 == 0 ? -1.0f : 500.0f + float(i % 97);
        D.SIGM(n, 1) = 10.0f;
        D.REFS(n, 3, 1) = 2.0f;
        D.REFS(n, 4, 1) = U.STL_U[std::size_t(t - 1)];
        D.REFS(n, 5, 1) = 0.8f + 2.4f * float(i % 1000) / 1000.0f;
        D.BETI(n, 1) = float(i % 40);
    }
    return st;
}

refine::Sfac_Kernels stand_in_kernel() {
    refine::Sfac_Kernels k = refine::Engine_Sfac_Kernels();
    k.Crystal = [](refine::Engine_State&, const refine::Sfac_Call& c, float& r) {
        r = 100.0f + float(c.ihkl[0] * 3 + c.ihkl[1] + c.ihkl[2]);
        if (c.deriv)
            for (int j = 1; j <= Npar - 3; ++j) c.deriv[j] += std::sin(0.01f * float(j * (c.ihkl[0] + 2 * c.ihkl[1] + 1)));
    };
    return k;
}

void BM_Laue_Cycle(benchmark::State& state) {
    auto st = laue_job();
    const auto k = stand_in_kernel();
    for (auto _ : state) {
        for (int a = 1; a <= Npar; ++a) {
            st->Dyn.VX(a) = 0.0f;
            for (int b = a; b <= Npar; ++b) st->Dyn.RJAC(a, b) = 0.0f;
        }
        refine::Laue_Intensity_Calc(*st, 1, Npar, k);
        benchmark::DoNotOptimize(st->Dyn.RJAC(1, 1));
    }
}
BENCHMARK(BM_Laue_Cycle)->Unit(benchmark::kMillisecond);

} // namespace
