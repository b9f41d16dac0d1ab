// The rigid-group structure-factor kernel over a reflection list: the 50 atoms of the crystal kernel's
// benchmark (P 1 21/c 1, cen 2, every unique reflection to d = 0.8 A) as free atoms of a rigid-group
// phase, the value alone and with the derivatives of their 550 parameters, and the same count of atoms
// as ten standard groups of five with the derivatives of every group parameter (origin, three angles,
// internal coordinates, B, occupancy).
//
// Targets: without derivatives within 2x of python3-cctbx's direct summation of the same atoms and
// reflections (timed in the same run through /usr/bin/python3, skipped when cctbx is missing); with
// every derivative at most 5x that. Both sides print the sum of |F|^2 of the free atoms as a check.
// Figures (RelWithDebInfo, g++ 12, one core by taskset, medians of 3 repetitions, CPU time; 3,608
// reflections): free atoms 19.5 ms, with 550 derivatives 42.3 ms; ten groups 24.5 ms, with 310
// derivatives 45.3 ms; cctbx 32.3 ms (sum of |F|^2 25.0315e6 on both sides).
#include <benchmark/benchmark.h>

#include "sfac_fifty_atoms.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/rigid/rigid_groups.hpp"

namespace {

using namespace tessera_bench::fifty_atoms;

Bench_State make_state(bool derivatives, bool groups) {
    Bench_State b = make_base_state();
    auto& st = *b.st;
    st.Ph.Jbt(1) = 4;
    st.Ctl.Cycle_Now = 1;
    auto& cell = st.Ph.Phase_Metrics(1);
    TSML_Crystal_Metrics::Set_Cell({float(Cell[0]), float(Cell[1]), float(Cell[2])},
                                   {float(Cell[3]), float(Cell[4]), float(Cell[5])}, cell);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            st.Ph.Phase_Cr_Orth(1 + r + 3 * c, 1) = cell.Cr_Orth_cel[r][c];
            st.Ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = cell.Orth_Cr_cel[r][c];
        }
    for (int j = 0; j < Atoms; ++j) {
        const int i = j + 1;
        const auto x = position(j);
        auto code = [&](int c) {
            st.At.Atom_Code(i, c) = ++b.npar;
            st.At.Atom_Mult(i, c) = 1.0f;
        };
        if (!groups) {
            st.At.Atom_Label(i) = "A";
            if (derivatives) {
                st.At.N_t(i) = 2;
                for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) code(c);
            }
            continue;
        }
        // Ten standard groups of five atoms: origin at the first atom's position, the others 1.2 to
        // 1.6 A away in spherical coordinates.
        const int k = j % 5;
        st.At.Atom_Label(i) = std::string(1, char('A' + j / 5)) + std::to_string(k + 1);
        if (k == 0) {
            st.At.Atom_Par(i, 6) = 1.0f;
            st.At.Atom_Par(i, 7) = 0.3f + 0.1f * float(j);
            st.At.Atom_Par(i, 8) = 0.2f * float(j);
            for (int c = 0; c < 3; ++c) st.At.Atom_Par(i, 12 + c) = float(x[std::size_t(c)]);
            st.At.Atom_Par(i, 15) = 0.05f * float(j);
        } else {
            st.At.Atom_Par(i, 9) = 1.2f + 0.1f * float(k);
            st.At.Atom_Par(i, 10) = 0.7f * float(k);
            st.At.Atom_Par(i, 11) = 1.3f * float(k);
        }
        if (derivatives) {
            for (int c : {4, 5, 9, 10, 11}) code(c);
            if (k == 0)
                for (int c : {7, 8, 12, 13, 14, 15}) code(c);
        }
    }
    st.Ctl.MAXS = b.npar;
    return b;
}

double run_pass(Bench_State& b, float* deriv) {
    return Run_Pass(b, deriv, [](auto&&... a) { refine::Sfac_Rigid_Groups_Deriv(a...); });
}

void run_bench(benchmark::State& state, bool derivatives, bool groups) {
    auto b = make_state(derivatives, groups);
    std::vector<float> d(std::size_t(b.npar) + 1, 0.0f);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, derivatives ? d.data() : nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reflections"] = double(b.refl.h.size());
    state.counters["parameters"] = b.npar;
    state.counters["sum_F2"] = sum;
}

void BM_Sfac_Rigid_Free_Value(benchmark::State& s) { run_bench(s, false, false); }
void BM_Sfac_Rigid_Free_Derivatives(benchmark::State& s) { run_bench(s, true, false); }
void BM_Sfac_Rigid_Groups_Value(benchmark::State& s) { run_bench(s, false, true); }
void BM_Sfac_Rigid_Groups_Derivatives(benchmark::State& s) { run_bench(s, true, true); }
BENCHMARK(BM_Sfac_Rigid_Free_Value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Free_Derivatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Groups_Value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Groups_Derivatives)->Unit(benchmark::kMillisecond);

void BM_Cctbx_Direct(benchmark::State& state) { Run_Cctbx_Direct(state, "tessera_refine_rigid"); }
BENCHMARK(BM_Cctbx_Direct)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
