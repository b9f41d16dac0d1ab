// The constant-wavelength profile step per point: the TCH pseudo-Voigt value and its derivatives over
// the reflections that reach the point (time per point and contributing reflection), and the
// distribution of the reflections' stored derivatives to the point beside the normal-matrix
// accumulation of the same point, on a synthetic pattern of one phase.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "refine/cycle/cw_steps.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

constexpr int Refl = 12;   // reflections reaching every point
constexpr int Points = 400;

struct Bench_Job {
    std::unique_ptr<refine::Engine_State> st;
    refine::Reflection_Work rw;
    refine::Point_Work pw;

    explicit Bench_Job(int npar) {
        refine::Refinement_Dims d;
        d.MaxPOINT = Points + 10;
        d.MaxREFLX = Refl + 10;
        d.MaxPARAM = std::max(npar, 1) + 5;
        d.MaxOVERL = 4;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = 4;
        d.MPAR = 120;
        d.N_EQ = 4;
        d.NGL = 300;
        d.NCONST = 4;
        st = refine::Make_Engine_State(d);
        auto& s = *st;
        s.Ctl.Num_Patterns = 1;
        refine::Allocate_Refinement_Arrays(s);
        s.Ctl.MAXS = npar;
        s.Ctl.NPHASE = 1;
        s.PP.Npr(1, 1) = 7;
        s.PP.Contrib(1, 1) = 1;
        s.PP.Prof_Par(1, 1, 1) = 1.0f;
        s.Pat.Wdt(1) = 1000.0f; // every reflection reaches every point
        s.Pat.AsyLim(1) = 0.0f;  // plain pseudo-Voigt (no axial asymmetry)
        s.Pat.Iwg(1) = 0;
        s.Pat.W_PAT(1) = 1.0f;
        // Codes on the profile items, the rest act as intensity parameters (atoms).
        const int slots[] = {1, 3, 4, 5, 15, 16, 6, 7, 8, 34};
        int code = 0;
        for (int k : slots)
            if (code < npar) s.PP.Prof_Code(1, k, 1) = ++code;
        if (code < npar) s.Pat.Glb_Code(1, 1) = ++code;
        std::mt19937 g(7);
        std::uniform_real_distribution<float> u(0.5f, 1.5f);
        rw.size(npar, Refl);
        for (int k = 1; k <= Refl; ++k) {
            s.Dyn.IREFS(k, 1) = refine::Reflection_Code(k, 0, 0, 1, 1);
            const float HG = 0.08f + 0.002f * k, HL = 0.03f + 0.001f * k;
            float H, eta;
            refine::TCH_Fwhm_Eta(HG, HL, H, eta);
            s.Dyn.HALFG(k, 1) = HG;
            s.Dyn.HALFL(k, 1) = HL;
            s.Dyn.GAM(k, 1) = eta;
            s.Dyn.REFS(k, 1, 1) = H;
            refine::TCH_Derivatives(HG, HL, H, rw.Width_Slopes(1, k), rw.Width_Slopes(2, k), rw.Width_Slopes(3, k),
                                    rw.Width_Slopes(4, k));
            s.Dyn.REFS(k, 2, 1) = 40.0f + 0.05f * float(k);
            s.Dyn.REFS(k, 3, 1) = 10.0f * u(g);
            s.Dyn.FF(k, 1) = 100.0f * u(g);
            s.Dyn.CORR(k, 1) = 1.0f;
            rw.Peak_Pos(k) = s.Dyn.REFS(k, 2, 1);
            rw.Tan_Theta(k) = 0.36f;
            rw.Tan_2Theta(k) = 0.84f;
            rw.Strain_Fwhm(k) = 0.0f;
            for (int j = 1; j <= npar; ++j) rw.Deriv(j, k) = u(g);
        }
        rw.Roles.assign(1, refine::Build_Derivative_Roles(s, 1, 1, refine::Deriv_Variant::TCH));
        s.Pat.NPTS(1) = Points;
        for (int i = 1; i <= Points; ++i) {
            s.Dyn.TXV(i, 1) = 40.0f + 0.65f * float(i) / Points; // inside the reflections' span
            s.Dyn.Y(i, 1) = 500.0f;
            s.Dyn.VAR(i, 1) = 500.0f;
            s.Dyn.BK(i, 1) = 100.0f;
        }
        pw.reset(npar);
        pw.KR_First = 1;
        pw.KR_Last = Refl;
    }
};

// Value and derivatives per point without the accumulation (the points' variances are 0, so they stay
// out of the sums); with no refined parameter, the value alone. Per point and reflection.
void BM_CW_Point_Value_And_Derivatives(benchmark::State& state) {
    Bench_Job b(int(state.range(0)));
    for (int i = 1; i <= Points; ++i) b.st->Dyn.VAR(i, 1) = 0.0f;
    for (auto _ : state)
        for (int i = 1; i <= Points; ++i)
            refine::Profile_Normal_Matrix_CW(*b.st, b.rw, b.pw, i, 1, b.st->Dyn.TXV(i, 1));
    benchmark::DoNotOptimize(b.pw.DERIV.data());
    state.SetItemsProcessed(state.iterations() * Points * Refl);
    state.counters["ns_per_point_refl"] =
        benchmark::Counter(double(Points) * Refl, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_CW_Point_Value_And_Derivatives)->Arg(0)->Arg(30)->Arg(300);

// The same points with the accumulation into the thread's normal equations.
void BM_CW_Point_With_Accumulation(benchmark::State& state) {
    Bench_Job b(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 1; i <= Points; ++i)
            refine::Profile_Normal_Matrix_CW(*b.st, b.rw, b.pw, i, 1, b.st->Dyn.TXV(i, 1));
        benchmark::DoNotOptimize(b.pw.Acc.vector(1));
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_CW_Point_With_Accumulation)->Arg(30)->Arg(300);

// The accumulation alone for the same number of points.
void BM_Normal_Accumulation(benchmark::State& state) {
    const int npar = int(state.range(0));
    refine::Normal_Accumulator acc;
    acc.reset(npar);
    std::vector<float> d(std::size_t(npar) + 1, 0.3f);
    for (auto _ : state) {
        for (int i = 1; i <= Points; ++i) acc.add(d.data(), 0.002f, 1.5f);
        benchmark::DoNotOptimize(acc.vector(1));
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_Normal_Accumulation)->Arg(30)->Arg(300);

} // namespace
