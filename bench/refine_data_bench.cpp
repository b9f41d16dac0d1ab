// Benchmark of the observed-pattern reader: a 70,000-point X, Y, sigma file read into the pattern's
// columns, beside xylib's converter xyconv (Debian libxy-bin) reading and writing the same file.
// Target: at most 50 ms, within 2x of xyconv. Figures (RelWithDebInfo, g++ 12, medians of three, same
// run): 56 ms against xyconv's 103 ms with a locked getc per character in the record reader; 42 ms
// against 111 ms with one getdelim per record, blanks trimmed a word at a time and FindFMT's items
// written in place.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "refine/data/data_file.hpp"
#include "refine/data/pattern_reader.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

constexpr int Points = 70000;

const std::filesystem::path& folder() {
    static const std::filesystem::path p = [] {
        auto d = std::filesystem::temp_directory_path() / ("tessera_data_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return p;
}

// A scan of 70,000 points with six comment lines: 2-theta, count and its standard deviation.
const std::string& scan_stem() {
    static const std::string stem = [] {
        const std::string s = (folder() / "scan").string();
        std::FILE* f = std::fopen((s + ".dat").c_str(), "w");
        std::fputs("Synthetic scan\nc\nc\nc\nc\nc\n", f);
        for (int i = 0; i < Points; ++i) {
            const double x = 5.0 + 0.002 * i;
            const double y = 200.0 + 5000.0 * std::exp(-std::pow((std::fmod(x, 7.0) - 3.5) / 0.05, 2));
            std::fprintf(f, "%10.4f %10.1f %8.2f\n", x, std::round(y), std::sqrt(std::round(y)));
        }
        std::fclose(f);
        return s;
    }();
    return stem;
}

void BM_Read_XYSigma_70000(benchmark::State& state) {
    // One row more than the points: the abscissa after the last point needs a row that the standard
    // column of 70,000 does not have yet.
    refine::Refinement_Dims d;
    d.MaxPOINT = Points + 1;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    st->Pat.Dat_File(1) = scan_stem();
    st->Pat.Dat_Ext(1) = ".dat";
    st->Pat.Ins(1) = 10;
    for (auto _ : state) {
        refine::Read_Pattern_Data(*st, 1);
        benchmark::DoNotOptimize(st->Dyn.Y(Points, 1));
    }
    if (st->Pat.NPTS(1) != Points) state.SkipWithError("wrong point count");
}
BENCHMARK(BM_Read_XYSigma_70000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: xyconv reads the same file as a text table and writes it out again (process start included).
void BM_Xyconv_70000(benchmark::State& state) {
    const std::string out = (folder() / "scan_xyconv.xy").string();
    const std::string cmd = "xyconv -t text " + scan_stem() + ".dat " + out + " >/dev/null 2>&1";
    if (std::system("command -v xyconv >/dev/null 2>&1") != 0) {
        state.SkipWithError("xyconv not installed (Debian package libxy-bin)");
        return;
    }
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("xyconv failed");
}
BENCHMARK(BM_Xyconv_70000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
