// The engine state at the standard limits: building it, allocating the run's dynamic arrays, and
// the reset walk over the registry, for one pattern and for the pattern limit of 80.
#include <benchmark/benchmark.h>

#include "refine/state/array_allocation.hpp"

// The fixed stores of a fresh state on the heap.
static void BM_Make_Engine_State(benchmark::State& state) {
    for (auto _ : state) {
        auto st = refine::Make_Engine_State();
        benchmark::DoNotOptimize(st.get());
    }
}
BENCHMARK(BM_Make_Engine_State)->Unit(benchmark::kMillisecond);

// What every control-file read does to the arrays: release, allocate, then clear every store.
static void BM_Allocate_And_Reset(benchmark::State& state) {
    auto st = refine::Make_Engine_State();
    for (auto _ : state) {
        refine::Deallocate_Refinement_Arrays(*st);
        st->Ctl.Num_Patterns = static_cast<int>(state.range(0)); // the walk clears the count too
        refine::Allocate_Refinement_Arrays(*st);
        st->Build_Registry().clear_all();
        benchmark::DoNotOptimize(st->Memory_Count);
    }
}
BENCHMARK(BM_Allocate_And_Reset)->Arg(1)->Arg(80)->Unit(benchmark::kMillisecond);

// The reset walk alone on allocated arrays.
static void BM_Reset_Walk(benchmark::State& state) {
    auto st = refine::Make_Engine_State();
    st->Ctl.Num_Patterns = static_cast<int>(state.range(0));
    refine::Allocate_Refinement_Arrays(*st);
    for (auto _ : state) {
        st->Build_Registry().clear_all();
        benchmark::DoNotOptimize(st->Dyn.Y.data());
    }
}
BENCHMARK(BM_Reset_Walk)->Arg(1)->Arg(80)->Unit(benchmark::kMillisecond);
