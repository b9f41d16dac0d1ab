// Peak-profile module: 10^7 evaluations of each value function and of the pseudo-Voigt with derivatives,
// beside the same pseudo-Voigt and Gaussian formulas vectorised in numpy (float32, 10^7 points, best of
// three wall times), timed in the same run through /usr/bin/python3.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profiles/profile_functions.hpp"

namespace {

using namespace TSML_Profile_Functions;

// Measures how fast peak-profile functions evaluate over one shared grid of N points. Each value
// function goes through run_value, which calls it point by point and adds up the results; the
// derivative version has its own loop because it returns through output arguments. The numpy peers
// run a script once in a separate interpreter and hand its best time to the library.
constexpr int N = 10'000'000;

const std::vector<float>& xs() {
    // Filled on the first call, which the benchmarks make before their timed loops, and then
    // shared by all of them.
    static const std::vector<float> x = [] {
        std::vector<float> v(N);
        // Runs from -2 to just below 2, with x = 0 at i = 5,000,000. The numpy script leaves out
        // the end point too. Every index below 2^24 = 16,777,216 is exact as a float, so N can
        // grow to that without indices merging.
        for (int i = 0; i < N; ++i) v[i] = -2.0f + 4.0f * float(i) / float(N);
        return v;
    }();
    return x;
}

void run_value(benchmark::State& state, float (*f)(float, std::span<const float>), std::span<const float> par) {
    const auto& x = xs();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float v : x) sum += f(v, par);
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    // Counts single evaluations, so the reported rate is calls per second and not passes per
    // second.
    state.SetItemsProcessed(state.iterations() * N);
}

// Each span takes its length from its array, so an array must hold as many values as its function
// reads. PV matches H and eta in the numpy script; changing one side alone would break the
// comparison.
const float P1[1] = {0.4f}, PV[2] = {0.4f, 0.3f}, B2B[2] = {3.0f, 0.8f}, IK[3] = {2.5f, 0.6f, 0.3f},
            SPV[4] = {0.4f, 0.6f, 0.3f, 0.5f}, TCH[2] = {0.3f, 0.2f};

void BM_Gaussian(benchmark::State& s) { run_value(s, Gaussian_Profile, P1); }
void BM_Lorentzian(benchmark::State& s) { run_value(s, Lorentzian_Profile, P1); }
void BM_Hat(benchmark::State& s) { run_value(s, Hat_Profile, P1); }
void BM_Pseudo_Voigt(benchmark::State& s) { run_value(s, Pseudo_Voigt_Profile, PV); }
void BM_Exponential(benchmark::State& s) { run_value(s, Exponential_Profile, P1); }
void BM_Back_To_Back_Exp(benchmark::State& s) { run_value(s, Back_To_Back_Exp_Profile, B2B); }
void BM_Ikeda_Carpenter(benchmark::State& s) { run_value(s, Ikeda_Carpenter_Profile, IK); }
void BM_Split_Pseudo_Voigt(benchmark::State& s) { run_value(s, Split_Pseudo_Voigt_Profile, SPV); }
void BM_TCH_Pseudo_Voigt(benchmark::State& s) { run_value(s, TCH_Pseudo_Voigt_Profile, TCH); }

void BM_Pseudo_Voigt_Der(benchmark::State& state) {
    const auto& x = xs();
    for (auto _ : state) {
        float sum = 0.0f, d[3];
        for (float v : x) {
            float val;
            Pseudo_Voigt_Profile_Der(v, PV, val, d);
            // Adding the value and all three derivatives keeps every output in use, so none of
            // that work can be optimised away.
            sum += val + d[0] + d[1] + d[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

BENCHMARK(BM_Gaussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lorentzian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pseudo_Voigt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exponential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Back_To_Back_Exp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ikeda_Carpenter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split_Pseudo_Voigt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TCH_Pseudo_Voigt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pseudo_Voigt_Der)->Unit(benchmark::kMillisecond);

// Constants are float32 so that the arrays are not widened to double. The sum is inside the timed
// part, as in the C++ loops. At x = 0 the pseudo-Voigt gives 0.7 * 0.93943727 / 0.4 + 0.3 *
// 0.63661975 / 0.4, about 2.12.
const char* const Numpy_Script = R"(
import sys, time
import numpy as np
x = np.linspace(-2.0, 2.0, 10000000, endpoint=False, dtype=np.float32)
H, eta = np.float32(0.4), np.float32(0.3)
def pv():
    x2 = x * x / (H * H)
    return (1 - eta) * (np.float32(0.93943727) / H) * np.exp(np.float32(-2.7725887) * x2) + \
        eta * (np.float32(0.63661975) / H) / (1 + 4 * x2)
def gauss():
    return (np.float32(0.93943727) / H) * np.exp(np.float32(-2.7725887) * x * x / (H * H))
f = pv if sys.argv[1] == "pv" else gauss
best = 1e9
for _ in range(3):
    t = time.perf_counter(); f().sum(); best = min(best, time.perf_counter() - t)
print(best)
)";

void run_numpy(benchmark::State& state, const char* which) {
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Script("tessera_profiles_bench_numpy.py", Numpy_Script, {which}), -1);
    // Written as a negation so that a NaN is turned away as well as the -1 that stands for no
    // output.
    if (!(best > 0)) {
        state.SkipWithError("no numpy under /usr/bin/python3");
        return;
    }
    // Python has already run by now, so more iterations would only repeat the same number; the
    // registrations therefore ask for one.
    for (auto _ : state) state.SetIterationTime(best);
}

void BM_Peer_Numpy_Pseudo_Voigt(benchmark::State& s) { run_numpy(s, "pv"); }
void BM_Peer_Numpy_Gaussian(benchmark::State& s) { run_numpy(s, "gauss"); }
BENCHMARK(BM_Peer_Numpy_Pseudo_Voigt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_Numpy_Gaussian)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
