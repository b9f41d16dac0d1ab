// The axial-divergence profile as the refinement's point loop calls it: one peak swept point by
// point, with the thread's own cache (today's signature) and with a cache the caller owns, in one
// thread and in eight (each with its own peak of the same cost and its own cache; items per second add up over threads).
// And the time-of-flight pseudo-Voigt with and without its Lorentzian part, and at growing exponents.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "reflections/axial_divergence.hpp"
#include "reflections/tof_shapes.hpp"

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

// The time-of-flight back-to-back pseudo-Voigt with its derivatives swept across a peak window of a
// neutron job (alpha dt from about -60 to 320, Im z 0.25 to 1.5), with the Lorentzian part and, as the
// baseline, without it: the ratio is what the exponential integral adds to a shape call.
// Measured with the engine (job tofl of the speed harness: 47,501 points, 7,017 reflections, Npr 9 with
// Gam-1 1.5 and Gam-2 0.6, and tofg, the same job without them), one thread, in turn on one core of a
// machine shared with eight other builds and test runs (so the figures scatter by a third; the least of
// 5 and 7 rounds each, three sets), the tree before the grids and the short continued fraction against
// this one:
//   exp(z) E1(z) (grid sums, continued fraction and direct forms together), share of a cycle (perf, three
//   runs on three cores): 24.6-25.6 % (29.8 % with its maths calls) before, 18.9, 19.2, 20.6 % now;
//   the job's own z values: 159-242 ns a call before, 59-89 ns now (2.1-2.7 times faster);
//   seconds per cycle, Lorentzian / Gaussian only: 2.15-3.02 / 1.30-1.42 (1.51-2.13) before,
//   1.31-1.61 / 1.08-1.40 (1.15-1.27) now; output files of both jobs the same byte for byte.
// The four grids are made on the first call, 2-3 ms once a run. Measured again later on an idle core (the
// case's run.sh count: the grid, the continued fraction, the direct forms and their wrappers in the two
// cycles NCY 3 runs beyond NCY 1): 20.8 to 24.2 % of a cycle in seven runs, so the fifth asked for is
// not reached with the grid counted in; with crvk's heap on large pages the Lorentzian job 1.532 s a
// cycle against 1.130 s without the Lorentzian (1.36 times; 1.641 / 1.108 s, 1.48 times, before).
// Then: the power series near 0 (5 % of the job's calls, 68 ns each with its exp, sin, cos, log and
// atan2) replaced by a grid of step 1/32 (18 ns), the far right tails (28 % of the calls) by the
// convergents written out as polynomials and tested before the grids (14 -> 8 ns), the grids' sums in
// fours on paired lanes, the centre rounded without integer conversions, terms to 1e-11 of |f|, and
// the zero test off the common path. The job's 12.2 million calls of a cycle, replayed in their order
// outside the engine: 303 ms before, 189 ms after. In the engine, the case's run.sh on one idle core,
// the tree before against this one in turn (two sittings each): the kernel 20.7-21.1 % of a cycle
// before, 13.5-14.6 % after (its code and the grids' making); the Lorentzian job 1.521-1.525 s a cycle
// against 1.109 s without the Lorentzian (1.37 times) before, 1.436-1.441 s against 1.116-1.125 s
// (1.28-1.29 times) after. Every file of both jobs at 1, 8 and 15 threads, of the TOF example and of
// the other examples the same bytes as before; the grids take 3.3 ms to make on a first call.
// The whole jobs' ratio is now timed by BM_Tof_Lorentzian_Twin of refine_threads_bench (its notes hold the
// later sittings: 1.26-1.34 by medians, 1.316 by instructions, unchanged by the mends after these).
static void tof_sweep(benchmark::State& state, bool lorentzian) {
    int i = 0;
    for (auto _ : state) {
        const float dt = -500.0f + 3500.0f * static_cast<float>(i++ % 1000) / 1000.0f;
        float value = 0;
        TSML_Tof_Shapes::Tof_Shape_Deriv d;
        TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(dt, 0.1f, 0.02f, 25.0f, 0.4f, value, &d, lorentzian);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
static void BM_Tof_PV_Gaussian_Only(benchmark::State& state) { tof_sweep(state, false); }
static void BM_Tof_PV_With_Lorentzian(benchmark::State& state) { tof_sweep(state, true); }
BENCHMARK(BM_Tof_PV_Gaussian_Only);
BENCHMARK(BM_Tof_PV_With_Lorentzian);

// The same sweep with alpha0 added to the exponent (a job started far off, or a refinement running away):
// a shape costs the same at any e^u (160-200 ns a call at alpha 0.1 to 5e4, loaded machine). The product
// of 0.003 u factors it replaces made one cycle of the engine's NaCl time-of-flight job take 0.03, 0.20,
// 17 and over 60 s at alpha0 0, 500, 5e3 and 5e4; now 0.026-0.032 s at each.
static void BM_Tof_PV_Exponent(benchmark::State& state) {
    const float alpha = 0.1f + static_cast<float>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        const float dt = -500.0f + 3500.0f * static_cast<float>(i++ % 1000) / 1000.0f;
        float value = 0;
        TSML_Tof_Shapes::Tof_Shape_Deriv d;
        TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(dt, alpha, 0.02f, 25.0f, 0.4f, value, &d, true);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tof_PV_Exponent)->Arg(0)->Arg(500)->Arg(5000)->Arg(50000);

// A prepared axial peak at every point of its window (12 widths either side, step 0.01 degrees), as the
// point loop reads it: the profile with its derivatives (Axial_Peak_Profile_Fields) and the value alone
// (Axial_Peak_Values), for peaks at 20 to 140 degrees with the three-phase job's ratios (0.008/0.006,
// few nodes) and the laboratory pair 0.025/0.035 (wide ranges at low angle). Items: peak-point pairs.
namespace {
struct Axial_Window {
    std::vector<TSML_Peak_Shapes::Axial_Peak> peaks;
    std::vector<std::vector<float>> x;
    std::size_t pairs = 0;
};
Axial_Window axial_window(float S_L, float D_L) {
    Axial_Window w;
    for (float tth0 : {20.0f, 35.0f, 50.0f, 70.0f, 100.0f, 140.0f}) {
        const float gamma = 0.06f + 0.0008f * tth0;
        TSML_Peak_Shapes::Axial_Peak p;
        TSML_Peak_Shapes::Axial_Peak_Prepare(p, gamma, S_L, D_L, tth0, true, false);
        std::vector<float> x;
        for (float t = tth0 - 12.0f * gamma; t <= tth0 + 12.0f * gamma; t += 0.01f) x.push_back(t);
        w.pairs += x.size();
        w.peaks.push_back(std::move(p));
        w.x.push_back(std::move(x));
    }
    return w;
}
} // namespace
static void axial_profiles(benchmark::State& state, float S_L, float D_L, bool derivatives) {
    const Axial_Window w = axial_window(S_L, D_L);
    std::vector<float> out(6 * 2000);
    std::vector<float> val(2000);
    for (auto _ : state) {
        for (std::size_t k = 0; k < w.peaks.size(); ++k) {
            const std::size_t m = w.x[k].size();
            if (derivatives)
                TSML_Peak_Shapes::Axial_Peak_Profile_Fields(w.peaks[k], 0.4f, w.x[k], out.data(), m);
            else
                TSML_Peak_Shapes::Axial_Peak_Values(w.peaks[k], 0.4f, w.x[k], val);
            benchmark::DoNotOptimize(out.data());
            benchmark::DoNotOptimize(val.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.pairs));
}
static void BM_Axial_Peak_Profiles_Small(benchmark::State& s) { axial_profiles(s, 0.008f, 0.006f, true); }
static void BM_Axial_Peak_Profiles_Lab(benchmark::State& s) { axial_profiles(s, 0.025f, 0.035f, true); }
static void BM_Axial_Peak_Values_Small(benchmark::State& s) { axial_profiles(s, 0.008f, 0.006f, false); }
static void BM_Axial_Peak_Values_Lab(benchmark::State& s) { axial_profiles(s, 0.025f, 0.035f, false); }
BENCHMARK(BM_Axial_Peak_Profiles_Small);
BENCHMARK(BM_Axial_Peak_Profiles_Lab);
BENCHMARK(BM_Axial_Peak_Values_Small);
BENCHMARK(BM_Axial_Peak_Values_Lab);
