// The reflection sort on a phase of 20,000 reflections in random order, every per-reflection array
// moved, beside std::stable_sort of the positions alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "refine/intensities/reflection_sort.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

// Both benchmarks draw the same positions from a fixed seed, so they order identical data and
// their times can be set side by side. One sorts through the engine's arrays, the other sorts a
// bare vector as a lower reference.
constexpr int Nref = 20000;

std::vector<float> positions() {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(5.0f, 150.0f);
    std::vector<float> p(Nref);
    for (float& x : p) x = u(gen);
    return p;
}

void BM_Sort_Reflections(benchmark::State& state) {
    refine::Refinement_Dims d;
    d.MaxREFLX = Nref;
    d.MaxPOINT = 100;
    d.MaxPARAM = 10;
    auto st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*st);
    const auto p = positions();
    const std::array<std::int32_t, 1> nref = {Nref};
    for (auto _ : state) {
        state.PauseTiming();
        // Refills the positions with timing paused; otherwise later iterations would sort data
        // already in order. The copy writes 20,000 consecutive floats from REFS(1, 2, 1), so it
        // relies on the first index running fastest.
        std::copy(p.begin(), p.end(), &st->Dyn.REFS(1, 2, 1));
        state.ResumeTiming();
        refine::Sort_Reflections(st->Dyn, nref, 1, Nref, 1);
        benchmark::DoNotOptimize(st->Dyn.REFS(1, 2, 1));
    }
}
BENCHMARK(BM_Sort_Reflections)->Unit(benchmark::kMillisecond);

void BM_Stable_Sort_Positions(benchmark::State& state) {
    const auto p = positions();
    for (auto _ : state) {
        // This copy of 80,000 bytes is timed, unlike the refill above.
        auto q = p;
        std::stable_sort(q.begin(), q.end());
        benchmark::DoNotOptimize(q.data());
    }
}
BENCHMARK(BM_Stable_Sort_Positions)->Unit(benchmark::kMillisecond);

} // namespace
