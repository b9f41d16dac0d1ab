// Pattern-file reading and writing speed: a 10^6-point XYSigma file (x, y, sigma per line, 33 MB) and a
// 10^6-intensity free-format file, both written to the temporary folder on first use, read by mode word;
// the same XYSigma file converted by xyconv (Debian libxy-bin) in the same run for comparison, and the
// XYDATA writer on the pattern read.
//
// Targets: at least 50 MB/s of text, the 10^6-point XYSigma file in at most 0.5 s, within 2x of xyconv.
// Figures (RelWithDebInfo, g++ 12, medians of 3 repetitions, wall time, shared 15-core machine at load 29):
//   XYSigma 10^6 points (32 MB)        240 ms   127 MB/s
//   free format 10^6 counts (5 MB)      67 ms    72 MB/s
//   xyconv on the same XYSigma file   1265 ms    (ours 5.3x faster)
//   XYDATA writer, 10^6 lines         1616 ms    25 MB/s (three F14.5 fields a line through the field writer)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pattern/pattern_writers.hpp"
#include "pattern/read_by_mode.hpp"

extern char** environ;

using namespace TSML_Diffraction_Patterns;

namespace {

std::string temp(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tessera_pattern_bench_" + name)).string();
}

const std::string& xysigma_file() {
    static const std::string f = [] {
        const std::string name = temp("1m.xys");
        std::ofstream o(name);
        o << "synthetic pattern of 10^6 points\n";
        char line[96];
        for (int i = 0; i < 1000000; ++i) {
            const double x = 5.0 + i * 0.0001;
            const double y = 1000.0 + 500.0 * ((i * 7919LL) % 1000) / 1000.0;
            std::snprintf(line, sizeof line, "%11.5f %10.2f %8.3f\n", x, y, 0.03 * y);
            o << line;
        }
        return name;
    }();
    return f;
}

const std::string& free_file() {
    static const std::string f = [] {
        const std::string name = temp("1m.dat");
        std::ofstream o(name);
        o << "synthetic free-format pattern\n 5.0 0.0001 104.9999 title\n";
        for (int i = 0; i < 1000000; ++i) o << (1000 + (i * 7919LL) % 1000) << ((i + 1) % 10 == 0 ? "\n" : " ");
        return name;
    }();
    return f;
}

void bytes(benchmark::State& state, const std::string& file) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file)));
}

void BM_Read_XYSigma_1M(benchmark::State& state) {
    const std::string& f = xysigma_file();
    for (auto _ : state) {
        Diffraction_Pattern p;
        Read_Pattern_File(f, p, "XYSIGMA");
        if (Err_Pattern.Err_Flag || p.npts != 1000000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(p.y.data());
    }
    bytes(state, f);
}
BENCHMARK(BM_Read_XYSigma_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Read_Free_1M(benchmark::State& state) {
    const std::string& f = free_file();
    for (auto _ : state) {
        Diffraction_Pattern p;
        Read_Pattern_File(f, p);
        if (Err_Pattern.Err_Flag || p.npts != 1000000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(p.y.data());
    }
    bytes(state, f);
}
BENCHMARK(BM_Read_Free_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: xyconv reading the same file and writing its text to /dev/null.
void BM_Xyconv_XYSigma_1M(benchmark::State& state) {
    const std::string& f = xysigma_file();
    if (!std::filesystem::exists("/usr/bin/xyconv")) {
        state.SkipWithError("xyconv missing");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> args{"/usr/bin/xyconv", "-s", "-t", "text", f, "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        if (status != 0) state.SkipWithError("xyconv failed");
    }
    bytes(state, f);
}
BENCHMARK(BM_Xyconv_XYSigma_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write_Xydata_1M(benchmark::State& state) {
    Diffraction_Pattern p;
    Read_Pattern_File(xysigma_file(), p, "XYSIGMA");
    const std::string out = temp("out.xy");
    for (auto _ : state) Write_Pattern_File(out, p);
    bytes(state, out);
    std::filesystem::remove(out);
}
BENCHMARK(BM_Write_Xydata_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
