// Molecule conversions on a large flexible chain: the connectivity search (N^2 tables) and the
// Cartesian -> Z-matrix -> Cartesian round trip.
#include <benchmark/benchmark.h>

#include <cmath>

#include "molecules/molecule_conversions.hpp"

using namespace TSML_Molecules;

namespace {

// A helical carbon chain, 1.54 A bonds, so that every atom has a bonded atom before it.
Molecule_Type Chain(int n) {
    Molecule_Type m;
    Init_Molecule(m, n);
    m.Coordinates_Type = 'C';
    for (int i = 0; i < n; ++i) {
        const float t = 1.9f * static_cast<float>(i);
        m.Atom_Coord[static_cast<std::size_t>(i)] = {1.2f * std::cos(t), 1.2f * std::sin(t), 0.9f * static_cast<float>(i)};
        m.Atom_Species[static_cast<std::size_t>(i)] = "C";
    }
    return m;
}

void BM_Connectivity(benchmark::State& state) {
    const Molecule_Type base = Chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Molecule_Type m = base;
        benchmark::DoNotOptimize(Connectivity(m));
    }
}
BENCHMARK(BM_Connectivity)->Arg(50)->Arg(200)->Arg(1000);

void BM_Zmatrix_Round_Trip(benchmark::State& state) {
    Molecule_Type base = Chain(static_cast<int>(state.range(0)));
    Connectivity(base);
    base.Connectivity_Set = true;
    for (auto _ : state) {
        Molecule_Type m = base;
        Cartesian_to_Zmatrix(m);
        benchmark::DoNotOptimize(Zmatrix_to_Cartesian(m));
    }
}
BENCHMARK(BM_Zmatrix_Round_Trip)->Arg(200)->Arg(1000);

} // namespace
