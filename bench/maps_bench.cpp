// Density-map statistics of a 256^3 map beside numpy's mean and std in double, and the resampling of a
// 128^3 map onto a box grid beside scipy's ndimage.map_coordinates (order 1, periodic), the peers timed
// in the same run through /usr/bin/python3 (best of their repeats; skipped without them).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "maps/isosurface_mesh.hpp"
#include "maps/map_peaks.hpp"
#include "maps/map_statistics.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/sym_oper.hpp"

namespace {

using namespace TSML_Density_Maps;

// One full period along each axis, so the map joins up with itself at the cell edges. The first
// index runs fastest. Values stay between 998 and 1002: for n = 128 the point (32, 0, 0) gives
// 1000 + 1 * 1 + 0 = 1001. The large offset beside a small spread makes mean and sigma sensitive
// to how the sums are accumulated.
std::vector<float> smooth_map(int n) {
    std::vector<float> m(std::size_t(n) * n * n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                m[i + std::size_t(n) * (j + std::size_t(n) * k)] =
                    1000.0f + std::sin(6.2831853f * i / n) * std::cos(6.2831853f * j / n) + std::sin(6.2831853f * k / n);
    return m;
}

void BM_Density_Map_Stats_256(benchmark::State& state) {
    const std::vector<float> m = smooth_map(256);
    float mx, mn, mean, sigma;
    for (auto _ : state) {
        Density_Map_Stats(Map_View<const float>(m.data(), 256, 256, 256), mx, mn, mean, sigma);
        benchmark::DoNotOptimize(sigma);
    }
}
BENCHMARK(BM_Density_Map_Stats_256)->Unit(benchmark::kMillisecond);

void BM_Map_To_Box_Grid_128(benchmark::State& state) {
    const std::vector<float> m = smooth_map(128);
    // 128 steps along an axis have 129 nodes, both ends included.
    std::vector<float> out(std::size_t(129) * 129 * 129);
    for (auto _ : state) {
        // The same six limits as in the Python script, which reads them as a low and high pair per
        // axis. They reach outside the cell on purpose of the periodic case: x = -0.3 is grid
        // position -38.4, which wraps to 89.6.
        Map_To_Box_Grid(Map_View<const float>(m.data(), 128, 128, 128), {128, 128, 128},
                        {-0.3f, 0.45f, 0.1f, 1.2f, 0.25f, 0.75f}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Map_To_Box_Grid_128)->Unit(benchmark::kMillisecond);

void BM_Isosurface_Mesh_128(benchmark::State& state) {
    const std::vector<float> m = smooth_map(128);
    std::vector<int> counts;
    std::vector<Mesh_Point> pts;
    // Inside the map's range of 998 to 1002, so there is a surface to find.
    const std::vector<float> level{1000.5f};
    for (auto _ : state) {
        Isosurface_Mesh(Map_View<const float>(m.data(), 128, 128, 128), {128, 128, 128}, level, "TT", counts, pts,
                        std::nullopt, std::nullopt, 5000000);
        benchmark::DoNotOptimize(pts.data());
    }
    state.counters["points"] = double(pts.size());
}
BENCHMARK(BM_Isosurface_Mesh_128)->Unit(benchmark::kMillisecond);

// 50 peaks of a 96^3 map of P 1 21/c 1: Gaussians (0.5 A) on 50 sites and their images.
void BM_Search_Map_Peaks_50_P21c_96(benchmark::State& state) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({12.0f, 13.0f, 14.0f}, {90.0f, 100.0f, 90.0f}, cell);
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", group);
    const int n = 96;
    std::vector<float> m(std::size_t(n) * n * n, 0.0f);
    for (int s = 0; s < 50; ++s) {
        // Multiples of irrational steps, folded by fmod, scatter the sites without a random
        // generator, so each run gets the same map. For s = 1 the site is about (0.514, 0.432,
        // 0.918). Folding y at 0.5 keeps the sites in half of the cell; the symmetry operators
        // fill the rest.
        const std::array<float, 3> site{std::fmod(0.1f + 0.41421356f * s, 1.0f), std::fmod(0.2f + 0.73205081f * s, 0.5f),
                                        std::fmod(0.3f + 0.61803399f * s, 1.0f)};
        for (const auto& op : group.Ops) {
            const auto y = TSML_Symmetry::Transform_Point(op, site);
            // floor rather than a plain cast, because an image may have negative coordinates: -0.1
            // * 96 = -9.6 belongs to voxel -10, not -9.
            const int ci = int(std::floor(y[0] * n)), cj = int(std::floor(y[1] * n)), ck = int(std::floor(y[2] * n));
            for (int dk = -6; dk <= 6; ++dk)
                for (int dj = -6; dj <= 6; ++dj)
                    for (int di = -6; di <= 6; ++di) {
                        // The remainder of a negative number is negative in C++, hence the second
                        // step: -16 % 96 is -16, and adding 96 gives voxel 80.
                        const int i = ((ci + di) % n + n) % n, j = ((cj + dj) % n + n) % n, k = ((ck + dk) % n + n) % n;
                        // Distances use the unwrapped index. With the wrapped one, a voxel across
                        // the cell edge would appear almost a whole cell away from its peak.
                        const float dx = (float(ci + di) / n - y[0]) * 12.0f, dy = (float(cj + dj) / n - y[1]) * 13.0f,
                                    dz = (float(ck + dk) / n - y[2]) * 14.0f;
                        // Added, not assigned, so neighbouring peaks may overlap. Heights rise
                        // from 5.0 to 9.9 with s, which gives the sites different strengths.
                        m[i + std::size_t(n) * (j + std::size_t(n) * k)] +=
                            (5.0f + 0.1f * s) * std::exp(-2.0f * (dx * dx + dy * dy + dz * dz));
                    }
        }
    }
    std::vector<TSML_Density_Maps::Map_Peak> list;
    int found = 0;
    for (auto _ : state) {
        // The argument carries the wanted number in and the number found out, so it must be set
        // again before every search.
        found = 50;
        TSML_Density_Maps::Search_Map_Peaks(Map_View<const float>(m.data(), n, n, n), group, cell, found, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["peaks"] = found;
}
BENCHMARK(BM_Search_Map_Peaks_50_P21c_96)->Unit(benchmark::kMillisecond);

// The first argument picks the job, and any name other than stats or vtk runs the resampling.
// Arrays are indexed [x, y, z], so the vtk branch transposes before flattening to make x run
// fastest. Each branch ends in a single printed number, its best time in seconds.
const char* peer_script = R"(
import sys, time
import numpy as np
from scipy.ndimage import map_coordinates
def smooth(n):
    i = np.arange(n, dtype=np.float32)
    t = (np.float32(6.2831853) * i / np.float32(n)).astype(np.float32)
    return (1000.0 + np.sin(t)[:, None, None] * np.cos(t)[None, :, None] + np.sin(t)[None, None, :]).astype(np.float32)
which = sys.argv[1]
best = 1e30
if which == "stats":
    m = smooth(256)
    for r in range(5):
        t = time.perf_counter(); d = m.astype(np.float64); d.mean(); d.std(); best = min(best, time.perf_counter() - t)
elif which == "vtk":
    import vtk
    from vtk.util import numpy_support
    m = smooth(128)
    img = vtk.vtkImageData(); img.SetDimensions(128, 128, 128)
    img.GetPointData().SetScalars(numpy_support.numpy_to_vtk(m.transpose(2, 1, 0).ravel(), deep=1))
    for r in range(3):
        t = time.perf_counter()
        mc = vtk.vtkMarchingCubes(); mc.SetInputData(img); mc.SetValue(0, 1000.5); mc.ComputeNormalsOff(); mc.Update()
        best = min(best, time.perf_counter() - t)
else:
    m = smooth(128)
    box = [-0.3, 0.45, 0.1, 1.2, 0.25, 0.75]
    ax = [(box[2 * a] + np.arange(129) * abs(box[2 * a + 1] - box[2 * a]) / 128) * 128 for a in range(3)]
    for r in range(3):
        t = time.perf_counter()
        g = np.meshgrid(ax[0], ax[1], ax[2], indexing="ij")
        map_coordinates(m, [g[0].ravel(), g[1].ravel(), g[2].ravel()], order=1, mode="grid-wrap")
        best = min(best, time.perf_counter() - t)
print(best)
)";

// The fallback of 0.0 turns a script without a result, for instance where vtk is not installed,
// into a skipped benchmark instead of a zero time.
void peer(benchmark::State& state, const char* which) {
    const double best =
        tessera_bench::First_Or(tessera_bench::Run_Python_Script("tessera_maps_bench.py", peer_script, {which}), 0.0);
    if (!(best > 0.0)) {
        state.SkipWithError("no numpy/scipy under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
}
void BM_Numpy_Mean_Std_256(benchmark::State& state) { peer(state, "stats"); }
void BM_Scipy_Map_Coordinates_128(benchmark::State& state) { peer(state, "grid"); }
void BM_Vtk_Marching_Cubes_128(benchmark::State& state) { peer(state, "vtk"); }
BENCHMARK(BM_Vtk_Marching_Cubes_128)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Numpy_Mean_Std_256)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scipy_Map_Coordinates_128)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
