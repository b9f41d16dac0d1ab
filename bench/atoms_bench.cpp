// Benchmarks of the atom-list operations and of the cell-finder chain (Niggli reduction with its
// transformation search, two-fold axes, conventional cell) they are used with.
#include <benchmark/benchmark.h>

#include <string>

#include "atoms/atom_expansion.hpp"
#include "atoms/bin_atom_list.hpp"
#include "cell/conventional_cell.hpp"
#include "cell/niggli.hpp"
#include "symmetry/construction.hpp"

#include <sstream>

using namespace TSML_Crystal_Metrics;

static void BM_Niggli_With_Transformation(benchmark::State& state) {
    for (auto _ : state) {
        // The lengths come from a cubic edge of 5.43: 5.43 / sqrt(2) = 3.83959 and 5.43 x
        // sqrt(1.5) = 6.65036.
        Cell_Parameters p{3.83959f, 6.65036f, 5.43f, 35.26439f, 45.0f, 30.0f}; // an fcc primitive cell, skewed
        Cell_Type cell;
        Mat3 t{};
        Niggli_From_Parameters(p, nullptr, &cell, &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_Niggli_With_Transformation);

static void BM_Cell_Finder_Chain(benchmark::State& state) {
    for (auto _ : state) {
        Cell_Parameters p{3.83959f, 6.65036f, 5.43f, 35.26439f, 45.0f, 30.0f};
        Cell_Type reduced, conv;
        // No matrix is requested here, unlike in the benchmark above, so the two reductions are
        // not the same call.
        Niggli_From_Parameters(p, nullptr, &reduced);
        Twofold_Axes_Type tf;
        Twofold_Axes_Search(reduced, 3.0f, tf);
        Mat3i tr{};
        std::string msg;
        bool ok = false;
        // Works from the axes found in the reduced cell, so the three calls must stay in this
        // order.
        Get_Conventional_Cell(tf, conv, tr, msg, ok);
        benchmark::DoNotOptimize(conv);
    }
}
BENCHMARK(BM_Cell_Finder_Chain);

static void BM_Expand_Fm3m_General(benchmark::State& state) {
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup("F m -3 m", g);
    TSML_Atoms::Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(state.range(0)), list);
    // x steps by 0.01 at fixed y and z, so 100 atoms run from 0 to 0.99 without repeating a site.
    // The atom at x = 0 lies on a mirror plane and has fewer distinct images than the 192 of a
    // general position.
    for (int i = 0; i < list.N_Atoms; ++i) list.Atoms[i].X = {0.01f * i, 0.13f, 0.29f};
    for (auto _ : state) {
        TSML_Atoms::Atom_List_Type out;
        TSML_Atoms::Expand_Atom_List_P1(g, list, out, true);
        benchmark::DoNotOptimize(out.N_Atoms);
    }
}
BENCHMARK(BM_Expand_Fm3m_General)->Arg(10)->Arg(100);

static void BM_Bin_Atom_Round_Trip(benchmark::State& state) {
    TSML_Atoms::Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(state.range(0)), list);
    for (auto _ : state) {
        // A new stream for each pass keeps earlier records out of the read. Writing does not move
        // the read position of a string stream, so reading starts at the first byte without a
        // seek.
        std::stringstream io;
        TSML_Atoms::Write_Bin_Atom_List(list, io);
        TSML_Atoms::Atom_List_Type back;
        bool ok = false;
        TSML_Atoms::Read_Bin_Atom_List(back, io, ok);
        benchmark::DoNotOptimize(back.N_Atoms);
    }
}
BENCHMARK(BM_Bin_Atom_Round_Trip)->Arg(1000);
