// The layer-stacking input file at its capacities: 20 layer types of 200 atoms, the full 20 x 20
// transitions with their tables, a 5000-layer SPECIFIC sequence; read, written, and the refined list of
// 300 parameters built.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "stacking/program/input_file.hpp"

using namespace lamellor;

namespace {

std::ostringstream sink;

// A file at every capacity; refined: how many atom values carry codes (at most 300 in all).
std::string big_file(int refined) {
    std::ostringstream f;
    f << "TITLE\nCapacity model\nINSTRUMENTAL\nRADIATION X-RAY\nWAVELENGTH 1.5406\n"
         "PSEUDO-VOIGT 0.1 0 0.01 0 1000 1000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL 3 3 5 90\n 0 0 0 0\nSYMM -1\n"
         "NLAYERS 20\nLWIDTH INFINITE\n";
    int code = 0;
    for (int d = 1; d <= 20; ++d) {
        f << "LAYER\nLSYM NONE\n";
        for (int a = 1; a <= 200; ++a) {
            f << "ATOM C " << a << " " << (a % 10) / 10.0 << " 0.25 " << (a % 7) / 7.0 << " 0.5 1\n";
            const bool refine = a <= 99 && code < refined;
            f << (refine ? " 0 0 0 1.0 0\n" : " 0 0 0 0 0\n");
            if (refine) ++code;
        }
    }
    f << "STACKING\nEXPLICIT\nSPECIFIC\n";
    for (int p = 0; p < 5000; ++p) f << (p % 20 + 1) << ((p + 1) % 25 == 0 ? "\n" : " ");
    f << "\nTRANSITIONS\n";
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 20; ++j) f << "LT 0.05 " << j / 40.0 << " 0 1\n 0 0 0 0\nFW 0 0 0 0 0 0\n 0 0 0 0 0 0\n";
    for (const char* t : {"ALPHA", "A", "FW11"}) {
        f << "TABLE " << t << "\n";
        for (int i = 1; i <= 20; ++i) {
            for (int j = 1; j <= 20; ++j) f << (std::string(t) == "ALPHA" ? "0.05 " : "0.1 ");
            f << "\n";
        }
    }
    f << "CALCULATION\nSIMULATION\nPOWDER 5 60 0.02\n";
    return f.str();
}

void BM_Read(benchmark::State& state) {
    const std::string text = big_file(0);
    auto st = make_program_state();
    st->screen = &sink;
    for (auto _ : state) {
        if (!Read_Stacking_Input_Text(*st, text, "big.lamr")) state.SkipWithError(st->reader.err_mess.c_str());
        sink.str("");
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    const std::string text = big_file(0);
    auto st = make_program_state();
    st->screen = &sink;
    if (!Read_Stacking_Input_Text(*st, text, "big.lamr")) state.SkipWithError(st->reader.err_mess.c_str());
    auto engine = stacking::make_engine_state();
    Load_Engine_State(*st, *engine);
    for (auto _ : state) {
        std::ostringstream out;
        Write_Stacking_Input(*st, *engine, out);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_Build_Refined_List(benchmark::State& state) {
    const std::string text = big_file(300);
    auto st = make_program_state();
    st->screen = &sink;
    if (!Read_Stacking_Input_Text(*st, text, "big.lamr")) state.SkipWithError(st->reader.err_mess.c_str());
    for (auto _ : state) {
        Build_Refined_List(*st, 300);
        benchmark::DoNotOptimize(st->refined.ref_count);
    }
}
BENCHMARK(BM_Build_Refined_List)->Unit(benchmark::kMicrosecond);

} // namespace
