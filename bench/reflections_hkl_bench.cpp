// Unique reflection lists of a large monoclinic and large cubic cells (the lists a refinement
// generates for every phase); compare with cctbx miller.build_set and gemmi make_miller_array on the
// same machine. Measured beside gemmi (cases/cif-symmetry harness lb.cpp and peers2.py, one core in
// turn, best of 5 x 3, a loaded machine): I m -3 m a 15, d 0.45 (1,894 of 77,604): 0.51-0.53 ms against
// gemmi's 3.06-3.07 (was 1.15x gemmi); F d -3 m a 24.3, d 0.7: 0.89-0.91 against 3.96-4.18; P 21 21 21
// d 0.6: 1.54-1.57 against 7.96-8.12. The cubic scans visit only the wedge of their unit.
#include <benchmark/benchmark.h>

#include <vector>

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_generation.hpp"
#include "symmetry/construction.hpp"
#include "symtab/settings_table.hpp"

namespace {

void unique(benchmark::State& state, const char* symbol, TSML_Math3D::Vec3 lengths, TSML_Math3D::Vec3 angles,
            float dmin) {
    TSML_Group_Tables::Init_Settings_Table();
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup(symbol, g);
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell(lengths, angles, cell);
    std::vector<TSML_Hkl_Tools::Hkl_Type> refl(200000);
    int n = 0;
    // The call clears the whole array it is given: it is given what the list needs, as callers size it.
    TSML_Hkl_Tools::Refl_Unique_Array(cell, g, true, 0.0f, 0.5f / dmin, n, refl);
    refl.assign(std::size_t(n) + 16, TSML_Hkl_Tools::Hkl_Type{});
    for (auto _ : state) {
        TSML_Hkl_Tools::Refl_Unique_Array(cell, g, true, 0.0f, 0.5f / dmin, n, refl);
        benchmark::DoNotOptimize(refl.data());
    }
    state.counters["reflections"] = n;
}

void BM_Unique_P21c(benchmark::State& state) { unique(state, "P 1 21/c 1", {10, 11, 12}, {90, 100, 90}, 0.5f); }
void BM_Unique_Fm3m(benchmark::State& state) { unique(state, "F m -3 m", {20, 20, 20}, {90, 90, 90}, 0.4f); }
void BM_Unique_Im3m(benchmark::State& state) { unique(state, "I m -3 m", {15, 15, 15}, {90, 90, 90}, 0.45f); }
void BM_Unique_Fd3m(benchmark::State& state) { unique(state, "F d -3 m", {24.3f, 24.3f, 24.3f}, {90, 90, 90}, 0.7f); }
void BM_Unique_Pa3(benchmark::State& state) { unique(state, "P a -3", {12.5f, 12.5f, 12.5f}, {90, 90, 90}, 0.5f); }

} // namespace

BENCHMARK(BM_Unique_P21c)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique_Fm3m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique_Im3m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique_Fd3m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique_Pa3)->Unit(benchmark::kMillisecond);
