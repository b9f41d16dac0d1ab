// Unique reflection lists of a large monoclinic and a large cubic cell (the lists a refinement
// generates for every phase); compare with cctbx miller.build_set on the same machine.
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
    for (auto _ : state) {
        TSML_Hkl_Tools::Refl_Unique_Array(cell, g, true, 0.0f, 0.5f / dmin, n, refl);
        benchmark::DoNotOptimize(refl.data());
    }
    state.counters["reflections"] = n;
}

void BM_Unique_P21c(benchmark::State& state) { unique(state, "P 1 21/c 1", {10, 11, 12}, {90, 100, 90}, 0.5f); }
void BM_Unique_Fm3m(benchmark::State& state) { unique(state, "F m -3 m", {20, 20, 20}, {90, 90, 90}, 0.4f); }

} // namespace

BENCHMARK(BM_Unique_P21c)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique_Fm3m)->Unit(benchmark::kMillisecond);
