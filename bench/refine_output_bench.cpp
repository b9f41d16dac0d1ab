// The pattern writers on a pattern of 10^5 points and 2,000 reflections of two phases: the
// eight-column, IGOR and Grace files, each built and written to a scratch file, beside a plain
// printf of the same columns (the cost of the bytes alone, without the Fortran field rules).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "refine/state/reflection_code.hpp"
#include "refine/output/eight_column.hpp"
#include "refine/output/grace_file.hpp"
#include "refine/output/igor_file.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

// A synthetic pattern is built once per benchmark, and the timed loop then turns it into lines of
// text and writes them to a file. The writers only return lines; a shared helper puts them on disk
// under a relative name. A scratch-folder guard must therefore be alive first, since it moves the
// whole process into its own directory and back.
constexpr int Points = 100000, Reflections = 2000;

std::unique_ptr<refine::Engine_State> Pattern() {
    refine::Refinement_Dims d;
    d.MaxPOINT = Points;
    d.MaxREFLX = Reflections;
    d.MaxPARAM = 10;
    d.MaxOVERL = 64;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    st->Ctl.NPHASE = 2;
    st->Ctl.TITLE = "Benchmark pattern";
    refine::Job_Code(st->Pat) = "bench";
    auto& P = st->Pat;
    auto& D = st->Dyn;
    P.NPTS(1) = Points;
    P.Const_Step(1) = 1;
    P.THMIN(1) = 5.0f;
    P.STEP(1) = 0.0015f;
    P.THMAX(1) = 5.0f + 0.0015f * float(Points - 1);
    for (int i = 1; i <= Points; ++i) {
        // Computed from the index and not by adding steps, so rounding does not build up over 10^5
        // points; the last one is near 154.9985.
        const float x = 5.0f + 0.0015f * float(i - 1);
        D.TXV(i, 1) = x;
        // A peak of height 3000 on a background of 200 recurs every 3 units, where x mod 3 is 1.5,
        // as at x = 7.5. The maximum of 3200 stays below the Ymax_Calc of 3300 set further down.
        D.YC(i, 1) = 200.0f + 3000.0f * std::exp(-std::pow(std::fmod(x, 3.0f) - 1.5f, 2.0f) * 40.0f);
        D.Y(i, 1) = D.YC(i, 1) + std::sin(float(i)) * 20.0f;
        D.BK(i, 1) = 200.0f;
    }
    for (int r = 1; r <= Reflections; ++r) {
        // Odd r goes to phase 2 and even r to phase 1, 1000 reflections each, and Phase_Nref is
        // counted in step. The phases alternate along the list instead of forming two blocks.
        const int ph = r % 2 + 1;
        D.IREFS(r, 1) = refine::Reflection_Code(r % 7, r % 5, r % 3, 1, ph);
        // Positions rise evenly from 5.075 to 155, so they are already in ascending order and span
        // the whole pattern.
        D.REFS(r, 2, 1) = 5.0f + 150.0f * float(r) / Reflections;
        D.REFS(r, 4, 1) = 2.0f;
        st->PP.Phase_Nref(ph, 1) += 1;
    }
    P.Pattern_Nref_All(1) = Reflections;
    P.Ymax_Calc(1) = 3300.0f;
    return st;
}

void Write(const std::vector<std::string>& lines, const char* name) {
    // Truncating makes each iteration replace the file instead of growing it. The stream closes
    // when the function returns, so the final flush falls inside the timed region.
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) f << l << '\n';
}

// Members are initialised in the order declared, so old holds the starting directory before the
// constructor body changes it. The process id keeps simultaneous runs apart. The working directory
// belongs to the whole process, so two guards must not overlap on different threads.
struct Bench_Dir {
    std::filesystem::path old = std::filesystem::current_path(),
                          dir = std::filesystem::temp_directory_path() / ("refine_output_bench_" + std::to_string(::getpid()));
    Bench_Dir() {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~Bench_Dir() {
        // Leave the folder before deleting it, so the process is never left in a directory that no
        // longer exists.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

void BM_Eight_Column_File(benchmark::State& s) {
    Bench_Dir dir;
    auto st = Pattern();
    for (auto _ : s) Write(refine::Pattern_8col_Lines(*st, 1, 0, Reflections, 0.0f, 3300.0f), "bench.prf");
}
BENCHMARK(BM_Eight_Column_File)->Unit(benchmark::kMillisecond);

void BM_Igor_File(benchmark::State& s) {
    Bench_Dir dir;
    auto st = Pattern();
    // A fixed time, built outside the loop, gives the file the same date text on every run.
    const auto when = refine::Date_Time_Of(TSML_Host_System::Local_Date_Time{2026, 12, 19, 10, 11, 12, 345}, 0);
    for (auto _ : s) Write(refine::Igor_File_Lines(*st, 1, Reflections, 2, Points, when), "bench_igor.prf");
}
BENCHMARK(BM_Igor_File)->Unit(benchmark::kMillisecond);

void BM_Grace_File(benchmark::State& s) {
    Bench_Dir dir;
    auto st = Pattern();
    const auto when = refine::Date_Time_Of(TSML_Host_System::Local_Date_Time{2026, 12, 19, 10, 11, 12, 345}, 0);
    for (auto _ : s) Write(refine::Grace_File_Lines(*st, 1, Reflections, 3300.0f, Points, when), "bench.agr");
}
BENCHMARK(BM_Grace_File)->Unit(benchmark::kMillisecond);

// The IGOR point lines alone with printf: four columns of 10^5 points.
void BM_Printf_Columns(benchmark::State& s) {
    Bench_Dir dir;
    auto st = Pattern();
    const auto& D = st->Dyn;
    for (auto _ : s) {
        // Each line is four fields of 12 characters and a newline, 49 bytes, so about 4.9 MB per
        // iteration. The fclose below is timed too, since buffered bytes may reach the file only
        // there.
        std::FILE* f = std::fopen("bench_printf.txt", "w");
        for (int i = 1; i <= Points; ++i)
            std::fprintf(f, "%12.3f%12.2f%12.2f%12.2f\n", D.TXV(i, 1), D.Y(i, 1), D.YC(i, 1), D.Y(i, 1) - D.YC(i, 1));
        std::fclose(f);
    }
}
BENCHMARK(BM_Printf_Columns)->Unit(benchmark::kMillisecond);

} // namespace

// The background of mode -2 on a pattern of 2^18 points (limits that hold them): the residual, the
// filter with its two real transforms of 2^19 values, and the background update; beside numpy's real
// transform pair of the same length, measured in the same run.
#include "refine/cycle/fourier_filter.hpp"

namespace {

void BM_Fourier_Filtered_Background(benchmark::State& s) {
    constexpr int N = 1 << 18;
    refine::Refinement_Dims d;
    d.MaxPOINT = N;
    d.MaxREFLX = 16;
    d.MaxPARAM = 4;
    d.MaxOVERL = 4;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& P = st->Pat;
    P.NPTS(1) = N;
    P.Const_Step(1) = 1;
    P.THMIN(1) = 5.0f;
    P.STEP(1) = 0.0005f;
    P.FWINDOW(1) = 20.0f;
    for (int i = 1; i <= N; ++i) {
        st->Dyn.TXV(i, 1) = 5.0f + 0.0005f * float(i - 1);
        // The residual over the background is a slow sine of amplitude 10, a little over four
        // periods across the pattern.
        st->Dyn.Y(i, 1) = 100.0f + 10.0f * std::sin(float(i) * 1e-4f);
        st->Dyn.BK(i, 1) = 100.0f;
    }
    for (auto _ : s) {
        // BK is not reset between iterations, so each call starts from the background the previous
        // one left.
        refine::Fourier_Filtered_Background(*st, 1, 4 * (N + 20));
        benchmark::DoNotOptimize(st->Dyn.BK(N / 2, 1));
    }
}
BENCHMARK(BM_Fourier_Filtered_Background)->Unit(benchmark::kMillisecond);

void BM_Peer_Numpy_Rfft_Pair(benchmark::State& s) {
    // Python runs once, before the loop, and reports the best of seven transform pairs; -1 stands
    // for no result.
    const double sec = tessera_bench::First_Or(
        tessera_bench::Run_Python_Peer(
            {"-c", "import numpy as np, time\n"
                   "x = np.random.default_rng(3).uniform(0, 1, 1 << 19).astype(np.float32)\n"
                   "best = 1e9\n"
                   "for i in range(7):\n"
                   "    t = time.perf_counter(); y = np.fft.irfft(np.fft.rfft(x)); best = min(best, time.perf_counter() - t)\n"
                   "print(best)\n"}),
        -1.0);
    // Manual timing needs a value for the iteration, so the peer's seconds are reported as its
    // duration. The 1.0 is a filler for a failed peer, whose row is then marked as an error.
    for (auto _ : s) s.SetIterationTime(sec > 0 ? sec : 1.0);
    if (sec <= 0) s.SkipWithError("numpy not available");
}
BENCHMARK(BM_Peer_Numpy_Rfft_Pair)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
