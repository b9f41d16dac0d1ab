// The console Fourier program's costs: a synthesis of 20,000 unique reflections in P 21/c on 64^3 and
// 128^3 grids with the search of 50 peaks, and the reading of a 100,000-line reflections file. The
// reflections are written to the temporary folder (fourier_bench_20000.fou), where
// tools/fourier_bench_cctbx.py times cctbx's fft_map on the same list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/fourier_driver.hpp"
#include "fourier/peak_search.hpp"
#include "fourier/reflection_data.hpp"

namespace {

std::filesystem::path bench_file(const std::string& name) { return std::filesystem::temp_directory_path() / name; }

// Unique reflections of P 21/c (h from -20, k and l from 0, the absences left out) with moduli and
// phases from a fixed hash, one line each: h k l Fo Fc phase.
std::string reflection_lines(int wanted) {
    std::ostringstream s;
    int n = 0;
    for (int l = 0; l <= 200 && n < wanted; ++l)
        for (int k = 0; k <= 20 && n < wanted; ++k)
            for (int h = -20; h <= 20 && n < wanted; ++h) {
                if ((h == 0 && k == 0 && l == 0) || (l == 0 && h < 0) || (k == 0 && l % 2 != 0) ||
                    (h == 0 && l == 0 && k % 2 != 0))
                    continue;
                const unsigned u = unsigned(h * 73856093) ^ unsigned(k * 19349663) ^ unsigned(l * 83492791);
                const float f = 10.0f + float(u % 1000) / 10.0f;
                s << h << ' ' << k << ' ' << l << ' ' << f << ' ' << f << ' ' << float(u % 360) << '\n';
                ++n;
            }
    return s.str();
}

const std::string& reflections_20000() {
    static const std::string text = [] {
        std::string t = reflection_lines(20000);
        std::ofstream(bench_file("fourier_bench_20000.fou")) << t;
        return t;
    }();
    return text;
}

void prepare(Fourier::Fourier_State& st, std::ostream& sink, const std::string& grid, const std::string& refl) {
    Fourier::Init_Fourier_State(st);
    st.Screen = st.Listing = &sink;
    std::istringstream cmd("cell 10 12 14 90 100 90\nspgr P 1 21/c 1\nfour fobs\n" + grid);
    st.Command_In = &cmd;
    Fourier::Read_Command_File(st);
    std::istringstream in(refl);
    st.Refl_In = &in;
    st.Refl_File_Given = true;
    Fourier::Check_Input_Data(st);
    st.Command_In = st.Refl_In = nullptr;
    st.Peaks_File = bench_file("fourier_bench.pks").string();
}

void BM_Synthesis_And_Peaks(benchmark::State& state) {
    const int n = int(state.range(0));
    std::ostringstream sink;
    Fourier::Fourier_State st;
    prepare(st, sink, "grid " + std::to_string(n) + " " + std::to_string(n) + " " + std::to_string(n) + "\n",
            reflections_20000());
    if (st.Run_Failed || int(st.Refl.size()) != 20000 || st.Grid[0] != n) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        Fourier::Fourier_Synthesis(st);
        st.Num_Peaks = 50;
        Fourier::Search_Peaks(st);
        benchmark::DoNotOptimize(st.PEAKS.data());
    }
    state.counters["peaks"] = double(st.Num_Peaks_Found);
}
BENCHMARK(BM_Synthesis_And_Peaks)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_Read_100000_Reflections(benchmark::State& state) {
    static const std::string text = reflection_lines(100000);
    std::ostringstream sink;
    for (auto _ : state) {
        Fourier::Fourier_State st;
        Fourier::Init_Fourier_State(st);
        st.Screen = st.Listing = &sink;
        std::istringstream cmd("cell 10 12 14 90 100 90\nspgr P 1 21/c 1\nfour fobs\n");
        st.Command_In = &cmd;
        Fourier::Read_Command_File(st);
        std::istringstream in(text);
        st.Refl_In = &in;
        Fourier::Read_Reflections(st);
        benchmark::DoNotOptimize(st.Refl.data());
        if (st.Refl.size() != 100000) state.SkipWithError("short list");
    }
}
BENCHMARK(BM_Read_100000_Reflections)->Unit(benchmark::kMillisecond);

} // namespace
