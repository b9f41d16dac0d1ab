// Text helpers that every reader of the library runs per line.
#include <benchmark/benchmark.h>

#include "math/fixed_text.hpp"

static void BM_LenTrim(benchmark::State& state) {
    std::string line = "  ATOM  Fe1  FE  0.12500  0.25000  0.37500" + std::string(200, ' ');
    for (auto _ : state) benchmark::DoNotOptimize(Tessera::len_trim(line));
}
BENCHMARK(BM_LenTrim);
