// The 2D-detector viewer: the projection of 100 frames of a 640 x 256 detector (target 50 ms), the
// reciprocal-space grid of 50 frames of 128 x 128 pixels (target 0.5 s; peer: the same binning with
// numpy, the program within 2x; the grid's memory beside its cells) and the 3D model of 50 profiles of
// 5,000 points (target 0.2 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "maps/detector_geometry.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"
#include "plot/detector/model_geometry.hpp"
#include "python_peer.hpp"

using namespace quintaro::detector;

namespace {

// Builds a state holding one synthetic numor. The instrument is selected first because Detector_NX
// and Detector_NY size the count array, and the geometry is applied last, once the numor is in the
// list and current.
Detector_State loaded(int item, int frames) {
    Detector_State s;
    Select_Instrument(s, item);
    TSML_Numors::Numor_SXTAL_Type n;
    n.Numor = 1;
    n.Scan_Type = "omega";
    n.Angles = {10, 20, 30, 40, 0};
    n.UB = {{{0.12f, -0.03f, 0.01f}, {0.02f, 0.11f, -0.04f}, {-0.015f, 0.025f, 0.09f}}};
    n.Wavelength = 1.2f;
    n.N_Frames = frames;
    const int cells = s.Detector_NX * s.Detector_NY;
    // Counts is indexed by pixel and frame, both from 1. A 640 x 256 detector gives 163,840 pixels
    // per frame, so 100 frames hold about 16.4 million counts.
    n.Counts.allocate(cells, frames);
    n.Point_Params.allocate(4, frames);
    for (int f = 1; f <= frames; ++f) {
        // Row 4 moves by 0.1 per frame, from 30.1 at frame 1 to 40.0 at frame 100. The other three
        // rows aren't set here.
        n.Point_Params(4, f) = 30.0f + 0.1f * f;
        for (int p = 1; p <= cells; ++p) n.Counts(p, f) = float((7 * f + 3 * p) % 1000);
    }
    // The numor is moved, not copied, so its large count array isn't duplicated; n must not be
    // read after this line.
    s.Numor_List.push_back(std::move(n));
    s.Numor_Count = 1;
    Make_Current(s, 1);
    s.Numors_Loaded = true;
    Apply_Numor_Geometry(s);
    return s;
}

void BM_Projection_100_Frames_640x256(benchmark::State& state) {
    Detector_State s = loaded(6, 100);
    s.Projection_Mode = true;
    for (auto _ : state) {
        Build_Image(s);
        benchmark::DoNotOptimize(s.Image_Z.data());
    }
}
BENCHMARK(BM_Projection_100_Frames_640x256)->Unit(benchmark::kMillisecond);

void BM_Recip_Grid_50_Frames_128x128(benchmark::State& state) {
    Detector_State s = loaded(4, 50);
    // The text output of the grid builder goes to this in-memory stream, which keeps it off the
    // console during the timing. It gathers the output of all passes.
    std::ostringstream listing;
    for (auto _ : state) {
        Build_Recip_Grid(s, listing);
        benchmark::DoNotOptimize(s.Recip_Grid.data());
    }
    // Read after the loop, so the counters describe the last grid built. With four-byte floats a
    // grid of one million cells shows as 4 MB. The pixel figure is written out by hand and has to
    // follow the arguments given to loaded.
    state.counters["cells"] = double(s.Recip_Grid.size());
    state.counters["grid_MB"] = double(s.Recip_Grid.size() * sizeof(float)) / 1e6;
    state.counters["pixels"] = 50.0 * 128 * 128;
}
BENCHMARK(BM_Recip_Grid_50_Frames_128x128)->Unit(benchmark::kMillisecond);

// The peer bins the same number of hkl triples into a grid of the same cells with numpy.
void BM_Peer_Numpy_Binning(benchmark::State& state) {
    // The program's own grid is built once here, untimed, only to learn its divisions, so that
    // both sides bin into the same number of cells.
    Detector_State s = loaded(4, 50);
    std::ostringstream listing;
    Build_Recip_Grid(s, listing);
    const auto& d = s.Grid_Divisions;
    static const char* script = R"(
import sys, time
import numpy as np
n1, n2, n3, npix = (int(v) for v in sys.argv[1:5])
rng = np.random.default_rng(1)
hkl = rng.random((npix, 3)) * np.array([n1, n2, n3])
w = rng.random(npix) * 1000.0
best = 1e9
for _ in range(3):
    t = time.perf_counter()
    idx = np.rint(hkl).astype(np.int64)
    ok = (idx[:, 0] < n1) & (idx[:, 1] < n2) & (idx[:, 2] < n3)
    flat = idx[ok, 0] + n1 * (idx[ok, 1] + n2 * idx[ok, 2])
    sums = np.bincount(flat, weights=w[ok], minlength=n1 * n2 * n3)
    hits = np.bincount(flat, minlength=n1 * n2 * n3)
    grid = np.where(hits > 0, sums / np.maximum(hits, 1), 0.0)
    best = min(best, time.perf_counter() - t)
print(best)
)";
    // The script reads the three divisions and the 819,200 pixels in this order. Its random
    // triples are made before its clock starts. Rounding can push a coordinate up to n itself, one
    // past the last index, and the ok mask drops those before the flat index is formed.
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Script("tessera_plot_detector_peer.py", script,
                                         {std::to_string(d[0]), std::to_string(d[1]), std::to_string(d[2]),
                                          std::to_string(50 * 128 * 128)}),
        -1);
    tessera_bench::Report_Peer_Seconds(state, best, "no numpy under /usr/bin/python3");
}
BENCHMARK(BM_Peer_Numpy_Binning)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Model3D_50_Profiles_5000_Points(benchmark::State& state) {
    Profile_Map m;
    // A is one flat array of 5000 x 50 = 250,000 heights, so the sine runs on from one profile to
    // the next and stays between 100 and 300. The x axis needs np entries, here 10.00 to 59.99,
    // and p needs nprof entries, here 1 to 50.
    m.np = 5000, m.nprof = 50;
    m.A.resize(5000u * 50u);
    for (std::size_t k = 0; k < m.A.size(); ++k) m.A[k] = float(std::sin(0.001 * double(k)) * 100 + 200);
    for (int i = 0; i < 5000; ++i) m.x.push_back(10.0f + 0.01f * i);
    for (int j = 1; j <= 50; ++j) m.p.push_back(float(j));
    for (auto _ : state) {
        auto g = Model3D_Geometry(m, 1, 1, 1, 50, 0);
        benchmark::DoNotOptimize(g.Y.data());
    }
}
BENCHMARK(BM_Model3D_50_Profiles_5000_Points)->Unit(benchmark::kMillisecond);

} // namespace
