// Timings of the cell module: the cell constructor, the full transformation search (all
// 1,953,125 candidates when nothing matches), the Jacobi diagonalisation and the 3x3 solver.
#include <benchmark/benchmark.h>

#include "cell/cell_transformations.hpp"
#include "cell/crystal_cell.hpp"
#include "cell/integer_systems.hpp"
#include "cell/vector3.hpp"

using namespace TSML_Crystal_Metrics;

static void BM_Set_Cell(benchmark::State& state) {
    Cell_Type c;
    for (auto _ : state) {
        Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_Set_Cell);

static void BM_Find_Cell_Transformation_NotFound(benchmark::State& state) {
    Cell_Type c;
    // The cell is built once outside the loop, so the timing covers the search alone.
    Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, c);
    Mat3 t;
    bool found = false;
    for (auto _ : state) {
        // Edges of 100 with right angles are far from this small triclinic cell, so no candidate
        // matches and the search cannot stop early.
        Find_Cell_Transformation(c, {100, 100, 100, 90, 90, 90}, t, found);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_Find_Cell_Transformation_NotFound)->Unit(benchmark::kMillisecond);

static void BM_Jacobi_Eigen3(benchmark::State& state) {
    // Symmetric, with all off-diagonal elements non-zero, so there are rotations to do; a diagonal
    // matrix would leave nothing to measure.
    const Mat3 a{{{4, 1, 0.5f}, {1, 3, 0.2f}, {0.5f, 0.2f, 2}}};
    Vec3 e;
    Mat3 v;
    for (auto _ : state) {
        TSML_Math3D::Jacobi_Eigen3(a, e, v);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_Jacobi_Eigen3);

static void BM_Solve_Integer_System3(benchmark::State& state) {
    // Each row sums to zero, so the matrix is singular and (t, t, t) can be added to any solution.
    // The right-hand side below is still consistent, since 0.25 + 0.5 - 0.75 = 0.
    const TSML_Math3D::Mat3i a{{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}};
    Vec3 f, m;
    TSML_Math3D::Vec3i k;
    for (auto _ : state) {
        TSML_Math3D::Solve_Integer_System3(a, {0.25f, 0.5f, -0.75f}, f, m, k);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_Solve_Integer_System3);
