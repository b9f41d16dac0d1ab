// Coordination table of a structure with 500 atoms in the cell (125 in the asymmetric unit of
// P 1 21/c 1) and a 3.5 A limit. Positions follow the additive recurrence x_i = frac(0.1 + i alpha)
// with alpha = (sqrt(2) - 1, sqrt(3) - 1, golden ratio - 1), so the same structure is easy to rebuild
// elsewhere for comparison.
#include <benchmark/benchmark.h>

#include <cmath>

#include "atoms/coordination.hpp"
#include "symmetry/construction.hpp"

namespace {

struct Bench_Structure {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
};

const Bench_Structure& structure() {
    static const Bench_Structure s = [] {
        Bench_Structure b;
        TSML_Crystal_Metrics::Set_Cell({15.0f, 17.0f, 20.0f}, {90.0f, 100.0f, 90.0f}, b.cell);
        TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", b.group);
        const int n = 125;
        TSML_Atoms::Allocate_Atom_List(n, b.atoms);
        const double alpha[3] = {std::sqrt(2.0) - 1.0, std::sqrt(3.0) - 1.0, (std::sqrt(5.0) - 1.0) / 2.0};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                const double v = 0.1 + (i + 1) * alpha[k];
                b.atoms.Atoms[i].X[k] = static_cast<float>(v - std::floor(v));
            }
        return b;
    }();
    return s;
}

void BM_Coordination_Table_500(benchmark::State& state) {
    const Bench_Structure& s = structure();
    const float dmax = 3.5f;
    long long contacts = 0;
    // Sized once, filled on every evaluation, as the global optimisation uses the table.
    int cap = 0;
    TSML_Geometry::Allocate_Coordination(s.atoms.N_Atoms, s.group.Multiplicity, dmax, cap);
    for (auto _ : state) {
        TSML_Geometry::Set_Coordination_All(cap, dmax, s.cell, s.group, s.atoms);
        contacts = 0;
        for (int c : TSML_Geometry::Coord_Table.Neighbour_Count) contacts += c;
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_Coordination_Table_500)->Unit(benchmark::kMillisecond);

// The same with the table re-created before every fill.
void BM_Coordination_Table_500_Allocate(benchmark::State& state) {
    const Bench_Structure& s = structure();
    const float dmax = 3.5f;
    for (auto _ : state) {
        int cap = 0;
        TSML_Geometry::Allocate_Coordination(s.atoms.N_Atoms, s.group.Multiplicity, dmax, cap);
        TSML_Geometry::Set_Coordination_All(cap, dmax, s.cell, s.group, s.atoms);
        benchmark::DoNotOptimize(TSML_Geometry::Coord_Table.Neighbour_Count.data());
    }
}
BENCHMARK(BM_Coordination_Table_500_Allocate)->Unit(benchmark::kMillisecond);

} // namespace
