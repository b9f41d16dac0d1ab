// Quintaro's profile tools (offscreen): deleting 1000 of 2000 profiles, sorting 2000 by temperature (peer:
// numpy's stable argsort of the same keys), the delete dialog with 2000 rows beside a bare 3000-row grid of
// the layer, Scaling X of 200 profiles of 6001 points with their regions, one playing step with the
// redraw of a 6001-point profile, and the preferences dialog opened with its eight pages.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "gk/test_hooks.hpp"
#include "plot/graph2d.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_store.hpp"
#include "plot/profile_tools.hpp"
#include "plot/quintaro_window.hpp"
#include "python_peer.hpp"

namespace {

using namespace quintaro;

// Appends profiles that differ in a known way. The temperature is p * 7919 % 500, so profiles 0, 1
// and 2 get 0, 419 and 338. As 7919 and 500 share no factor, 2000 profiles take each of the 500
// values four times, which gives the sort both disorder and ties.
void fill(Quintaro_State& s, int profiles, int points) {
    std::string msg;
    for (int p = 0; p < profiles; ++p) {
        Profile_Entry* e = Append_Profile(s.store, msg);
        e->info.file_name = "profile_" + std::to_string(p) + ".dat";
        e->info.kind = "DATA";
        e->data.npts = points;
        e->data.x.resize(static_cast<std::size_t>(points));
        e->data.y.resize(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i) {
            e->data.x[static_cast<std::size_t>(i)] = 10.0f + 0.01f * static_cast<float>(i);
            e->data.y[static_cast<std::size_t>(i)] = static_cast<float>((i * 37 + p) % 1000);
        }
        e->data.x_allocated = e->data.y_allocated = true;
        // The extents are written by hand and must agree with the x loop above: 6001 points end at
        // 70, 10 points at 10.09.
        e->data.xmin = 10, e->data.xmax = 10 + 0.01f * static_cast<float>(points - 1);
        e->data.t_sample = static_cast<float>((p * 7919) % 500);
        e->info.nexcl = 3;
        // The three regions are 12 to 13, 17 to 18 and 22 to 23. They fall inside the data of the
        // 6001-point profiles, while the 10-point ones end before the first.
        for (int k = 0; k < 3; ++k) e->info.excl_min[k] = 12.0f + 5 * k, e->info.excl_max[k] = 13.0f + 5 * k;
    }
}

void BM_Delete_1000_Of_2000(benchmark::State& state) {
    Quintaro_State base;
    fill(base, 2000, 10);
    std::vector<bool> ticks(2000);
    // Ticking every second profile mixes the 1000 deleted ones with the 1000 kept, instead of
    // cutting one block off the end.
    for (int p = 0; p < 2000; p += 2) ticks[static_cast<std::size_t>(p)] = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting shrinks the state, so each pass starts from a fresh copy of all 2000 profiles.
        // Otherwise the second pass would have 1000 profiles facing 2000 ticks.
        Quintaro_State s = base;
        state.ResumeTiming();
        Delete_Profiles(s, ticks);
        benchmark::DoNotOptimize(s.store.nperfiles());
    }
}
BENCHMARK(BM_Delete_1000_Of_2000)->Unit(benchmark::kMillisecond);

std::vector<float> temperatures(const Quintaro_State& s) {
    std::vector<float> t;
    // The store counts from 1 while the result counts from 0, so the key of profile p lands at p -
    // 1.
    for (int p = 1; p <= s.store.nperfiles(); ++p) t.push_back(s.store[p].data.t_sample);
    return t;
}

void BM_Sort_2000_By_Temperature(benchmark::State& state) {
    Quintaro_State base;
    fill(base, 2000, 10);
    for (auto _ : state) {
        state.PauseTiming();
        Quintaro_State s = base;
        // The keys are taken from the copy while the clock is stopped, so the timed part is the
        // sort of the whole state by ready keys.
        const auto keys = temperatures(s);
        state.ResumeTiming();
        Sort_By_Key(s, 1, keys);
        benchmark::DoNotOptimize(s.store.nperfiles());
    }
}
BENCHMARK(BM_Sort_2000_By_Temperature)->Unit(benchmark::kMillisecond);

void BM_Sort_2000_Numpy_Peer(benchmark::State& state) {
    // The script uses the same key formula as fill. It times only the argsort, which yields an
    // order without moving any profiles, and keeps the best of 50 runs.
    static const char* script = R"(
import time, numpy as np
t = np.array([(p * 7919) % 500 for p in range(2000)], dtype=np.float32)
best = 1e9
for _ in range(50):
    a = time.perf_counter(); np.argsort(t, kind='stable'); best = min(best, time.perf_counter() - a)
print(best)
)";
    const double best = tessera_bench::First_Or(tessera_bench::Run_Python_Script("quintaro_sort_peer.py", script), 0);
    tessera_bench::Report_Peer_Seconds(state, best, "numpy not available");
}
BENCHMARK(BM_Sort_2000_Numpy_Peer)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Scaling_X_200_Profiles_6001_Points(benchmark::State& state) {
    Quintaro_State s;
    fill(s, 200, 6001);
    const std::vector<int> all(200, 1);
    std::string msg;
    bool up = true;
    for (auto _ : state) {
        // The last two numbers trade places on each pass, 20 and 22, then 22 and 20, so a pass
        // undoes the direction of the one before and the axis doesn't drift one way over many
        // passes.
        Apply_Scaling(s, 'X', all, 10, up ? 20 : 22, up ? 22 : 20, msg);
        up = !up;
    }
}
BENCHMARK(BM_Scaling_X_200_Profiles_6001_Points)->Unit(benchmark::kMillisecond);

// The window side: the layer offscreen with its hooks answering the dialogs.
struct Window_Bench {
    Quintaro_State s;
    // Qt reads the platform variable when the application starts, so it is set before gk::init;
    // the final 0 keeps a value already in the environment. The hooks, resources and hidden window
    // follow, and the profiles come last, on top of the default preferences.
    Window_Bench(int profiles, int points) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        gk::init();
        gk::hooks::enable(true);
        gk::install_resources(window::Quintaro_Resources());
        gk::Window_Options o;
        o.menu = 30001;
        o.show = false;
        o.width = 800, o.height = 500;
        gk::window_open(o);
        Set_Default_Preferences(s);
        fill(s, profiles, points);
        s.plot_mode = profiles > 1 ? "multi" : "single";
    }
    // Runs when the benchmark function returns, so each benchmark pairs its own gk::init with a
    // shutdown. The hooks are switched off while the layer is still up.
    ~Window_Bench() {
        gk::hooks::enable(false);
        gk::shutdown();
    }
};

void BM_Delete_Dialog_2000_Rows(benchmark::State& state) {
    Window_Bench w(2000, 10);
    for (auto _ : state) {
        // The answer has to be in place before the dialog opens, since nobody is there to press a
        // button: as soon as dialog 138 shows, the hook presses 2 and the call can return.
        gk::hooks::on_show(138, [] { gk::hooks::press(138, 2); });
        window::Dialog_Delete_Profiles(w.s);
    }
}
BENCHMARK(BM_Delete_Dialog_2000_Rows)->Unit(benchmark::kMillisecond);

// The reference: the layer's bare 3000-row grid of the same columns, filled once.
void BM_Layer_Grid_3000_Rows(benchmark::State& state) {
    // No profiles are needed here, only the layer and its window.
    Window_Bench w(0, 0);
    for (auto _ : state) {
        gk::dialog_load(138);
        gk::grid_rows(1220, 3000);
        // Rows and columns count from 1. Each pass makes 9000 cell writes, and loading and
        // unloading the dialog are timed with them.
        for (int r = 1; r <= 3000; ++r) {
            gk::grid_put_string(1220, 1, r, "profile.dat");
            gk::grid_put_check(1220, 2, r, 0);
            gk::grid_put_string(1220, 3, r, "DATA");
        }
        gk::dialog_unload(138);
    }
}
BENCHMARK(BM_Layer_Grid_3000_Rows)->Unit(benchmark::kMillisecond);

void BM_Playing_Step_6001_Points(benchmark::State& state) {
    Window_Bench w(3, 6001);
    Reset_Xrange(w.s);
    // The fixed range holds every y that fill can make, 0 to 999, so the scale is set before
    // playing starts.
    w.s.limits.Ymin = 0, w.s.limits.Ymax = 1000;
    // The playing state lives across all passes: each one advances a step from where the last
    // stopped and then redraws. It is closed once, after the loop.
    Playing p = Start_Playing(w.s);
    for (auto _ : state) {
        Advance_Playing(w.s, p, true);
        window::Plot_Redraw_Window(w.s, 0, 0, 0);
    }
    Close_Playing(w.s, p);
}
BENCHMARK(BM_Playing_Step_6001_Points)->Unit(benchmark::kMillisecond);

void BM_Preferences_Open_Eight_Pages(benchmark::State& state) {
    Window_Bench w(1, 10);
    for (auto _ : state) {
        // As with the delete dialog, the hook set just above answers with button 2 as soon as
        // dialog 115 shows, so the time covers opening and closing it.
        gk::hooks::on_show(115, [] { gk::hooks::press(115, 2); });
        window::Dialog_Preferences(w.s);
    }
}
BENCHMARK(BM_Preferences_Open_Eight_Pages)->Unit(benchmark::kMillisecond);

} // namespace
