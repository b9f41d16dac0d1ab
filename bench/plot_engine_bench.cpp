// The plotting program's plot engine (offscreen, run with QT_QPA_PLATFORM=offscreen): the rebuild and 2D
// plot of the PbSO4 refinement profile into a 1200 x 800 bitmap beside the layer's bare polyline of as many
// points; 40 profiles of 6001 points in "multi"; the extents and focus rules over 2000 profiles of 6001
// points beside numpy's min and max of the same arrays; one expose repaint (one bitmap copy).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "plot/graph2d.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/profile_openers.hpp"
#include "plot/window_calls.hpp"

namespace {

using namespace quintaro;
using quintaro::window::plot_graph2d;

// Qt keeps referring to argc and argv while the application lives, so they are statics and not
// locals of the constructor. The array ends with a null pointer, as main's does.
struct Layer {
    Layer() {
        static int argc = 1;
        static char name[] = "plot_engine_bench";
        static char* argv[] = {name, nullptr};
        gk::init(argc, argv);
    }
};
// The static starts the layer on the first call and never again in this process, so each drawing
// benchmark can call it freely. Benchmarks that draw nothing leave it out.
Layer& layer() {
    static Layer l;
    return l;
}

// Makes a profile that swings between 100 and 150 times scale, with x rising from 10 by 0.025, so
// 6001 points end at 160. n must be at least 1, because the extents are read from the first and
// last x.
Profile_Entry pattern(int n, float scale) {
    Profile_Entry e;
    auto& p = e.data;
    for (int i = 0; i < n; ++i) {
        const float x = 10.0f + 0.025f * float(i);
        p.x.push_back(x);
        p.y.push_back(scale * (100.0f + 50.0f * std::sin(0.37f * x) * std::sin(0.37f * x)));
    }
    // Copied only after the loop has filled y. With sigma and bgr sized to n as well, all five
    // arrays have one entry per point.
    p.ycalc = p.y;
    p.sigma.assign(std::size_t(n), 1.0f);
    p.bgr.assign(std::size_t(n), 0.0f);
    p.npts = n;
    p.scattering_variable = "2theta";
    p.instrument_constants = {1.5406f, 1.5444f, 0.5f};
    p.xmin = p.x.front(), p.xmax = p.x.back();
    p.ymin = 0, p.ymax = 150 * scale;
    e.info.kind = "DATA";
    e.info.file_name = "p.dat";
    return e;
}

Quintaro_State pbso4() {
    Quintaro_State s;
    // The path starts from the source folder fixed at build time, so it doesn't depend on the
    // working directory. A failed read shows up as an empty store, which the callers test for.
    Open_Prf_File(s, std::string(TESSERA_SOURCE_DIR) + "/plot/core/tests/data/pbso4.prf");
    return s;
}

void BM_Remake_And_Plot_PbSO4(benchmark::State& state) {
    layer();
    auto s = pbso4();
    if (s.store.nperfiles() < 1) {
        // Without a profile there is no store[1] to use below, so the benchmark reports the reason
        // and leaves before the timed loop.
        state.SkipWithError("pbso4.prf not read");
        return;
    }
    for (auto _ : state) {
        // The remake comes first because it sets the limits that the plot is then given; both are
        // timed.
        Plot_ReMake(s);
        const auto& l = s.limits;
        plot_graph2d(s, 1, l.Xmin, l.Xmax, l.Ymin, l.Ymax, "", 1200, 800, -1);
    }
    state.counters["points"] = double(s.store[1].data.npts);
}
BENCHMARK(BM_Remake_And_Plot_PbSO4)->Unit(benchmark::kMillisecond);

// The layer's own figure: one polyline of the profile's points into a bitmap of the same size.
void BM_Bare_Polyline_PbSO4(benchmark::State& state) {
    layer();
    auto s = pbso4();
    if (s.store.nperfiles() < 1) {
        state.SkipWithError("pbso4.prf not read");
        return;
    }
    const auto& d = s.store[1].data;
    // The points are converted to double before the loop, so the reference figure holds drawing
    // only and no conversion.
    const std::vector<double> x(d.x.begin(), d.x.end()), y(d.y.begin(), d.y.end());
    const int b = gk::bitmap_create(1200, 800);
    for (auto _ : state) {
        // One bitmap serves all passes. It is cleared each time so that lines don't pile up, and
        // the units are set before the polyline because its points are in the profile's own
        // coordinates.
        gk::graphics_select_bitmap(b);
        gk::graphics_clear(0xffffff);
        gk::graphics_units(d.xmin, d.ymin, d.xmax, d.ymax);
        gk::polyline(x, y);
    }
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_Bare_Polyline_PbSO4)->Unit(benchmark::kMillisecond);

void BM_Multi_40_Profiles(benchmark::State& state) {
    layer();
    Quintaro_State s;
    // The scale grows from 1.00 to 2.95, so the curves differ in height and the tallest has its
    // ymax at 442.5.
    for (int j = 0; j < 40; ++j) s.store.entries.push_back(pattern(6001, 1.0f + 0.05f * float(j)));
    s.Xspace = "2theta";
    s.plot_mode = "multi";
    // The ranges are made once, outside the loop, so this benchmark times the drawing alone,
    // unlike the PbSO4 one, which also remakes on each pass.
    Remake_Ranges(s);
    for (auto _ : state) {
        const auto& l = s.limits;
        plot_graph2d(s, 40, l.Xmin, l.Xmax, l.Ymin, l.Ymax, "", 1200, 800, -1);
    }
}
BENCHMARK(BM_Multi_40_Profiles)->Unit(benchmark::kMillisecond);

void BM_Extents_And_Focus_2000(benchmark::State& state) {
    Quintaro_State s;
    // Scales run from 1.000 to 2.999 over 2000 x 6001, about 12 million points. Nothing is drawn,
    // so the layer isn't started.
    for (int j = 0; j < 2000; ++j) s.store.entries.push_back(pattern(6001, 1.0f + 0.001f * float(j)));
    s.Xspace = "2theta";
    s.plot_mode = "multi";
    for (auto _ : state) {
        Remake_Ranges(s);
        Focus_Yrange(s);
        benchmark::DoNotOptimize(s.limits.Ymax);
    }
}
BENCHMARK(BM_Extents_And_Focus_2000)->Unit(benchmark::kMillisecond);

// The rows follow the formula of pattern, scale included. The script measures processor time, not
// wall time, and only around the minimum and maximum of each row; building the rows isn't counted.
const char* const Numpy_Script = R"(
import time, numpy
x = numpy.float32(10) + numpy.float32(0.025) * numpy.arange(6001, dtype=numpy.float32)
rows = [(1 + 0.001 * j) * (100 + 50 * numpy.sin(0.37 * x) ** 2) for j in range(2000)]
best = 1e9
for _ in range(5):
    t = time.process_time()
    lo = min(float(r.min()) for r in rows)
    hi = max(float(r.max()) for r in rows)
    best = min(best, time.process_time() - t)
print(best)
)";

void BM_Peer_Numpy_Min_Max_2000(benchmark::State& state) {
    tessera_bench::Report_Peer_Seconds(
        state, tessera_bench::First_Or(tessera_bench::Run_Python_Script("plot_engine_numpy.py", Numpy_Script), -1),
        "no numpy under /usr/bin/python3");
}
BENCHMARK(BM_Peer_Numpy_Min_Max_2000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// An expose: the last plot's bitmap copied to the main window.
void BM_Expose_Repaint(benchmark::State& state) {
    layer();
    gk::Window_Options o;
    o.title = "plot_engine_bench";
    o.width = 1200, o.height = 800;
    gk::window_open(o);
    auto s = pbso4();
    if (s.store.nperfiles() < 1) {
        state.SkipWithError("pbso4.prf not read");
        return;
    }
    // A reference, not a copy: it is taken before the remake but read after it, so the plot call
    // sees the new limits. A copy made here would hold the old ones.
    const auto& l = s.limits;
    Plot_ReMake(s);
    plot_graph2d(s, 1, l.Xmin, l.Xmax, l.Ymin, l.Ymax, "", 1200, 800, -1);
    const int b = gk::bitmap_create(1200, 800);
    for (auto _ : state) gk::bitmap_put(b, 0, 0, 0);
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_Expose_Repaint)->Unit(benchmark::kMicrosecond);

} // namespace
