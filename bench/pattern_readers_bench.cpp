// Throughput of the format readers of the pattern module on synthetic files of 10^6 points (GSAS STD,
// UXD counts, UDF, XRDML, CSV and time-variable files), with xylib's xyconv timed on the same UXD, UDF and
// XRDML files in the same run. Bytes per second are reported as "bytes_per_second".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "pattern/csv_jcp_files.hpp"
#include "pattern/gsas_files.hpp"
#include "pattern/udf_xrdml_files.hpp"
#include "pattern/uxd_files.hpp"
#include "pattern/variable_counting.hpp"

using namespace TSML_Diffraction_Patterns;

namespace {

// Each format is built as one text of N points in memory, kept in a function-local static, and
// then timed in one of two ways. run_reader parses the text through a string stream into a fresh
// pattern, while run_xyconv writes it to a temporary file and starts xyconv on it. Headers, data
// loops and the point check share N, so they agree on the length of a scan. The UXD, UDF and XRDML
// texts serve both routes, which makes those pairs comparable. Reader failures come back through
// Err_Pattern, which the reader functions share.
constexpr int N = 1000000;

// Counts run from 1000 to 90999, so at most five digits reach the fixed-width fields below. The
// product is formed in long long because 999999 * 7919 is about 7.9e9, beyond a 32-bit int.
// Example: i = 12 gives 95028 % 90000 = 5028, so 6028. 7919 shares no factor with 90000, so values
// repeat only after 90000 points.
int count_at(int i) { return 1000 + static_cast<int>((static_cast<long long>(i) * 7919) % 90000); }

std::string gsas_text() {
    std::string s = "synthetic constant-wavelength scan\n";
    char buf[96];
    // The header must match the loop below: N points at ten to a line make N / 10 = 100000 lines.
    std::snprintf(buf, sizeof buf, "BANK 1 %d %d CONST 500 0.1 0 0 STD", N, N / 10);
    s += buf;
    s += "\n";
    for (int i = 0; i < N; ++i) {
        // Each point takes 8 columns, a 1 in two and the count in six, so ten fill an 80-column
        // line. The modulus changes nothing here, since counts stay below 91000.
        std::snprintf(buf, sizeof buf, "%2d%6d", 1, count_at(i) % 999999);
        s += buf;
        if (i % 10 == 9) s += "\n";
    }
    return s;
}

std::string uxd_text() {
    std::string s = "; synthetic\n_FILEVERSION=1\n_DRIVE=COUPLED\n_START=5.0\n_STEPSIZE=0.0001\n_STEPCOUNT=" +
                    std::to_string(N) + "\n_COUNTS\n";
    // N is a multiple of 8, so the last count already ends its line and the return adds one empty
    // line.
    for (int i = 0; i < N; ++i) s += std::to_string(count_at(i)) + (i % 8 == 7 ? "\n" : " ");
    return s + "\n";
}

std::string udf_text() {
    // Range and step must describe N points: (104.9999 - 5.0000) / 0.0001 + 1 = 1000000.
    std::string s = "SampleIdent,synthetic ,/\nLabdaAlpha1,          1.54060 ,/\n"
                    "DataAngleRange,   5.0000, 104.9999,/\nScanStepSize,    0.0001,/\nRawScan\n";
    char buf[16];
    for (int i = 0; i < N; ++i) {
        std::snprintf(buf, sizeof buf, "%8d", count_at(i));
        s += buf;
        // The last point is tested first because 999999 % 8 is also 7; in the other order the
        // block would end in a plain comma without the closing slash.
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
    // Blanks go only between counts, so the closing tag follows the last number directly.
    for (int i = 0; i < N; ++i) s += std::to_string(count_at(i)) + (i + 1 < N ? " " : "");
    return s + "</intensities>\n      </dataPoints>\n    </scan>\n  </xrdMeasurement>\n</xrdMeasurements>\n";
}

std::string csv_text() {
    std::string s = "Title 1,synthetic\nData angle range,5.0000,104.9999\nScan step size,0.0001\nNo. of points," +
                    std::to_string(N) + "\n[Scan points]\nAngle,Intensity\n";
    char buf[48];
    for (int i = 0; i < N; ++i) {
        // The angle is computed from i instead of being summed, so rounding does not build up and
        // the last line reads 104.9999 as the header says.
        std::snprintf(buf, sizeof buf, "%.4f,%d\n", 5.0 + 0.0001 * i, count_at(i));
        s += buf;
    }
    return s;
}

std::string time_variable_text() {
    // A title and three empty lines put start, step and end on the fifth line.
    std::string s = "synthetic\n\n\n\n5.0 0.0001 104.9999\n";
    char buf[32];
    for (int i = 0; i < N; ++i) {
        // A time of 1.0, 2.0 or 3.0 in turn and a count make a 16-column pair, five pairs to an
        // 80-column line.
        std::snprintf(buf, sizeof buf, "%6.1f%10d", 1.0 + (i % 3), count_at(i));
        s += buf;
        if (i % 5 == 4) s += "\n";
    }
    return s + "\n";
}

template <class Read>
void run_reader(benchmark::State& state, const std::string& text, Read read) {
    // Stream and pattern are made anew for each pass, so copying the text into the stream is part
    // of the measured time.
    for (auto _ : state) {
        std::istringstream in(text);
        Diffraction_Pattern p;
        read(in, p);
        // A result up to 10 points short of N is accepted; fewer points or a raised error flag
        // marks the run as failed.
        if (Err_Pattern.Err_Flag || p.npts < N - 10) state.SkipWithError(Err_Pattern.message().c_str());
        benchmark::DoNotOptimize(p.y.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["points"] = N;
}

// The same file through xylib's xyconv (process start included; the output goes to /dev/null).
void run_xyconv(benchmark::State& state, const std::string& text, const char* type, const char* ext) {
    // The check comes before any file is written, so a machine without xyconv reports a skipped
    // benchmark and leaves nothing behind.
    if (!std::filesystem::exists("/usr/bin/xyconv")) {
        state.SkipWithError("xyconv (libxy-bin) not installed");
        return;
    }
    // The process id in the name keeps two runs at the same time from overwriting each other's
    // input.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tessera_bench_" + std::to_string(::getpid()) + ext);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xyconv opens it.
    std::ofstream(path, std::ios::binary) << text;
    // std::system runs this through a shell, so the shell's start is timed too; the quotes keep a
    // path with blanks in one piece.
    const std::string cmd = std::string("/usr/bin/xyconv -s -t ") + type + " '" + path.string() + "' /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("xyconv failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    std::filesystem::remove(path);
}

// Built on the first call and kept until exit, so the repeated calls the library makes to settle
// its iteration count do not build the text again.
const std::string& gsas() { static const std::string s = gsas_text(); return s; }
const std::string& uxd() { static const std::string s = uxd_text(); return s; }
const std::string& udf() { static const std::string s = udf_text(); return s; }
const std::string& xrdml() { static const std::string s = xrdml_text(); return s; }
const std::string& csv() { static const std::string s = csv_text(); return s; }
const std::string& tv() { static const std::string s = time_variable_text(); return s; }

void BM_Read_Gsas_Std(benchmark::State& s) { run_reader(s, gsas(), [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p); }); }
void BM_Read_Socabim(benchmark::State& s) { run_reader(s, uxd(), Read_Pattern_Socabim); }
void BM_Read_Udf(benchmark::State& s) { run_reader(s, udf(), Read_Pattern_Udf); }
void BM_Read_Xrdml(benchmark::State& s) { run_reader(s, xrdml(), Read_Pattern_Xrdml); }
void BM_Read_Csv(benchmark::State& s) { run_reader(s, csv(), Read_Pattern_Csv); }
void BM_Read_Time_Variable(benchmark::State& s) { run_reader(s, tv(), Read_Pattern_Time_Variable); }
void BM_Xyconv_Uxd(benchmark::State& s) { run_xyconv(s, uxd(), "uxd", ".uxd"); }
void BM_Xyconv_Udf(benchmark::State& s) { run_xyconv(s, udf(), "philips_udf", ".udf"); }
void BM_Xyconv_Xrdml(benchmark::State& s) { run_xyconv(s, xrdml(), "xrdml", ".xrdml"); }

} // namespace

BENCHMARK(BM_Read_Gsas_Std)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Socabim)->Unit(benchmark::kMillisecond);
// Real time is needed here because the work happens in a child process, whose CPU time is not
// charged to this one.
BENCHMARK(BM_Xyconv_Uxd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Udf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xyconv_Udf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Xrdml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xyconv_Xrdml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Time_Variable)->Unit(benchmark::kMillisecond);
