// The axial-divergence profile as the refinement's point loop calls it: one peak swept point by
// point, with the thread's own cache (today's signature) and with a cache the caller owns, in one
// thread and in eight (each with its own peak of the same cost and its own cache; items per second add up over threads).
#include <benchmark/benchmark.h>

#include <array>

#include "reflections/axial_divergence.hpp"

namespace {

constexpr int Points = 200;
// Older trees filled the node tables only on request; now the call builds them on first use.
const bool tables_ready = (TSML_Peak_Shapes::Init_Profile_Tables(), true);

float sweep_point(int i, float tth0) { return tth0 - 1.0f + 2.0f * static_cast<float>(i % Points) / Points; }

} // namespace

static void BM_Asym_Thread_Cache(benchmark::State& state) {
    const float tth0 = 30.0f + 0.01f * static_cast<float>(state.thread_index());
    int i = 0;
    for (auto _ : state) {
        std::array<float, 6> v;
        TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(0.5f, 0.1f, 0.02f, 0.01f, sweep_point(i++, tth0), tth0, v[0], v[1],
                                                 v[2], v[3], v[4], v[5], true, false);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Asym_Thread_Cache)->Threads(1)->Threads(8)->UseRealTime();

static void BM_Asym_Caller_Cache(benchmark::State& state) {
    const float tth0 = 30.0f + 0.01f * static_cast<float>(state.thread_index());
    TSML_Peak_Shapes::Asym_Cache_Type cache;
    int i = 0;
    for (auto _ : state) {
        std::array<float, 6> v;
        TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(cache, 0.5f, 0.1f, 0.02f, 0.01f, sweep_point(i++, tth0), tth0, v[0],
                                                 v[1], v[2], v[3], v[4], v[5], true, false);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Asym_Caller_Cache)->Threads(1)->Threads(8)->UseRealTime();
