// Quintaro's file side: reading a large refinement profile, loading 2000 pattern files into the store,
// sorting a full store, and converting 2000 profiles from 2theta to Q, with numpy's conversion of the same
// values timed in the same run through /usr/bin/python3 (best of its repeats, one thread).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "math/fortran_format.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_readers.hpp"
#include "plot/profile_store.hpp"
#include "plot/scripted_dialogs.hpp"
#include "plot/xspace.hpp"
#include "python_peer.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace quintaro;
namespace fs = std::filesystem;

// Times the path from profile files to a converted store: parsing one large profile, opening many
// small files, sorting the store and changing its horizontal axis to Q. Input files are written
// under one scratch folder and reused when they already exist, while the sort and conversion runs
// fill a Profile_Store in memory. Opening and conversion work on a Quintaro_State, which holds the
// store and the current axis. The numpy run repeats the conversion arithmetic in a separate Python
// process.
fs::path scratch() {
    static const fs::path dir = tessera_bench::Scratch_Path("plot_core_bench");
    return dir;
}

// A 4-phase refinement profile of 20,000 points and 5,000 reflections in the engine's Prf=+3 layout.
std::string big_prf() {
    // An existing file is returned as it is, so a change to the text below has no effect until the
    // old file is gone.
    const auto file = scratch() / "big.prf";
    if (fs::exists(file)) return file.string();
    std::string t = "Four phases\n";
    t += "  4  20000     1.54060     1.54440     0.01000     0.00000     0.00000    0\n";
    // Reflections per phase: 4 * 1250 must equal the 5000 lines written by the second loop.
    t += "  1250  1250  1250  1250     0     0     0     0     2\n";
    t += "       9.00000      10.00000\n     150.00000     151.00000\n";
    t += " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";
    for (int i = 0; i < 20000; ++i) {
        // A peak every 400 points on a background of 100: i = 200 gives 1100, while i = 0 gives
        // practically 100.
        const double y = 100.0 + 1000.0 * std::exp(-std::pow(std::fmod(i, 400.0) - 200.0, 2) / 50.0);
        // The calculated value is 98 % of the observed one, and the difference is shifted down by
        // 500. For y = 1100 the columns read 1078.0 and -478.0.
        t += Tessera::fmt_F(5.0 + 0.0075 * i, 12, 4) + "\t" + Tessera::fmt_F(y, 8, 1) + "\t" + Tessera::fmt_F(y * 0.98, 8, 1) +
             "\t" + Tessera::fmt_F(y * 0.02 - 500, 8, 1) + "\t" + Tessera::fmt_F(100.0, 8, 1) + "\n";
    }
    for (int j = 0; j < 5000; ++j) {
        // Integer division groups the reflections by phase: j = 1249 is still phase 0, j = 1250 is
        // phase 1. The last position, 5 + 0.03 * 4999 = 154.97, stays inside the scan, which ends
        // at 154.9925.
        const int phase = j / 1250;
        // The 37 blanks replace four tab-led 8-column values and the tab after them, so the
        // reflection's own columns start beyond those of a point line. The offset falls by 69 for
        // each phase: 0, -69, -138, -207.
        t += Tessera::fmt_F(5.0 + 0.03 * j, 12, 4) + std::string(37, ' ') + Tessera::fmt_I(-phase * 69, 8) + "\t(" +
             Tessera::fmt_I(j % 9, 3) + Tessera::fmt_I(j % 7, 3) + Tessera::fmt_I(j % 5, 3) + ")\t" + Tessera::fmt_I(0, 3) +
             Tessera::fmt_I(1, 3) + "\n";
    }
    std::ofstream(file) << t;
    return file.string();
}

void BM_Read_Prf_20000_Points(benchmark::State& state) {
    const auto file = big_prf();
    Diffraction_Pattern pat;
    Plot_Profile_Type prof;
    int status = 0;
    std::string message;
    for (auto _ : state) {
        Read_Prf_File(file, pat, prof, status, message);
        benchmark::DoNotOptimize(pat.x.data());
    }
    // Checked once after the loop, so it judges the last pass only.
    if (status != 0 || prof.nref != 5000) state.SkipWithError(message.c_str());
    state.counters["reflections"] = prof.nref;
}
BENCHMARK(BM_Read_Prf_20000_Points)->Unit(benchmark::kMillisecond);

void BM_Open_2000_Pattern_Files(benchmark::State& state) {
    const auto dir = scratch() / "patterns";
    fs::create_directories(dir);
    std::string list = dir.string();
    for (int k = 0; k < 2000; ++k) {
        const std::string name = "p" + std::to_string(k) + ".xye";
        // The list is the folder followed by the file names, with a NUL before each name. The name
        // is added before the existence test, so files kept from earlier are still opened.
        list += '\0' + name;
        if (fs::exists(dir / name)) continue;
        std::ofstream out(dir / name);
        out << "Pattern " << k << "\n";
        for (int i = 0; i < 200; ++i) out << 10.0 + 0.05 * i << " " << 100 + (i * 7 + k) % 50 << " 10\n";
    }
    double own = 0, held = 0;
    int loaded = 0;
    for (auto _ : state) {
        Quintaro_State s;
        Scripted_Dialogs d;
        d.Install(s);
        Open_Data_Files(s, list);
        loaded = s.store.nperfiles();
        // Reset on every pass, so the ratio describes one loaded store and not a sum over passes.
        own = held = 0;
        for (const auto& e : s.store.entries) {
            const auto& p = e.data;
            // Three arrays of 4-byte values: a 200-point file counts 2400 bytes.
            own += 3.0 * 4.0 * p.npts; // x, y and sigma as the files hold them
            // Capacities are summed, not sizes, so spare room and extra arrays raise the ratio
            // above 1.
            held += 4.0 * (p.x.capacity() + p.y.capacity() + p.sigma.capacity() + p.ycalc.capacity() + p.bgr.capacity() +
                           p.status.capacity() + p.contributions.capacity());
        }
    }
    state.counters["profiles"] = loaded;
    state.counters["memory_ratio"] = held / own;
}
BENCHMARK(BM_Open_2000_Pattern_Files)->Unit(benchmark::kMillisecond)->Iterations(3);

Profile_Store full_store(int points) {
    Profile_Store st;
    for (int k = 0; k < Max_Profiles; ++k) {
        Profile_Entry e;
        auto& p = e.data;
        p.npts = points;
        p.x.resize(points), p.y.resize(points), p.sigma.resize(points);
        // Angles start at 5 in steps of 0.015; with 10000 points they end near 154.985, below 180
        // degrees. The intensities are shifted by k so that neighbouring profiles differ.
        for (int i = 0; i < points; ++i) p.x[i] = 5.0f + 0.015f * i, p.y[i] = float((i + k) % 100), p.sigma[i] = 1.0f;
        // The arrays are resized by hand here, so their flags have to be set by hand as well.
        p.x_allocated = p.y_allocated = p.sigma_allocated = true;
        p.scattering_variable = "2theta";
        p.instrument_constants = {1.5406f, 0.0f, 0.0f};
        e.info.file_name = "p" + std::to_string(k);
        st.entries.push_back(std::move(e));
    }
    return st;
}

void BM_Sort_Full_Store(benchmark::State& state) {
    auto st = full_store(1000);
    std::vector<float> keys(Max_Profiles);
    for (auto _ : state) {
        // Keys belong to positions, not to entries, so each pass asks for the same reordering even
        // though the store was already rearranged. 2003 is prime, so the keys are distinct for up
        // to 2003 profiles: k = 1 gives 1910, k = 2 gives 1817.
        for (int k = 0; k < Max_Profiles; ++k) keys[k] = float((k * 7919) % 2003);
        Sort_Profiles(st, 1, keys);
        benchmark::DoNotOptimize(st.entries.data());
    }
}
BENCHMARK(BM_Sort_Full_Store)->Unit(benchmark::kMillisecond);

void BM_Convert_2000_Profiles_To_Q(benchmark::State& state) {
    const auto base = full_store(10000);
    for (auto _ : state) {
        // The conversion changes the store, so every pass needs a fresh 2theta copy, made while
        // the clock is stopped. Without it the second pass would start from profiles already in Q.
        state.PauseTiming();
        Quintaro_State s;
        s.store = base;
        // Has to name the same axis as scattering_variable in the copied profiles.
        s.Xspace = "2theta";
        state.ResumeTiming();
        int ierr = -1;
        std::string message;
        Convert_Xspace(s, "q-space", ierr, message);
        if (ierr != 0) state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_Convert_2000_Profiles_To_Q)->Unit(benchmark::kMillisecond)->Iterations(3);

// numpy: the same 2000 x 10000 single-precision angles to d = lambda / (2 sin(theta)), reversed, then
// Q = 2 pi / d, with the limits of each profile.
void BM_Numpy_Convert_2000_Profiles_To_Q(benchmark::State& state) {
    // The script prints the best of three repeats in seconds; 0.0 is the fallback handed on when
    // there is no figure.
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Script("plot_core_to_q.py",
                                         "import time, numpy as np\n"
                                         "x = (5.0 + 0.015 * np.arange(10000, dtype=np.float32))[None, :].repeat(2000, 0)\n"
                                         "best = 1e9\n"
                                         "for r in range(3):\n"
                                         "    t = time.perf_counter()\n"
                                         "    d = (np.float32(1.5406) / (2 * np.sin(np.radians(x / 2)))).astype(np.float32)[:, ::-1]\n"
                                         "    q = (2 * np.pi / d.astype(np.float64)).astype(np.float32)[:, ::-1]\n"
                                         "    lim = q.min(1), q.max(1)\n"
                                         "    best = min(best, time.perf_counter() - t)\n"
                                         "print(best)\n"),
        0.0);
    tessera_bench::Report_Peer_Seconds(state, best, "no numpy under /usr/bin/python3");
}
// With manual time the result is the one measured inside the script, so starting Python and
// building the array do not count.
BENCHMARK(BM_Numpy_Convert_2000_Profiles_To_Q)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
