// Cost of the Fortran field writer and the FORMAT interpreter, which every listing and file writer uses.
#include <benchmark/benchmark.h>

#include "math/fortran_format.hpp"

static void BM_WriteF(benchmark::State& state) {
    double v = 1234.56789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tessera::fmt_F(v, 12, 5));
        v += 0.001;
    }
}
BENCHMARK(BM_WriteF);

static void BM_WriteE(benchmark::State& state) {
    double v = 1.234567e-7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tessera::fmt_E(v, 14, 6));
        v *= 1.0001;
    }
}
BENCHMARK(BM_WriteE);

static void BM_ListDirectedReal4(benchmark::State& state) {
    float v = 0.125f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tessera::list_directed(v));
        v += 0.5f;
    }
}
BENCHMARK(BM_ListDirectedReal4);

// One atom line as a structure-file writer produces it.
static void BM_InterpretedRecord(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Tessera::write_format("(a,3f9.5,2(1x,i4))", {"Fe1", 0.125, 0.25, 0.375, 4, 12}));
}
BENCHMARK(BM_InterpretedRecord);
