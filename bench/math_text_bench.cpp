// Cost of the text tools on the hot paths of the input readers: FindFMT on a control-file data line,
// GETNUM on a line of numbers, Upper_Case, and the keyword search over a loaded file.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "math/findfmt.hpp"
#include "math/keyword_readers.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"

static void BM_FindFMT(benchmark::State& state) {
    const std::string data = "Fe1   Fe3+  0.12500  0.12500  0.12500  0.45210  1.00000   0   0   0   1";
    std::string format(512, ' ');
    for (auto _ : state) {
        std::string line = data;
        line.resize(512, ' ');
        TSML_Text_Tools::FindFMT(0, line, "44fffffiiii", format);
        benchmark::DoNotOptimize(format);
    }
}
BENCHMARK(BM_FindFMT);

static void BM_GETNUM(benchmark::State& state) {
    std::array<float, 16> v;
    std::array<int, 16> iv;
    int n = 0;
    for (auto _ : state) {
        TSML_Text_Tools::GETNUM("5.4307 5.4307 5.4307 90.0 90.0 90.0 -12.5 1e-3", v, iv, n);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_GETNUM);

static void BM_Upper_Case(benchmark::State& state) {
    const std::string text(256, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(TSML_Text_Tools::Upper_Case(text));
}
BENCHMARK(BM_Upper_Case);

static void BM_Find_Key_Numbers(benchmark::State& state) {
    std::vector<std::string> lines(2000,
                                   std::string("Atom Si  0.125 0.125 0.125 0.5") + std::string(225, ' '));
    lines.back() = "Cell 5.4307 5.4307 5.4307 90 90 90";
    std::array<float, 8> v;
    std::array<int, 8> iv;
    int n = 0;
    for (auto _ : state) {
        int start = 1;
        TSML_Text_Tools::Find_Key_Numbers(lines, start, 2000, "cell", v, iv, n);
        benchmark::DoNotOptimize(start);
    }
}
BENCHMARK(BM_Find_Key_Numbers);
