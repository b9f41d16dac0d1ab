// Pattern-file reading and writing speed: a 10^6-point XYSigma file (x, y, sigma per line, 33 MB) and a
// 10^6-intensity free-format file, both written to the temporary folder on first use, read by mode word;
// the same XYSigma file converted by xyconv (Debian libxy-bin) in the same run for comparison, and the
// XYDATA writer on the pattern read; then every other format reader on a 10^6-point file of its own
// (GSAS, UXD, UDF, XRDML with xyconv on the same three, CSV, time-variable).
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

#include <sstream>

#include "pattern/csv_jcp_files.hpp"
#include "pattern/gsas_files.hpp"
#include "pattern/pattern_writers.hpp"
#include "pattern/read_by_mode.hpp"
#include "pattern/udf_xrdml_files.hpp"
#include "pattern/uxd_files.hpp"
#include "pattern/variable_counting.hpp"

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

// xyconv (the peer) reading a file of the given type and writing its text to /dev/null; false when it fails.
bool xyconv_once(const std::string& type, const std::string& file) {
    std::vector<std::string> args{"/usr/bin/xyconv", "-s", "-t", type, file, "-"};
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
    return status == 0;
}

// The peer: xyconv reading the same file and writing its text to /dev/null.
void BM_Xyconv_XYSigma_1M(benchmark::State& state) {
    const std::string& f = xysigma_file();
    if (!std::filesystem::exists("/usr/bin/xyconv")) {
        state.SkipWithError("xyconv missing");
        return;
    }
    for (auto _ : state)
        if (!xyconv_once("text", f)) state.SkipWithError("xyconv failed");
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

// The format readers on synthetic files of 10^6 points read from memory (GSAS STD, UXD counts, UDF, XRDML,
// CSV and time-variable files), with xyconv on the same UXD, UDF and XRDML files in the same run.
namespace {

constexpr int N = 1000000; // points of every format file below

int count_at(int i) { return 1000 + static_cast<int>((static_cast<long long>(i) * 7919) % 90000); }

std::string gsas_text() {
    std::string s = "synthetic constant-wavelength scan\n";
    char buf[96];
    std::snprintf(buf, sizeof buf, "BANK 1 %d %d CONST 500 0.1 0 0 STD", N, N / 10);
    s += buf;
    s += "\n";
    for (int i = 0; i < N; ++i) {
        std::snprintf(buf, sizeof buf, "%2d%6d", 1, count_at(i) % 999999);
        s += buf;
        if (i % 10 == 9) s += "\n";
    }
    return s;
}

std::string uxd_text() {
    std::string s = "; synthetic\n_FILEVERSION=1\n_DRIVE=COUPLED\n_START=5.0\n_STEPSIZE=0.0001\n_STEPCOUNT=" +
                    std::to_string(N) + "\n_COUNTS\n";
    for (int i = 0; i < N; ++i) s += std::to_string(count_at(i)) + (i % 8 == 7 ? "\n" : " ");
    return s + "\n";
}

std::string udf_text() {
    std::string s = "SampleIdent,synthetic ,/\nLabdaAlpha1,          1.54060 ,/\n"
                    "DataAngleRange,   5.0000, 104.9999,/\nScanStepSize,    0.0001,/\nRawScan\n";
    char buf[16];
    for (int i = 0; i < N; ++i) {
        std::snprintf(buf, sizeof buf, "%8d", count_at(i));
        s += buf;
        s += (i == N - 1) ? ",/\n" : (i % 8 == 7 ? ",\n" : ",");
    }
    return s;
}

std::string xrdml_text() {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements status=\"Completed\">\n"
                    "  <xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
                    "      <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
                    "      <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
                    "      <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
                    "      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
                    "    <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" status=\"Completed\">\n"
                    "      <dataPoints>\n        <positions axis=\"2Theta\" unit=\"deg\">\n"
                    "          <startPosition>5.0</startPosition>\n          <endPosition>104.9999</endPosition>\n"
                    "        </positions>\n        <intensities unit=\"counts\">";
    for (int i = 0; i < N; ++i) s += std::to_string(count_at(i)) + (i + 1 < N ? " " : "");
    return s + "</intensities>\n      </dataPoints>\n    </scan>\n  </xrdMeasurement>\n</xrdMeasurements>\n";
}

std::string csv_text() {
    std::string s = "Title 1,synthetic\nData angle range,5.0000,104.9999\nScan step size,0.0001\nNo. of points," +
                    std::to_string(N) + "\n[Scan points]\nAngle,Intensity\n";
    char buf[48];
    for (int i = 0; i < N; ++i) {
        std::snprintf(buf, sizeof buf, "%.4f,%d\n", 5.0 + 0.0001 * i, count_at(i));
        s += buf;
    }
    return s;
}

std::string time_variable_text() {
    std::string s = "synthetic\n\n\n\n5.0 0.0001 104.9999\n";
    char buf[32];
    for (int i = 0; i < N; ++i) {
        std::snprintf(buf, sizeof buf, "%6.1f%10d", 1.0 + (i % 3), count_at(i));
        s += buf;
        if (i % 5 == 4) s += "\n";
    }
    return s + "\n";
}

template <class Read>
void run_reader(benchmark::State& state, const std::string& text, Read read) {
    for (auto _ : state) {
        std::istringstream in(text);
        Diffraction_Pattern p;
        read(in, p);
        if (Err_Pattern.Err_Flag || p.npts < N - 10) state.SkipWithError(Err_Pattern.message().c_str());
        benchmark::DoNotOptimize(p.y.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["points"] = N;
}

// The same text as a file through xyconv (process start included).
void run_xyconv(benchmark::State& state, const std::string& text, const char* type, const char* ext) {
    if (!std::filesystem::exists("/usr/bin/xyconv")) {
        state.SkipWithError("xyconv missing");
        return;
    }
    const std::string path = temp(std::string("readers") + ext);
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state)
        if (!xyconv_once(type, path)) state.SkipWithError("xyconv failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    std::filesystem::remove(path);
}

const std::string& gsas() { static const std::string s = gsas_text(); return s; }
const std::string& uxd() { static const std::string s = uxd_text(); return s; }
const std::string& udf() { static const std::string s = udf_text(); return s; }
const std::string& xrdml() { static const std::string s = xrdml_text(); return s; }
const std::string& csv() { static const std::string s = csv_text(); return s; }
const std::string& tv() { static const std::string s = time_variable_text(); return s; }

void BM_Read_Gsas_Std(benchmark::State& s) { run_reader(s, gsas(), [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p); }); }
void BM_Read_Socabim(benchmark::State& s) { run_reader(s, uxd(), [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Socabim(in, p); }); }
void BM_Read_Udf(benchmark::State& s) { run_reader(s, udf(), [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Udf(in, p); }); }
void BM_Read_Xrdml(benchmark::State& s) { run_reader(s, xrdml(), Read_Pattern_Xrdml); }
void BM_Read_Csv(benchmark::State& s) { run_reader(s, csv(), [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Csv(in, p); }); }
void BM_Read_Time_Variable(benchmark::State& s) { run_reader(s, tv(), Read_Pattern_Time_Variable); }
void BM_Xyconv_Uxd(benchmark::State& s) { run_xyconv(s, uxd(), "uxd", ".uxd"); }
void BM_Xyconv_Udf(benchmark::State& s) { run_xyconv(s, udf(), "philips_udf", ".udf"); }
void BM_Xyconv_Xrdml(benchmark::State& s) { run_xyconv(s, xrdml(), "xrdml", ".xrdml"); }

} // namespace

BENCHMARK(BM_Read_Gsas_Std)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Socabim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xyconv_Uxd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Udf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xyconv_Udf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Xrdml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xyconv_Xrdml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Time_Variable)->Unit(benchmark::kMillisecond);
