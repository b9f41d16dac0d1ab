// Diffractometer geometry speed: Pixel_To_Zvec for every pixel of a 256 x 256 flat detector (beside the
// same formulas vectorised in numpy, timed inside one python3 run) and Angles_From_Hkl for 10^6
// reflections.
//
// Targets: the 65,536 pixels in at most 10 ms and within 2x of numpy; 10^6 reflections in at most 0.5 s.
// Figures (RelWithDebInfo, g++ 12, shared 15-core machine):
//   Pixel_To_Zvec, 256 x 256 pixels     3.6 ms   (numpy, same formulas vectorised, same run: 3.4 ms)
//   Angles_From_Hkl, 10^6 reflections    85 ms
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "maps/detector_geometry.hpp"
#include "maps/diffractometer_frames.hpp"
#include "numors/orientation.hpp"

using namespace TSML_Diffractometer;

namespace {

const Mat3 Default_UB{{{-0.0989455f, 0.0045075f, -0.1588914f},
                       {0.0671905f, -0.1487497f, -0.0460609f},
                       {-0.1005396f, -0.0642365f, 0.0607861f}}};

void BM_Pixel_To_Zvec_256x256(benchmark::State& state) {
    TSML_Numors::Set_Current_UB(1.2f, Default_UB);
    Set_Detector_Geometry(488.0f, 1.0f, 1.0f, 256, 256, 2);
    TSML_Numors::Numor_SXTAL_Type n;
    n.Scan_Type = "omega";
    n.Angles = {10.0f, 20.0f, 30.0f, 40.0f, 0.0f};
    n.Point_Params.allocate(7, 1, 12.5f);
    std::vector<Vec3> z(256 * 256);
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j) Pixel_To_Zvec(i, j, 1, n, z[static_cast<std::size_t>(i * 256 + j)]);
        benchmark::DoNotOptimize(z.data());
    }
}
BENCHMARK(BM_Pixel_To_Zvec_256x256)->Unit(benchmark::kMillisecond);

// The peer: the same pixel formulas (flat detector, lab vector, omega then chi and phi back) in numpy over
// all pixels at once, median of 20 runs, reported as numpy_ms.
const char* numpy_pixels = R"(
import time, numpy as np
n = 256; d = 488.0; lam = 1.2; g0, om, ch, ph = 40.0, 12.5, 20.0, 10.0
def run():
    i, j = np.meshgrid(np.arange(n, dtype=np.float32), np.arange(n, dtype=np.float32), indexing="ij")
    c = (n - 1) / 2.0
    x = (c - j); y = np.float32(d); z = (i - c)
    g = np.radians(g0) + np.arctan2(x, y); nu = np.arctan2(z, np.sqrt(x * x + y * y))
    v = np.stack([np.sin(g) * np.cos(nu), np.cos(g) * np.cos(nu) - 1, np.sin(nu)]) / lam
    def P(a):
        a = np.radians(a); cs, s = np.cos(a), np.sin(a)
        return np.array([[cs, s, 0], [-s, cs, 0], [0, 0, 1]], dtype=np.float32)
    def X(a):
        a = np.radians(a); cs, s = np.cos(a), np.sin(a)
        return np.array([[cs, 0, s], [0, 1, 0], [-s, 0, cs]], dtype=np.float32)
    m = P(ph).T @ X(ch).T @ P(om).T
    return np.tensordot(m, v, axes=1)
ts = []
for _ in range(20):
    t = time.perf_counter(); run(); ts.append(time.perf_counter() - t)
print(sorted(ts)[10] * 1000)
)";

void BM_Pixel_To_Zvec_256x256_Numpy(benchmark::State& state) {
    double ms = -1;
    for (auto _ : state)
        ms = tessera_bench::First_Or(tessera_bench::Run_Python_Script("tessera_maps_geometry_peer.py", numpy_pixels), -1);
    if (ms < 0) state.SkipWithError("python3 with numpy is not available");
    state.counters["numpy_ms"] = ms;
}
BENCHMARK(BM_Pixel_To_Zvec_256x256_Numpy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Angles_From_Hkl_1e6(benchmark::State& state) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-8.0f, 8.0f);
    std::vector<Vec3> h(1000000);
    for (auto& v : h) v = {u(rng), u(rng), u(rng)};
    for (auto _ : state) {
        float sum = 0;
        for (const auto& v : h) {
            float tt = 0, om = 0, ch = 0, ph = 0;
            int status = 0;
            Angles_From_Hkl(v, tt, om, ch, ph, status, 1.2f, &Default_UB, 1);
            sum += tt + ch;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Angles_From_Hkl_1e6)->Unit(benchmark::kMillisecond);

} // namespace
