// The windowed program's live plot after a cycle: the picture of a 70,000-point pattern with 2,000
// reflections taken from the engine state (ranges, curves with the background, tick rows), and the
// whole redraw of that picture into an 800 x 600 back buffer, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "cycle_test_state.hpp"
#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "live_plot_model.hpp"
#include "live_plot_view.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using namespace refine;

constexpr int Points = 70000, Reflections = 2000;

std::unique_ptr<Engine_State> make_state() {
    auto st = cycle_test::Small_State(Points + 2, Reflections + 2, 8, 64, 2);
    st->Ctl.NPHASE = 2;
    auto& P = st->Pat;
    auto& D = st->Dyn;
    P.NPTS(1) = Points;
    P.THMIN(1) = 5;
    P.STEP(1) = 0.002f;
    P.THMAX(1) = 5 + 0.002f * (Points - 1);
    P.Plot_Th1(1) = P.THMIN(1);
    P.Plot_Th2(1) = P.THMAX(1);
    for (int i = 1; i <= Points; ++i) {
        const float x = 5 + 0.002f * float(i - 1);
        float y = 0;
        for (int k = 0; k < 40; ++k) {
            const float c = 8 + 3.3f * float(k), q = (x - c) / 0.06f;
            y += 2000.0f / float(1 + k % 5) * std::exp(-0.5f * q * q);
        }
        D.TXV(i, 1) = x;
        D.BK(i, 1) = 150 + 0.3f * x;
        D.YC(i, 1) = y;
        D.Y(i, 1) = y + D.BK(i, 1) + 20.0f * std::sin(float(i) * 12.9898f);
    }
    for (int r = 1; r <= Reflections; ++r) {
        D.REFS(r, 2, 1) = 6 + 0.0665f * float(r);
        D.REFS(r, 4, 1) = 2;
        D.IREFS(r, 1) = Reflection_Code(r % 7, r % 5, r % 3, 1, 1 + r % 2);
    }
    st->PP.Phase_Nref(1, 1) = Reflections / 2;
    st->PP.Phase_Nref(2, 1) = Reflections / 2;
    P.Dat_File(1) = "bench";
    P.Dat_Ext(1) = ".dat";
    P.Chi2(1) = 1.5f;
    return st;
}

void BM_LivePlotPicture(benchmark::State& state) {
    auto st = make_state();
    const Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    for (auto _ : state) {
        Live_Picture pic = Live_Plot_Picture(*st, 1, r, 3);
        benchmark::DoNotOptimize(pic.curves.data());
    }
}
BENCHMARK(BM_LivePlotPicture)->Unit(benchmark::kMillisecond);

// The picture taken from the state and drawn into the back buffer, as after every cycle.
void BM_LivePlotRedraw(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!gk::running()) gk::init();
    auto st = make_state();
    const Live_Plot_Ranges r = Plot_Ranges(*st, 1);
    const int bitmap = gk::bitmap_create(800, 600);
    for (auto _ : state) {
        gk::graphics_select_bitmap(bitmap);
        Draw_Live_Picture(Live_Plot_Picture(*st, 1, r, 3));
        gk::bitmap_update(bitmap);
    }
    gk::bitmap_destroy(bitmap);
}
BENCHMARK(BM_LivePlotRedraw)->Unit(benchmark::kMillisecond);

} // namespace
