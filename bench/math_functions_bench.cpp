// Special functions and random deviates: cost per call.
#include <benchmark/benchmark.h>

#include "math/random_continuous.hpp"
#include "math/random_discrete.hpp"
#include "math/bessel_debye_erf.hpp"

static void BM_BesselJ0(benchmark::State& state) {
    float x = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TSML_Maths::Bessel_J0(x));
        // Sweeps about 80 arguments from 0.1 to just past 30 and starts over, so the mean covers
        // small and large x.
        x = x < 30.0f ? x + 0.37f : 0.1f;
    }
}
BENCHMARK(BM_BesselJ0);

static void BM_BesselJn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(TSML_Maths::Bessel_Jn(n, 7.5f));
}
// Orders on both sides of the argument 7.5: 2 lies below it, 20 and 200 above.
BENCHMARK(BM_BesselJn)->Arg(2)->Arg(20)->Arg(200);

static void BM_Debye3(benchmark::State& state) {
    double x = 0.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TSML_Maths::DEBYE3(x));
        // Grows by a constant factor, so small and large arguments get equal weight per decade:
        // about 74 values from 0.05 to just past 50.
        x = x < 50.0 ? x * 1.1 : 0.05;
    }
}
BENCHMARK(BM_Debye3);

static void BM_RandomNormal(benchmark::State& state) {
    float out;
    for (auto _ : state) {
        TSML_Random::random_Normal(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RandomNormal);

static void BM_RandomPoisson(benchmark::State& state) {
    const float mean = static_cast<float>(state.range(0));
    int out;
    for (auto _ : state) {
        TSML_Random::random_Poisson(mean, out);
        benchmark::DoNotOptimize(out);
    }
}
// Means from small to large, since the cost of a deviate may depend on the mean.
BENCHMARK(BM_RandomPoisson)->Arg(5)->Arg(50)->Arg(1000);
