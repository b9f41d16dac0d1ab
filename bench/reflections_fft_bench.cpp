// Fourier transforms of the reflections module at the sizes of map syntheses and profile
// convolutions: the 3D grid transform (64^3, 128^3) and a 2^16-point convolution.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "reflections/fft_3d.hpp"
#include "reflections/fft_mixed_radix.hpp"
#include "reflections/fft_pow2.hpp"

namespace {

// A repeatable n x n x n grid: both parts are slow waves of the running index, so every run
// transforms the same input. Casting the first factor makes the whole product std::size_t.
std::vector<std::complex<float>> grid(int n) {
    std::vector<std::complex<float>> g(static_cast<std::size_t>(n) * n * n);
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = {std::sin(0.001f * static_cast<float>(i)), std::cos(0.0007f * static_cast<float>(i))};
    return g;
}

void BM_Fft3D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto g = grid(n);
    int dir = -1;
    for (auto _ : state) {
        TSML_Fft::Fft_3D(g, n, n, n, dir);
        dir = -dir;  // keeps the values bounded
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fft3D)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_FftShaped3D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto g = grid(n);
    const int shape[3] = {n, n, n};
    bool inv = false;
    for (auto _ : state) {
        TSML_Fft::Fft_Shaped(g, shape, std::nullopt, inv);
        // The same grid goes through every pass, so the direction flips each time, as in BM_Fft3D,
        // rather than piling up transforms of one direction.
        inv = !inv;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftShaped3D)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// Both shapes peak at 1 and are not scaled to unit area; p[0] is the width and must not be 0. At x
// = p[0] this one gives exp(-0.5), about 0.61, and lorentz gives 0.5, so there p[0] is the half
// width at half maximum.
float gauss(float x, std::span<const float> p) { return std::exp(-0.5f * x * x / (p[0] * p[0])); }
float lorentz(float x, std::span<const float> p) { return 1.0f / (1.0f + x * x / (p[0] * p[0])); }

void BM_ConvolveProfiles(benchmark::State& state) {
    const float pf[1] = {0.05f}, pg[1] = {0.08f};
    // 65,536 points over a range of 10 lie about 0.00015 apart, some 330 steps to the narrower
    // width 0.05.
    const TSML_Fft::Sample_Interval iv{1 << 16, -5.0f, 5.0f};
    for (auto _ : state) benchmark::DoNotOptimize(TSML_Fft::Convolve_Profiles(gauss, pf, lorentz, pg, iv));
}
BENCHMARK(BM_ConvolveProfiles)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
void BM_FftPow2(benchmark::State& state) {
    std::vector<std::complex<float>> a(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = {std::sin(0.01f * static_cast<float>(i)), 0.0f};
    for (auto _ : state) {
        // One iteration is a pair of transforms, so the reported time covers both.
        TSML_Fft::Fft_Pow2(a);
        TSML_Fft::Fft_Pow2(a, "INV");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftPow2)->Arg(1 << 16)->Unit(benchmark::kMillisecond);
} // namespace
