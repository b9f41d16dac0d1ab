// The plotting program's mouse and views (offscreen): one HKL regeneration with redraw for PbSO4 (Pnma,
// 2theta 5-160, lambda 1.5406) and the generation alone beside python3-cctbx's miller.build_set; the
// reflection search of one motion message over 20,000 reflections; the grid of 200 profiles of 6001
// points beside numpy stacking the same arrays; the type-5 contour of that grid; one rotation step of the
// 3D line plot of 40 profiles; the Quick View scan of 500 .prf files.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "plot/graph2d.hpp"
#include "plot/hkl_generator.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/mouse_2d.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/quick_view.hpp"

namespace {

using namespace quintaro;

// Times the plotting program's calculations and drawing on made-up profiles, next to Python
// libraries doing comparable work. The states come from pattern(), either as one profile or as a
// series with growing scale and temperature. Benchmarks that draw call layer() first, which starts
// the graphics layer once per process; the purely numerical ones do without it. The Python scripts
// time themselves and print their best result, which is then reported as manual time.
struct Layer {
    Layer() {
        // Static storage keeps argc and the argument array alive after the constructor returns, in
        // case the layer holds on to them.
        static int argc = 1;
        static char name[] = "plot_window_bench";
        static char* argv[] = {name, nullptr};
        gk::init(argc, argv);
    }
};
Layer& layer() {
    // A function-local static is constructed on the first call only, so every drawing benchmark
    // can call layer() without starting the layer twice.
    static Layer l;
    return l;
}

Profile_Entry pattern(int n, float x0, float dx, float scale, float t = 0) {
    Profile_Entry e;
    auto& p = e.data;
    for (int i = 0; i < n; ++i) {
        // Computed from the index instead of by repeated addition, so rounding does not build up:
        // 7751 points from 5 in steps of 0.02 end at 5 + 7750 * 0.02 = 160.
        const float x = x0 + dx * float(i);
        p.x.push_back(x);
        // The squared sine keeps y between 100 and 150 times the scale, below the ymax of 200
        // times the scale set further down.
        p.y.push_back(scale * (100.0f + 50.0f * std::sin(0.37f * x) * std::sin(0.37f * x)));
    }
    p.ycalc = p.y;
    p.sigma.assign(std::size_t(n), 1.0f);
    p.bgr.assign(std::size_t(n), 0.0f);
    p.npts = n;
    p.scattering_variable = "2theta";
    p.instrument_constants = {1.5406f, 1.5444f, 0.5f};
    p.t_sample = t;
    // front() and back() need at least one point, so n must be 1 or more.
    p.xmin = p.x.front(), p.xmax = p.x.back();
    p.ymin = 0, p.ymax = 200 * scale;
    e.info.kind = "DATA";
    e.info.file_name = "p.dat";
    return e;
}

Quintaro_State pbso4_state() {
    Quintaro_State s;
    s.store.entries.push_back(pattern(7751, 5.0f, 0.02f, 1.0f));
    s.Xspace = "2theta";
    s.plot_mode = "calculation";
    s.CalcMode = 4;
    auto& l = s.limits;
    // The visible and the full limits start out equal, and their x range matches the 5 to 160
    // covered by the profile.
    l.Xmin = l.XminAll = 5, l.Xmax = l.XmaxAll = 160, l.Ymin = l.YminAll = 0, l.Ymax = l.YmaxAll = 200;
    s.tools.hkl.HKLGenSymbol = "P n m a";
    s.tools.hkl.HKLGenSystem = "Orthorhombic";
    return s;
}
// Three lengths, then three angles. The cctbx script repeats the same cell, so both must change
// together for the comparison to hold.
const std::array<float, 6> Cell{8.47949f, 5.39801f, 6.95933f, 90, 90, 90};

void BM_HklGen_With_Redraw(benchmark::State& state) {
    layer();
    auto s = pbso4_state();
    int status = 0;
    std::string msg;
    for (auto _ : state) {
        Generate_HKLGen_Refl(s, s.tools.hkl, Cell, status, msg);
        window::Plot_Redraw_Window(s, 1200, 800, -1);
    }
    state.counters["reflections"] = s.tools.hkl.HKLGenCount;
}
BENCHMARK(BM_HklGen_With_Redraw)->Unit(benchmark::kMillisecond);

// Does the same generation without drawing, so the difference from the benchmark above is the cost
// of the redraw.
void BM_HklGen_Alone(benchmark::State& state) {
    auto s = pbso4_state();
    int status = 0;
    std::string msg;
    for (auto _ : state) Generate_HKLGen_Refl(s, s.tools.hkl, Cell, status, msg);
    state.counters["reflections"] = s.tools.hkl.HKLGenCount;
}
BENCHMARK(BM_HklGen_Alone)->Unit(benchmark::kMillisecond);

// The imports and the symmetry are done before the clock starts, and the best of five CPU times is
// printed. Spacings follow from d = lambda / (2 sin theta): the upper bound uses sin 2.5 degrees,
// half of the lower 2theta limit of 5, and comes to about 17.7.
const char* const Cctbx_Script = R"(
import time
from cctbx import crystal, miller
sym = crystal.symmetry(unit_cell=(8.47949, 5.39801, 6.95933, 90, 90, 90), space_group_symbol="P n m a")
best = 1e9
for _ in range(5):
    t = time.process_time()
    ms = miller.build_set(sym, anomalous_flag=False, d_min=1.5406 / (2 * 0.9876883405951378)).remove_systematic_absences()
    d = ms.d_spacings().data()
    n = sum(1 for v in d if v <= 1.5406 / (2 * 0.043619387365336))
    best = min(best, time.process_time() - t)
print(best)
)";

void BM_Peer_Cctbx_Build_Set(benchmark::State& state) {
    // First_Or turns missing output into -1, which is passed on together with the message for that
    // case.
    tessera_bench::Report_Peer_Seconds(
        state, tessera_bench::First_Or(tessera_bench::Run_Python_Script("plot_bench_cctbx.py", Cctbx_Script), -1),
        "no python3-cctbx under /usr/bin/python3");
}
BENCHMARK(BM_Peer_Cctbx_Build_Set)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Reflection_Search(benchmark::State& state) {
    Quintaro_State s;
    s.store.entries.push_back(pattern(100, 5.0f, 1.0f, 1.0f));
    // The store counts from 1, so this is the entry just pushed. The reference stays valid because
    // no entry is added after it.
    auto& info = s.store[1].info;
    std::vector<float> pos;
    std::vector<std::string> labels;
    // Positions rise evenly in steps of 155 / 20000 = 0.00775, from 5 to just under 160.
    for (int i = 0; i < 20000; ++i) pos.push_back(5.0f + 155.0f * float(i) / 20000.0f), labels.push_back("(1 2 3)");
    info.nref = 20000;
    info.ref_pos = pos;
    info.ref_label = labels;
    s.store.prf_active = 1;
    s.rietveld.NPhasesPRF = 1;
    // The search height of 5 used below lies between this top of 10 and the bottom of 0.
    s.rietveld.TickTop = {10};
    s.rietveld.TickBottom = {0};
    s.limits.Xmin = 5, s.limits.Xmax = 160;
    // Kept outside the loop so that each search receives what the previous one left, as successive
    // motion messages would.
    Reflection_Search saved;
    float x = 6;
    for (auto _ : state) {
        auto r = Search_PRF_Refl(s, saved, x, 5.0f);
        benchmark::DoNotOptimize(r);
        // Moves the pointer by 0.5 per pass, from 6 up to 150.5 and then back to 6, so the search
        // does not keep asking for the same place.
        x = x > 150 ? 6 : x + 0.5f;
    }
}
BENCHMARK(BM_Reflection_Search)->Unit(benchmark::kMicrosecond);

Quintaro_State series(int n, int points) {
    Quintaro_State s;
    s.Xspace = "2theta";
    for (int j = 0; j < n; ++j) s.store.entries.push_back(pattern(points, 10.0f, 0.02f, 1.0f + 0.01f * float(j), 10.0f + float(j)));
    return s;
}

void BM_Prepare_Grid(benchmark::State& state) {
    auto s = series(200, 6001);
    // Starts as true, so the check after the loop passes only if Prepare_Grid_Data cleared it.
    bool failed = true;
    std::string msg;
    for (auto _ : state) Prepare_Grid_Data(s, 0.0f, 1000.0f, 1, 200, failed, msg);
    if (failed) state.SkipWithError(msg.c_str());
}
BENCHMARK(BM_Prepare_Grid)->Unit(benchmark::kMillisecond);

// The 200 rows are made before the clock starts. Stacking them on axis 1 gives an array of 6001 by
// 200, and the best of 20 CPU times is printed.
const char* const Numpy_Script = R"(
import time, numpy
rows = [numpy.linspace(0, 1, 6001, dtype=numpy.float32) * (1 + 0.01 * j) for j in range(200)]
best = 1e9
for _ in range(20):
    t = time.process_time()
    g = numpy.stack(rows, axis=1)
    best = min(best, time.process_time() - t)
print(best)
)";

void BM_Peer_Numpy_Stack(benchmark::State& state) {
    tessera_bench::Report_Peer_Seconds(
        state, tessera_bench::First_Or(tessera_bench::Run_Python_Script("plot_bench_numpy.py", Numpy_Script), -1),
        "no numpy under /usr/bin/python3");
}
BENCHMARK(BM_Peer_Numpy_Stack)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Contour_Type5(benchmark::State& state) {
    layer();
    auto s = series(200, 6001);
    bool failed = true;
    std::string msg;
    // The grid is prepared once here, so the loop times the contour drawing alone.
    Prepare_Grid_Data(s, 0.0f, 1000.0f, 1, 200, failed, msg);
    s.plot_mode = "graph2dcontour";
    s.prefs.cont_graph_type = 5;
    s.prefs.cont_granularity = 20;
    for (auto _ : state) window::plot_graph2dcontour(s, 10.0f, 130.0f, 1, 200, 1200, 800, -1);
}
BENCHMARK(BM_Contour_Type5)->Unit(benchmark::kMillisecond);

void BM_Graph3d_Rotation_Step(benchmark::State& state) {
    layer();
    auto s = series(40, 6001);
    float r = 0;
    for (auto _ : state) {
        window::Plot_Graph3d(s, 40, 10.0f, 130.0f, 0.0f, 300.0f, r, 22.0f, 1200, 800, -1);
        // A new angle in each pass makes every redraw a real rotation step and not a repeat of the
        // same view.
        r += 1;
    }
}
BENCHMARK(BM_Graph3d_Rotation_Step)->Unit(benchmark::kMillisecond);

void BM_Quick_View_Scan_500(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tessera_plot_bench_qv";
    std::filesystem::create_directories(dir);
    const auto src = std::filesystem::path(TESSERA_SOURCE_DIR) / "plot/core/tests/data/pbso4.prf";
    for (int i = 0; i < 500; ++i) {
        const auto f = dir / ("run" + std::to_string(1000 + i) + ".prf");
        // The directory name is fixed, so copies left by an earlier run are reused and only
        // missing files are copied.
        if (!std::filesystem::exists(f)) std::filesystem::copy_file(src, f);
    }
    Quick_View_State q;
    for (auto _ : state) QV_Scan(q, dir.string(), '/', {});
    state.counters["files"] = q.QVFileCount;
}
BENCHMARK(BM_Quick_View_Scan_500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
