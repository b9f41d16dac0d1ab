// The control-file editor's pattern and phase edits at the standard limits: a copy followed by the
// delete of the copy, so that every iteration starts from the same state.
#include <benchmark/benchmark.h>

#include "refine/state/array_allocation.hpp"
#include "refine/state/editor_services.hpp"

namespace {

std::unique_ptr<refine::Engine_State> bench_state(int patterns) {
    auto st = refine::Make_Engine_State();
    st->Ctl.Num_Patterns = patterns;
    st->Ctl.NPHASE = 2;
    st->Ph.Nat(1) = 40;
    st->Ph.Nat(2) = 40;
    refine::Allocate_Refinement_Arrays(*st);
    return st;
}

} // namespace

// Copy pattern 1 of n and delete the copy (two resizes of the dynamic arrays, two slab moves).
static void BM_Copy_Delete_Pattern(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto st = bench_state(n);
    for (auto _ : state) {
        refine::Copy_Pattern(*st, 1);
        st->Ctl.Num_Patterns = n + 1;
        refine::Delete_Pattern(*st, n + 1);
        st->Ctl.Num_Patterns = n;
        benchmark::DoNotOptimize(st->Dyn.Y.data());
    }
}
BENCHMARK(BM_Copy_Delete_Pattern)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Delete pattern 1 of 79 (every fixed slab moves 78 places), then copy the new last one back.
static void BM_Delete_First_Of_Many(benchmark::State& state) {
    auto st = bench_state(79);
    for (auto _ : state) {
        refine::Delete_Pattern(*st, 1);
        st->Ctl.Num_Patterns = 78;
        refine::Copy_Pattern(*st, 78);
        st->Ctl.Num_Patterns = 79;
        benchmark::DoNotOptimize(st->Pat.Job.data());
    }
}
BENCHMARK(BM_Delete_First_Of_Many)->Unit(benchmark::kMillisecond);

// Copy phase 1 of 2 and delete the copy.
static void BM_Copy_Delete_Phase(benchmark::State& state) {
    auto st = bench_state(1);
    for (auto _ : state) {
        refine::Copy_Phase(*st, 1);
        st->Ctl.NPHASE = 3;
        refine::Delete_Phase(*st, 3);
        st->Ctl.NPHASE = 2;
        benchmark::DoNotOptimize(st->PP.Prof_Par.data());
    }
}
BENCHMARK(BM_Copy_Delete_Phase)->Unit(benchmark::kMillisecond);
