// Numor reading and combining speed: an RK1 scan of 2,000 frames written to the temporary folder on first
// use, the generator's RL3 numor of 1,600 cells, 50 RK5 numors combined on one grid (beside scipy's
// CubicSpline over the same curves and grid, timed inside one python3 run), and 100 RL3 numors added.
//
// Targets: at least 50 MB/s of numor text, the RL3 numor in at most 2 ms, 50 RK5 numors in at most 50 ms and
// within 2x of scipy, 100 RL3 numors added in at most 10 ms.
// Figures (RelWithDebInfo, g++ 12, medians of 5 repetitions, shared 15-core machine at load 26):
//   RK1 scan, 2,000 frames (450 kB)     1.9 ms   233 MB/s
//   RL3 numor, 1,600 cells (20 kB)     0.07 ms   293 MB/s
//   50 RK5 numors on one grid           4.3 ms   (scipy CubicSpline, same curves and grid: 63 ms)
//   100 RL3 numors added               0.15 ms
// RL2, a 200-frame numor of 256 x 256 pixels (106 MB) written on first use. Targets: the header and one frame
// chosen at random in at most 30 ms, all frames at 100 MB/s or more, peak memory the header, one frame's
// lines and Counts. Figures (same build, shared machine):
//   header + one random frame          12.9 ms   peak RSS 6.5 MB
//   all 200 frames                      456 ms   223 MB/s, peak RSS 56.6 MB (Counts alone 52 MB)
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <random>

#include "numors/numors_to_pattern.hpp"
#include "numors/powder_readers.hpp"
#include "numors/sxtal_readers.hpp"

using namespace TSML_Numors;

namespace {

std::string data(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/lib/numors/tests/data/" + name; }

std::string count_line(long a, long b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%8ld%8ld%8d%8d%8d%8d%8d%8d%8d%8d\n", a, b, 0, 0, 0, 0, 0, 0, 0, 0);
    return buf;
}

// An RK1 numor of the given frames (25 cells, 2 angles), in the generator's layout.
const std::string& rk1_scan() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "tessera_numors_bench_rk1").string();
    std::ofstream out(path);
    auto sep = [&](char k) { out << std::string(80, k) << '\n'; };
    sep('R');
    out << count_line(4321);
    sep('A');
    out << count_line(32) << "RK1 userlocal120-DEC-26 02:48:00\n";
    sep('A');
    out << count_line(10) << "bench scan\n";
    sep('S');
    out << count_line(1);
    sep('F');
    out << count_line(50);
    for (int i = 0; i < 10; ++i) out << "      1.00000000      2.00000000      3.00000000      4.00000000      5.00000000\n";
    std::vector<long> head(31, 0);
    head[3] = 1, head[4] = 2, head[6] = 2000, head[23] = 25;
    sep('I');
    out << count_line(31);
    for (std::size_t i = 0; i < head.size(); ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%8ld", head[i]);
        out << b << ((i % 10 == 9 || i + 1 == head.size()) ? "\n" : "");
    }
    sep('I');
    out << count_line(2000L * 29);
    long k = 0;
    for (int f = 0; f < 2000; ++f)
        for (int v = 0; v < 29; ++v, ++k) {
            char b[16];
            std::snprintf(b, sizeof b, "%8ld", v == 0 ? 1000 : v == 1 ? 2500 : v == 2 ? 10000 + 50 * f : (k * 7) % 9000);
            out << b << (k % 10 == 9 ? "\n" : "");
        }
    if (k % 10) out << '\n';
    return path;
}

void BM_Read_RK1_Scan_2000_Frames(benchmark::State& state) {
    const std::string& path = rk1_scan();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    Numor_Powder_Type n;
    for (auto _ : state) {
        Read_Powder_Numor(path, "RK1", n);
        if (Err_Numors.Err_Flag) state.SkipWithError(Err_Numors.message().c_str());
        benchmark::DoNotOptimize(n.Counts.v.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Read_RK1_Scan_2000_Frames)->Unit(benchmark::kMillisecond);

void BM_Read_RL3_1600_Cells(benchmark::State& state) {
    const std::string path = data("rl3_1");
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    Numor_Powder_Type n;
    for (auto _ : state) {
        Read_Powder_Numor(path, "RL3", n);
        benchmark::DoNotOptimize(n.Counts.v.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Read_RL3_1600_Cells)->Unit(benchmark::kMicrosecond);

// 50 RK5 numors 0.5 degree apart (the generator's first RK5 numor, moved).
std::vector<Numor_Powder_Type> rk5_series() {
    Numor_Powder_Type base;
    Read_Powder_Numor(data("rk5_a"), "RK5", base);
    std::vector<Numor_Powder_Type> v(50, base);
    for (int k = 0; k < 50; ++k) v[static_cast<std::size_t>(k)].Point_Params(3, 1) = 10.0f + 0.5f * static_cast<float>(k);
    return v;
}

void BM_Combine_50_RK5_Numors(benchmark::State& state) {
    const auto numors = rk5_series();
    std::vector<char> flags(50, 1);
    Diffraction_Pattern p;
    for (auto _ : state) {
        Numors_To_Pattern(numors, 50, std::span<const bool>(reinterpret_cast<const bool*>(flags.data()), 50), p);
        benchmark::DoNotOptimize(p.y.data());
    }
    state.counters["points"] = p.npts;
}
BENCHMARK(BM_Combine_50_RK5_Numors)->Unit(benchmark::kMillisecond);

// The peer: scipy's CubicSpline over the same 450 curves, evaluated on the same grid and averaged, timed
// (median of 5) inside one python3 run (tools/numors/scipy_combine_peer.py); reported as the counter scipy_ms.
void BM_Combine_50_RK5_Numors_Scipy(benchmark::State& state) {
    const std::string script = std::string(TESSERA_SOURCE_DIR) + "/tools/numors/scipy_combine_peer.py";
    double ms = -1;
    for (auto _ : state) ms = tessera_bench::First_Or(tessera_bench::Run_Python_Peer({script}), -1);
    if (ms < 0) state.SkipWithError("python3 with scipy is not available");
    state.counters["scipy_ms"] = ms;
}
BENCHMARK(BM_Combine_50_RK5_Numors_Scipy)->Iterations(1)->Unit(benchmark::kMillisecond);

// An RL2 numor of 200 frames of 256 x 256 pixels (about 106 MB), in the generator's layout, written to the
// temporary folder on first use.
const std::string& rl2_numor() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "tessera_numors_bench_rl2").string();
    const int frames = 200, cells = 256 * 256;
    std::ofstream file(path, std::ios::binary);
    std::string out; // one frame at a time, so that the bench's peak memory is the reader's
    auto sep = [&](char k) { out += std::string(80, k) + '\n'; };
    auto ints = [&](const std::vector<long>& v) {
        char b[16];
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::snprintf(b, sizeof b, "%8ld", v[i]);
            out += b;
            if (i % 10 == 9 || i + 1 == v.size()) out += '\n';
        }
    };
    sep('R');
    out += count_line(100200);
    sep('A');
    out += count_line(32) + "RL2 userlocal120-DEC-26 02:48:00\n";
    sep('A');
    out += count_line(80) + std::string("RL2 bench numor").append(57, ' ') + "q-scan  \n";
    std::vector<long> head(31, 0);
    head[1] = 2, head[3] = 1, head[4] = 4, head[6] = frames, head[23] = cells;
    sep('I');
    out += count_line(31);
    ints(head);
    sep('F');
    out += count_line(50);
    for (int i = 0; i < 10; ++i) out += "      1.00000000      2.00000000      3.00000000      4.00000000      5.00000000\n";
    std::vector<long> counts(static_cast<std::size_t>(cells));
    for (int f = 1; f <= frames; ++f) {
        file << out;
        out.clear();
        sep('S');
        out += count_line(f);
        sep('F');
        out += count_line(7);
        out += "   1000.00000000   5000.00000000    300.00000000  10000.00000000  20000.00000000\n";
        out += "  30000.00000000  40000.00000000\n";
        for (int c = 0; c < cells; ++c) counts[static_cast<std::size_t>(c)] = (7L * f + 3L * c) % 1000;
        sep('I');
        out += count_line(cells);
        ints(counts);
    }
    file << out;
    return path;
}

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_RL2_Header_And_One_Random_Frame(benchmark::State& state) {
    const std::string& path = rl2_numor();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(1, 200);
    for (auto _ : state) {
        Numor_SXTAL_Type n;
        Read_SXTAL_Numor(path, "RL2", n, false, std::vector<int>{pick(rng)});
        if (Err_Numors.Err_Flag) state.SkipWithError(Err_Numors.message().c_str());
        benchmark::DoNotOptimize(n.Counts.v.data());
    }
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_RL2_Header_And_One_Random_Frame)->Unit(benchmark::kMillisecond);

void BM_RL2_All_200_Frames(benchmark::State& state) {
    const std::string& path = rl2_numor();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        Numor_SXTAL_Type n;
        Read_SXTAL_Numor(path, "RL2", n);
        if (Err_Numors.Err_Flag) state.SkipWithError(Err_Numors.message().c_str());
        benchmark::DoNotOptimize(n.Counts.v.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["peak_rss_MB"] = peak_rss_mb(); // Counts alone is 52 MB
}
BENCHMARK(BM_RL2_All_200_Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Add_100_RL3_Numors(benchmark::State& state) {
    Numor_Powder_Type base;
    Read_Powder_Numor(data("rl3_1"), "RL3", base);
    std::vector<Numor_Powder_Type> numors(100, base);
    std::vector<char> flags(100, 1);
    Diffraction_Pattern p;
    for (auto _ : state) {
        Numors_To_Pattern(numors, 100, std::span<const bool>(reinterpret_cast<const bool*>(flags.data()), 100), p);
        benchmark::DoNotOptimize(p.y.data());
    }
}
BENCHMARK(BM_Add_100_RL3_Numors)->Unit(benchmark::kMillisecond);

} // namespace
