// The reflection list of a powder phase of about 20,000 reflections (a triclinic cell on a two-theta
// pattern): generation, positions, TCH widths, Lorentz factors and the sort; beside the library's
// unique-reflection scan alone, which it starts from. Integrated data: the normal-matrix update of
// 20,000 observations and 300 parameters (compare numpy's B.T @ (w[:, None] * B) in float32, run in
// the same session), and the merging of 10^5 reflections.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "refine/intensities/intensity_calc.hpp"
#include "refine/intensities/merging.hpp"

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_generation.hpp"
#include "refine/intensities/reflection_generation.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

constexpr int Max_Refl = 30000;

std::unique_ptr<refine::Engine_State> job() {
    refine::Refinement_Dims d;
    d.MaxREFLX = Max_Refl;
    d.MaxPOINT = 100;
    d.MaxPARAM = 10;
    d.NPATT = 1;
    auto st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*st);
    auto& p = st->Pat;
    p.THMIN(1) = 5.0f;
    p.THMAX(1) = 103.0f;
    p.STEP(1) = 0.01f;
    p.Wdt(1) = 8.0f;
    p.Lambda1_2(1, 1) = p.Lambda1_2(2, 1) = 1.5406f;
    st->Ph.Jbt(1) = 0;
    TSML_Symmetry::Set_SpaceGroup("P -1", st->Ph.Phase_SpaceGroup(1));
    TSML_Crystal_Metrics::Set_Cell({20.0f, 21.0f, 22.0f}, {88.0f, 95.0f, 91.0f}, st->Ph.Phase_Metrics(1));
    st->Ph.Nvk_Minus(1) = "N";
    auto& pr = st->PP.Prof_Par;
    pr(1, 1, 1) = 1.0f;
    pr(1, 3, 1) = 0.01f;
    pr(1, 4, 1) = -0.005f;
    pr(1, 5, 1) = 0.003f;
    pr(1, 15, 1) = 0.02f;
    pr(1, 16, 1) = 0.01f;
    st->PP.Npr(1, 1) = 7;
    return st;
}

void BM_Generate_Reflections(benchmark::State& state) {
    auto st = job();
    refine::Generation_Options opt;
    opt.listing = [](std::string_view) {};
    for (auto _ : state) {
        refine::Generate_Reflections(*st, 1, Max_Refl, 1, opt);
        benchmark::DoNotOptimize(st->Dyn.REFS(1, 1, 1));
    }
    state.counters["reflections"] = st->PP.Phase_Nref(1, 1);
}
BENCHMARK(BM_Generate_Reflections)->Unit(benchmark::kMillisecond);

void BM_Library_Unique_Scan(benchmark::State& state) {
    auto st = job();
    std::vector<TSML_Hkl_Tools::Hkl_Type> r(Max_Refl);
    const float smax = std::sin(103.0f * 3.14159265f / 360.0f) / 1.5406f;
    int count = 0;
    for (auto _ : state) {
        TSML_Hkl_Tools::Refl_Unique_Array(st->Ph.Phase_Metrics(1), st->Ph.Phase_SpaceGroup(1), true, 0.03f, smax, count,
                                          r);
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["reflections"] = count;
}
BENCHMARK(BM_Library_Unique_Scan)->Unit(benchmark::kMillisecond);

// The accepted-observation update of the integrated calculation alone: 20,000 derivative rows of
// 300 parameters into the upper triangle, no allocation per observation.
void BM_Integrated_Normal_Matrix(benchmark::State& state) {
    constexpr int nobs = 20000, npar = 300;
    std::vector<float> rows(std::size_t(nobs) * (npar + 1));
    for (int i = 0; i < nobs; ++i)
        for (int k = 1; k <= npar; ++k) rows[std::size_t(i) * (npar + 1) + std::size_t(k)] = std::sin(0.001f * float(i * k + 1));
    std::vector<float> rjac(std::size_t(npar) * npar);
    refine::Normal_Block blk;
    for (auto _ : state) {
        std::fill(rjac.begin(), rjac.end(), 0.0f);
        blk.reset(npar);
        for (int i = 0; i < nobs; ++i) {
            blk.add(&rows[std::size_t(i) * (npar + 1)], 1.0f + 0.001f * float(i % 7));
            if ((i + 1) % refine::Normal_Block::Rows == 0) blk.flush(rjac.data(), npar);
        }
        blk.flush(rjac.data(), npar);
        benchmark::DoNotOptimize(rjac.data());
    }
}
BENCHMARK(BM_Integrated_Normal_Matrix)->Unit(benchmark::kMillisecond);

// 10^5 reflections in groups of about four equivalents (equal s and calculated value).
void BM_Merge_Equivalents_100k(benchmark::State& state) {
    std::vector<refine::Merge_Item> items(100000);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& m = items[i];
        m.h = int(i % 50);
        m.k = int((i / 50) % 50);
        m.l = int(i / 2500);
        m.s = 0.01f + 0.00002f * float(i / 4);
        m.fc = float(i / 4);
        m.fo = 100.0f + float(i % 13);
        m.sigma = 1.0f + 0.1f * float(i % 5);
    }
    for (auto _ : state) {
        auto o = refine::Merge_Groups(items, [](const refine::Merge_Item& x, const refine::Merge_Item& u) {
            return std::fabs(u.fc - x.fc) < 1.0e-4f;
        });
        benchmark::DoNotOptimize(o.groups.data());
        state.counters["unique"] = double(o.groups.size());
    }
}
BENCHMARK(BM_Merge_Equivalents_100k)->Unit(benchmark::kMillisecond);

} // namespace
