// Cost of the Fortran field writer and the FORMAT interpreter, which every listing and file writer uses.
//
// F fields from the value's bits and exact integer arithmetic (printf only past 2^53, 22 decimals or a
// scale factor) and the walk's events called directly; before / after, ns, the old and the new program
// taken in turn on one core, three runs:
//   WriteF 398-431 / 34-45   WriteF_Mixed 944-974 / 84-95   ListDirectedReal4 569-631 / 122-138
//   InterpretedRecord 1602-1695 / 371-384   ProfileRecord 2546-2602 / 412-430   WriteE 380-409 / 380-403
// (the "after" with each format text's parsed form kept per thread). That store was then left out:
// a cache belongs to the caller, and a one-cycle PbSO4 run took 0.042 s without it against 0.041 s
// with it. Without it, two runs: InterpretedRecord 758-771, ProfileRecord 751-757, ListDirectedReal4
// 130-138 (the profile file writes its records field by field, not through a format text).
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

// F fields of the values a profile file holds: positions, counts and differences of all sizes.
static void BM_WriteF_Mixed(benchmark::State& state) {
    double v = 10.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tessera::fmt_F(v, 8, 1));
        benchmark::DoNotOptimize(Tessera::fmt_F(-3925.5 + v, 8, 1));
        benchmark::DoNotOptimize(Tessera::fmt_F(v * 1.0e-3, 12, 4));
        v += 0.025;
        if (v > 160.0) v = 10.0;
    }
}
BENCHMARK(BM_WriteF_Mixed);

// One point record of a profile file: position, tab, then four intensities with tabs.
static void BM_ProfileRecord(benchmark::State& state) {
    float x = 10.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tessera::write_format(
            "(f12.4,4(a,f8.1))", {x, "\t", 179.0f + x, "\t", 96.8f, "\t", -3925.5f + x, "\t", 74.4f}));
        x += 0.025f;
        if (x > 160.0f) x = 10.0f;
    }
}
BENCHMARK(BM_ProfileRecord);
