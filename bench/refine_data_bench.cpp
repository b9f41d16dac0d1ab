// Benchmark of the observed-pattern reader: a 70,000-point X, Y, sigma file read into the pattern's
// columns, beside xylib's converter xyconv (Debian libxy-bin) reading and writing the same file.
// Target: at most 50 ms, within 2x of xyconv. The other layouts' readers on files of 70,000 points
// (an XRDML file of five scans of 10,000 counts), with their rates: targets 50 MB/s, 50 ms for
// 70,000 points, 100 ms for the XRDML file, within 2x of xyconv on the UXD and XRDML files.
// Figures (same build and run, medians of three): GSAS 7.0 ms (77 MB/s), free-format range scan
// 1.3 ms (214 MB/s), UXD 9.1 ms (59 MB/s) against xyconv's 69 ms, XRDML 1.5 ms (128 MB/s) against
// xyconv's 46 ms, time-of-flight banks 13.9 ms (187 MB/s; 92 ms while every line went through FindFMT). Figures (RelWithDebInfo, g++ 12, medians of three, same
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
#include <map>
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

double bell(int i) { return 200.0 + 5000.0 * std::exp(-std::pow((std::fmod(0.002 * i, 7.0) - 3.5) / 0.05, 2)); }

// A file of the folder written once by fill; its path.
const std::string& layout_file(const std::string& name, void (*fill)(std::FILE*)) {
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    const std::string path = (folder() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "w");
    fill(f);
    std::fclose(f);
    return made.emplace(name, path).first->second;
}

void gsas_file(std::FILE* f) {
    std::fprintf(f, "Synthetic GSAS scan\nBANK 1 %d %d CONST 500 0.2 0 0 STD\n", Points, Points / 10);
    for (int i = 0; i < Points; ++i) std::fprintf(f, "  %6d%s", static_cast<int>(bell(i)), i % 10 == 9 ? "\n" : "");
}
void free_file(std::FILE* f) {
    std::fprintf(f, "5.0 0.002 %.3f\n", 5.0 + 0.002 * (Points - 1));
    for (int i = 0; i < Points; ++i) std::fprintf(f, "%d%s", static_cast<int>(bell(i)), i % 10 == 9 ? "\n" : " ");
}
void uxd_file(std::FILE* f) {
    std::fprintf(f, "_DRIVE=COUPLED\n_STEPTIME=1.0\n_STEPSIZE=0.002\n_START=5.0\n_STEPCOUNT=%d\n_COUNTS\n", Points);
    for (int i = 0; i < Points; ++i) std::fprintf(f, "%8d%s", static_cast<int>(bell(i)), i % 8 == 7 ? "\n" : "");
    std::fputs("\n", f);
}
void xrdml_file(std::FILE* f) {
    std::fputs("<xrdMeasurements>\n<xrdMeasurement>\n", f);
    for (int s = 0; s < 5; ++s) {
        std::fputs("<scan>\n<dataPoints>\n<positions axis=\"2Theta\" unit=\"deg\">\n"
                   "<startPosition>5.000</startPosition>\n<endPosition>24.998</endPosition>\n</positions>\n"
                   "<intensities unit=\"counts\">", f);
        for (int i = 0; i < 10000; ++i) std::fprintf(f, i ? " %d" : "%d", static_cast<int>(bell(7 * i + s)));
        std::fputs("</intensities>\n</dataPoints>\n</scan>\n", f);
    }
    std::fputs("</xrdMeasurement>\n</xrdMeasurements>\n", f);
}
void isis_file(std::FILE* f) {
    std::fputs("Synthetic time of flight T= 10 K\nBANK 1 CONST\n", f);
    for (int i = 0; i < Points; ++i) std::fprintf(f, "%12.3f %12.5e %12.5e\n", 1000.0 + 0.5 * i, 1e-3 * bell(i), 3e-5 * std::sqrt(bell(i)));
}

// One layout's reader over its file, with the file's bytes as the rate.
void read_layout(benchmark::State& state, const std::string& path, int code, int points) {
    refine::Refinement_Dims d;
    d.MaxPOINT = Points + 1;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    const auto dot = path.rfind('.');
    st->Pat.Dat_File(1) = path.substr(0, dot);
    st->Pat.Dat_Ext(1) = path.substr(dot);
    st->Pat.Ins(1) = code;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    for (auto _ : state) {
        refine::Read_Pattern_Data(*st, 1);
        benchmark::DoNotOptimize(st->Dyn.Y(1, 1));
    }
    if (st->Pat.NPTS(1) != points) state.SkipWithError("wrong point count");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_Read_Gsas_70000(benchmark::State& state) { read_layout(state, layout_file("scan.gsa", gsas_file), 12, Points); }
void BM_Read_Free_Scan_70000(benchmark::State& state) {
    read_layout(state, layout_file("free.dat", free_file), 0, Points);
}
void BM_Read_Uxd_70000(benchmark::State& state) { read_layout(state, layout_file("scan.uxd", uxd_file), 9, Points); }
void BM_Read_Xrdml_5x10000(benchmark::State& state) {
    read_layout(state, layout_file("scans.xrdml", xrdml_file), 13, 10000);
}
void BM_Read_Isis_70000(benchmark::State& state) { read_layout(state, layout_file("tof.dat", isis_file), 14, Points); }
BENCHMARK(BM_Read_Gsas_70000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Free_Scan_70000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Uxd_70000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Xrdml_5x10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Isis_70000)->Unit(benchmark::kMillisecond)->UseRealTime();

// xyconv on the same UXD and XRDML files (process start included).
void xyconv_on(benchmark::State& state, const std::string& type, const std::string& path) {
    if (std::system("command -v xyconv >/dev/null 2>&1") != 0) {
        state.SkipWithError("xyconv not installed (Debian package libxy-bin)");
        return;
    }
    const std::string cmd = "xyconv -t " + type + " " + path + " " + path + ".xy >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("xyconv failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
void BM_Xyconv_Uxd_70000(benchmark::State& state) { xyconv_on(state, "uxd", layout_file("scan.uxd", uxd_file)); }
void BM_Xyconv_Xrdml_5x10000(benchmark::State& state) {
    xyconv_on(state, "xrdml", layout_file("scans.xrdml", xrdml_file));
}
BENCHMARK(BM_Xyconv_Uxd_70000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xyconv_Xrdml_5x10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
