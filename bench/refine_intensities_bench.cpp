// The reflection list of a powder phase of about 20,000 reflections (a triclinic cell on a two-theta
// pattern): generation, positions, TCH widths, Lorentz factors and the sort; beside the library's
// unique-reflection scan alone, which it starts from.
#include <benchmark/benchmark.h>

#include <vector>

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

} // namespace
