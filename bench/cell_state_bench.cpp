// The cheapest calls that reset a module's error state at entry: what the thread-local error states
// cost where the state is most of the work. Built unchanged against older trees for a side-by-side run.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "cell/crystal_cell.hpp"
#include "math/linear_dependence.hpp"
#include "math/number_scanning.hpp"

static void BM_Set_Cell(benchmark::State& state) {
    TSML_Crystal_Metrics::Cell_Type cell;
    for (auto _ : state) {
        TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 101.0f, 90.0f}, cell);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_Set_Cell);

static void BM_Linear_DependentI(benchmark::State& state) {
    const std::array<int, 3> a{1, 2, 3};
    const std::array<int, 9> b{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (auto _ : state) {
        bool dependent = false;
        TSML_Maths::Linear_DependentI(a, 3, Tessera::row_major(b.data(), 3, 3), 3, 3, dependent);
        benchmark::DoNotOptimize(dependent);
    }
}
BENCHMARK(BM_Linear_DependentI);

static void BM_Split_Words(benchmark::State& state) {
    std::array<std::string, 4> words;
    for (auto _ : state) {
        int count = 0;
        TSML_Text_Tools::Split_Words("Fe1 0.5", words, count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_Split_Words);
