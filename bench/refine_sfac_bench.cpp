// The crystal structure-factor kernel over a reflection list: 50 atoms in P 1 21/c 1 (cen 2, two
// operators of the reduced set), every unique reflection to d = 0.8 A, the value alone and the value
// with the derivatives of every atom parameter (x y z B occupancy and the six betas: 550 parameters).
//
// Targets: the value no slower than python3-cctbx's direct summation of the same structure over the
// same reflections (timed in the same run through /usr/bin/python3, best of its repeats in process CPU
// time, to be read beside our CPU column on a loaded machine; skipped when cctbx is missing); with
// derivatives at most 3x the value alone. The structure follows an additive
// recurrence, so both sides build it from the same few numbers; both print the sum of |F|^2 as a check.
// Figures (RelWithDebInfo, g++ 12, one core by taskset, medians of 5 repetitions, machine load about 50,
// CPU time; 3,608 reflections): value 11.0 ms, with 550 derivatives 20.4 ms (1.9x), cctbx 32.4 ms.
#include <benchmark/benchmark.h>

#include "sfac_fifty_atoms.hpp"

#include <algorithm>
#include <vector>

#include "refine/sfac/scattering_setup.hpp"
#include "refine/sfac/sfac_crystal.hpp"

namespace {

using namespace tessera_bench::fifty_atoms;

Bench_State make_state(bool derivatives) {
    Bench_State b = make_base_state();
    auto& st = *b.st;
    if (derivatives)
        for (int i = 1; i <= Atoms; ++i) {
            st.At.N_t(i) = 2;
            for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
                st.At.Atom_Code(i, c) = ++b.npar;
                st.At.Atom_Mult(i, c) = 1.0f;
            }
        }
    st.Ctl.MAXS = b.npar;
    return b;
}

double run_pass(Bench_State& b, float* deriv) {
    return Run_Pass(b, deriv, [](auto&&... a) { refine::Sfac_Crystal(a...); });
}

void BM_Sfac_Crystal_Value(benchmark::State& state) {
    auto b = make_state(false);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reflections"] = double(b.refl.h.size());
    state.counters["sum_F2"] = sum;
}
BENCHMARK(BM_Sfac_Crystal_Value)->Unit(benchmark::kMillisecond);

void BM_Sfac_Crystal_Derivatives(benchmark::State& state) {
    auto b = make_state(true);
    std::vector<float> d(std::size_t(b.npar) + 1, 0.0f);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, d.data());
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["parameters"] = b.npar;
    state.counters["sum_F2"] = sum;
}
BENCHMARK(BM_Sfac_Crystal_Derivatives)->Unit(benchmark::kMillisecond);

void BM_Cctbx_Direct(benchmark::State& state) { Run_Cctbx_Direct(state, "tessera_refine_sfac"); }
BENCHMARK(BM_Cctbx_Direct)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
