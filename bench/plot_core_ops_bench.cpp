// Quintaro's profile operations and file side two: the Fourier low-pass filter of 100,000 points (numpy's
// rfft/irfft pair of the same padded length timed in the same run through /usr/bin/python3, one thread),
// the 5-point smoothing of 2000 profiles of 10,000 points, the sum of 500 profiles of 20,000 points, a raw
// .rm4 file of 5000 angles, and a buffer file listing 2000 files beside the same files opened one by one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "math/fortran_format.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_ops.hpp"
#include "plot/profile_store.hpp"
#include "plot/raw_data.hpp"
#include "plot/scripted_dialogs.hpp"
#include "plot/window_calls.hpp"
#include "python_peer.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace quintaro;
namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path dir = tessera_bench::Scratch_Path("plot_core_ops_bench");
    return dir;
}

// Builds a repeatable profile: a level of 100, a peak of height 1000 in the middle of every 400
// points, and an integer ripple of 0 to 36. For i = 200 the exponent is 0 and the ripple 200 *
// 7919 % 37 = 15, giving 1115. The product i * 7919 fits a 32-bit int up to i = 271181, so a
// longer signal needs a wider type.
std::vector<float> signal(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = 100.0f + 1000.0f * std::exp(-std::pow(std::fmod(i, 400.0f) - 200.0f, 2.0f) / 50.0f) +
                                         static_cast<float>((i * 7919) % 37);
    return v;
}

void BM_Fourier_Lowpass_100000_P250(benchmark::State& state) {
    const auto base = signal(100000);
    std::vector<float> v;
    for (auto _ : state) {
        // The filter works on v itself, so v is put back from base before each pass. The copy is
        // kept out of the timing, which then covers the filter alone.
        state.PauseTiming();
        v = base;
        state.ResumeTiming();
        Fourier_Lowpass(v, 250.0f);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_Fourier_Lowpass_100000_P250)->Unit(benchmark::kMillisecond);

// numpy: rfft of the 100,000 values zero-padded to 131072, the window, irfft (best of five).
void BM_Numpy_Lowpass_100000_P250(benchmark::State& state) {
    // The script times only the padding, the transforms and the window, so the interpreter's start
    // and the numpy import don't count. H falls to zero where 250 * k reaches 262144, that is from
    // k = 1049, so nearly all of the 65537 bins are cleared.
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Script("plot_core_lowpass.py",
                                         "import time, numpy as np\n"
                                         "n, p, m = 100000, 250.0, 262144\n"
                                         "L = m // 2\n"
                                         "v = (100 + 37 * np.random.default_rng(1).random(n)).astype(np.float32)\n"
                                         "k = np.arange(L // 2 + 1)\n"
                                         "H = np.maximum(0, 1 - (p * k / m) ** 2)\n"
                                         "best = 1e9\n"
                                         "for r in range(5):\n"
                                         "    t = time.perf_counter()\n"
                                         "    w = np.zeros(L, np.float32); w[:n] = v\n"
                                         "    y = np.fft.irfft(np.fft.rfft(w) * H, n=L)[:n].astype(np.float32)\n"
                                         "    best = min(best, time.perf_counter() - t)\n"
                                         "print(best)\n"),
        0.0);
    tessera_bench::Report_Peer_Seconds(state, best, "no numpy under /usr/bin/python3");
}
// With manual time the library reports the seconds handed to it, not the loop's own duration. One
// iteration is enough because the script has already taken its best of five.
BENCHMARK(BM_Numpy_Lowpass_100000_P250)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Smooth_2000_Profiles_Of_10000(benchmark::State& state) {
    const auto base = signal(10000);
    // The copies are made once, before timing starts: 20 million points in all. The loop smooths
    // them in place, so each pass starts from the values the previous one left.
    std::vector<std::vector<float>> profiles(2000, base);
    for (auto _ : state) {
        for (auto& p : profiles) Smooth_5Points(p);
        benchmark::DoNotOptimize(profiles.back().data());
    }
}
BENCHMARK(BM_Smooth_2000_Profiles_Of_10000)->Unit(benchmark::kMillisecond);

void BM_Sum_500_Profiles_Of_20000(benchmark::State& state) {
    Quintaro_State s;
    std::string m;
    const auto y = signal(20000);
    std::vector<float> x(20000);
    for (int i = 0; i < 20000; ++i) x[static_cast<std::size_t>(i)] = 5.0f + 0.0075f * static_cast<float>(i);
    for (int k = 0; k < 500; ++k) {
        auto* e = Append_Profile(s.store, m);
        e->info.kind = "DATA";
        e->data.npts = 20000;
        e->data.x = x;
        e->data.y = y;
        e->data.sigma = y;
        // The flags are kept apart from the vectors, and filling x, y and sigma doesn't set them,
        // so they are raised by hand.
        e->data.x_allocated = e->data.y_allocated = e->data.sigma_allocated = true;
    }
    // One tick for each stored profile, all set, so 500 x 20,000 = 10 million points go into each
    // sum.
    const std::vector<bool> ticks(500, true);
    for (auto _ : state) {
        bool failed = true;
        Combine_Profiles(s, 0, ticks, failed, m);
        // The sum is left in the store as a new last profile. Dropping it untimed brings the store
        // back to 500, so the ticks still match and the next pass adds the same profiles.
        state.PauseTiming();
        Drop_Last_Profile(s.store);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sum_500_Profiles_Of_20000)->Unit(benchmark::kMillisecond);

void BM_Read_Rm4_5000_Angles(benchmark::State& state) {
    const auto file = (scratch() / "big.rm4").string();
    // An existing file is reused as it stands, so a change to the layout written below has no
    // effect until the old big.rm4 is gone.
    if (!fs::exists(file)) {
        std::string t = "RM4 file\nlambda : 2.52\nsample\n";
        for (int j = 1; j <= 70; ++j) t += " 1.0";
        t += "\n";
        for (int j = 1; j <= 70; ++j) t += " 0.00";
        t += "\n0.5\n100000\n12.0\n300\nowner\ncomment\ndescriptors\n";
        // Each row is an angle in F9.3, 70 counts in I7 and a closing number. The first row has
        // angle 2.000 and 70 counts of 1000; the last, i = 4999, has angle 101.980. Counts stay
        // between 1000 and 1976, so they never fill the seven columns and blanks keep them apart.
        for (int i = 0; i < 5000; ++i) {
            t += Tessera::fmt_F(2.0 + 0.02 * i, 9, 3);
            for (int j = 1; j <= 70; ++j) t += Tessera::fmt_I(1000 + (i * j) % 977, 7);
            t += "  300.0\n";
        }
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loop reads it.
        std::ofstream(file) << t;
    }
    for (auto _ : state) {
        Quintaro_State s;
        bool error = true;
        std::string message;
        Read_Raw_Data_File(s, file, 70, error, message);
        // The 70 matches the counts written per row, one profile for each. A fresh state per pass
        // keeps the number from adding up, and error starts true so that a read which doesn't
        // clear it counts as failed.
        if (error || s.store.nperfiles() != 70) state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_Read_Rm4_5000_Angles)->Unit(benchmark::kMillisecond);

// 2000 XYDATA files of 500 points and a buffer file that lists them.
std::string buffer_of_2000() {
    const auto list = scratch() / "all.buf";
    // The list is written after the 2000 files, so finding it means that the loop below had run to
    // its end. A run stopped halfway leaves no list, and the next call writes everything again.
    if (fs::exists(list)) return list.string();
    std::string paths;
    Diffraction_Pattern p;
    p.npts = 500;
    p.scattering_variable = "2theta";
    p.x_allocated = p.y_allocated = true;
    for (int i = 0; i < 500; ++i) {
        p.x.push_back(5.0f + 0.05f * static_cast<float>(i));
        p.y.push_back(100.0f + static_cast<float>(i % 50));
    }
    // All files hold the same 500 points, x from 5.00 to 29.95 and y from 100 to 149; only the
    // path differs.
    for (int k = 0; k < 2000; ++k) {
        const auto f = (scratch() / ("p" + std::to_string(k) + ".xys")).string();
        Write_Text_File(f, Xys_File_Lines(p, {0, 100, 0, 0}, f));
        paths += f + "\n";
    }
    std::ofstream(list) << paths;
    return list.string();
}

void BM_Buffer_File_Of_2000(benchmark::State& state) {
    const auto list = buffer_of_2000();
    for (auto _ : state) {
        Quintaro_State s;
        Scripted_Dialogs d;
        d.Install(s);
        // The answer is queued before the load, and again on each pass because the dialogs object
        // is new each time.
        d.formats.push_back(9);
        Load_Buffer_File(s, list);
        if (s.store.nperfiles() != 2000) state.SkipWithError("not every file loaded");
    }
}
BENCHMARK(BM_Buffer_File_Of_2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Same_2000_Files_One_By_One(benchmark::State& state) {
    // Called only to make sure the files exist; the returned path isn't needed. It stands before
    // the loop, so any writing stays out of the timing.
    buffer_of_2000();
    for (auto _ : state) {
        Quintaro_State s;
        Scripted_Dialogs d;
        d.Install(s);
        for (int k = 0; k < 2000; ++k) Open_Data_Files(s, (scratch() / ("p" + std::to_string(k) + ".xys")).string());
        if (s.store.nperfiles() != 2000) state.SkipWithError("not every file loaded");
    }
}
BENCHMARK(BM_Same_2000_Files_One_By_One)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
