// The generic graphs: reading a .gdf of 40 curves of 10,000 points and drawing it as polylines
// (offscreen); reading a .seq of 2,000 blocks of 100 refined parameters and building the 40 curves of
// one selection, beside a plain Python parse of the same file (split() per line); building and starting
// 100 command vectors without waiting, beside the layer's own start of the same program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

#include "gk/application.hpp"
#include "gk/command.hpp"
#include "gk/graphics.hpp"
#include "plot/generic_graph.hpp"
#include "plot/generic_plots.hpp"
#include "plot/launch_commands.hpp"
#include "plot/quintaro_state.hpp"
#include "python_peer.hpp"

namespace {

namespace fs = std::filesystem;

// Times the reading and drawing of generic graphs and the starting of launch commands, with inputs
// the process makes itself. The .gdf and .seq builders write into one temporary directory named
// after the process id and return an existing file at once. Inputs and states are therefore ready
// before each timed loop. The read benchmarks make a fresh graph in each pass, while the drawing
// benchmark reads once and repeats only the redraw.
const fs::path& folder() {
    static const fs::path d = [] {
        auto p = fs::temp_directory_path() / ("plot_generic_bench_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

std::string gdf_file() {
    const auto name = (folder() / "big.gdf").string();
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, so a file already there is reused instead of written again.
    if (fs::exists(name)) return name;
    std::ofstream o(name);
    o << "TITLE forty curves\nN_PLOTS 40\nLEGEND_X x\nLEGEND_Y y\nPLOT_TYPE polyline\n";
    for (int k = 1; k <= 40; ++k) {
        o << "{/ curve " << k << "\nN_POINTS 10000\n";
        // Curve k swings by 1 around height k, so the curves are spread over the plot. For k = 2
        // and i = 500 the line is x = 5, y = 2 + sin(1), about 2.84, with 0.01 as the third value.
        for (int i = 0; i < 10000; ++i) o << i * 0.01 << ' ' << k + std::sin(i * 0.001 * k) << " 0.01\n";
        o << "/}\n";
    }
    return name;
}

std::string seq_file() {
    const auto name = (folder() / "big.seq").string();
    if (fs::exists(name)) return name;
    std::ofstream o(name);
    // Values drift with the block number so that a selected parameter gives a real curve: block 1
    // has 11 and chi-square 1.0001, and Par_2 in block 100 is 1 + 0.001 = 1.001.
    for (int b = 1; b <= 2000; ++b) {
        o << "NEW_REFINEMENT       run_" << b << "\nNUMPAR   100\nN_PATT     1\nNPHASE     1\n";
        o << "PARVAL  " << b << "    " << 10.0 + b << "     1234\nGLOBAL_CHI_2       " << 1.0 + b * 1e-4 << "\n";
        o << "     1         R_Bragg(%):     4.21         3.05\n     1   Unit_Cell_Volume:     318.5  0.02\n"
             "     1    Weight_Fraction:     100.0         0.0\n";
        for (int p = 1; p <= 100; ++p) o << "  " << p << "  Par_" << p << "  " << p * 0.5 + b * 1e-5 << "  0.001\n";
    }
    return name;
}

void BM_ReadGdf40x10000(benchmark::State& state) {
    const auto f = gdf_file();
    for (auto _ : state) {
        quintaro::Generic_Graph g;
        if (quintaro::Read_GDF_File(g, f, {}) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(g.GenX.data());
    }
}
BENCHMARK(BM_ReadGdf40x10000)->Unit(benchmark::kMillisecond);

void BM_DrawGdf40x10000(benchmark::State& state) {
    gk::init();
    quintaro::Quintaro_State s;
    quintaro::Read_GDF_File(s.generic, gdf_file(), {});
    const int b = gk::bitmap_create(1000, 600);
    // The file was read before this loop, so a pass holds only the bitmap selection, the redraw
    // and the bitmap update, in that order.
    for (auto _ : state) {
        gk::graphics_select_bitmap(b);
        quintaro::window::Redraw_Generic_Plot(s);
        gk::bitmap_update(b);
    }
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_DrawGdf40x10000)->Unit(benchmark::kMillisecond);

void BM_ReadSeq2000x100Curves40(benchmark::State& state) {
    const auto f = seq_file();
    // Takes the place of the user's choice in the dialog. Items 6 to 45, counted from 1, set
    // indices 5 to 44, which makes the 40 curves that the loop checks through GenNPlots.
    quintaro::Seq_Dialog forty = [](quintaro::Generic_Graph& g, quintaro::Seq_Dialog_Fields&) {
        for (int j = 6; j < 46; ++j) g.seq.SeqYSel[static_cast<std::size_t>(j - 1)] = 1;
        return true;
    };
    for (auto _ : state) {
        quintaro::Generic_Graph g;
        if (quintaro::Read_SEQ_File(g, f, true, forty, {}) != 0 || g.GenNPlots != 40) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(g.GenY.data());
    }
}
BENCHMARK(BM_ReadSeq2000x100Curves40)->Unit(benchmark::kMillisecond);

// The peer: Python reads the file and splits every line, timed inside the interpreter.
void BM_PythonSplitSeq2000x100(benchmark::State& state) {
    const auto f = seq_file();
    // The clock starts after the imports, so interpreter start-up stays out of the printed
    // seconds. With -c, sys.argv[1] is the file name passed after the code.
    const std::string code = "import sys,time\nt=time.perf_counter()\nw=[l.split() for l in open(sys.argv[1])]\n"
                             "print(time.perf_counter()-t)\n";
    double seconds = 0;
    for (auto _ : state) {
        const auto out = tessera_bench::Run_Python_Peer({"-c", code, f});
        if (out.empty()) {
            state.SkipWithError("python3 did not run");
            break;
        }
        seconds = out[0];
        state.SetIterationTime(seconds);
    }
    // Holds the last pass only, converted from seconds to milliseconds, while the reported time
    // covers all passes.
    state.counters["peer_ms"] = seconds * 1000;
}
// Manual time makes the library use the seconds Python printed instead of the cost of launching
// it. Three passes are fixed because each one starts an interpreter.
BENCHMARK(BM_PythonSplitSeq2000x100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 launch vectors built and started without waiting, beside 100 starts of the bare vector.
void BM_Start100LaunchVectors(benchmark::State& state) {
    gk::init();
    quintaro::Quintaro_State s;
    // A program that exits at once keeps the work of the started process out of the comparison.
    s.launch.ExplorerCmd = "/bin/true";
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const auto l = quintaro::Launch_Command(s, 40132);
            gk::Run_Options o;
            o.error_box = false;
            benchmark::DoNotOptimize(gk::run_program(l.argv, o).pid);
        }
    }
}
BENCHMARK(BM_Start100LaunchVectors)->Unit(benchmark::kMillisecond);

void BM_Start100LayerOnly(benchmark::State& state) {
    gk::init();
    // Built once outside the loop, so the gap between this benchmark and the one before it shows
    // what Launch_Command adds to a start.
    const std::vector<std::string> argv{"/bin/true"};
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            gk::Run_Options o;
            o.error_box = false;
            benchmark::DoNotOptimize(gk::run_program(argv, o).pid);
        }
    }
}
BENCHMARK(BM_Start100LayerOnly)->Unit(benchmark::kMillisecond);

} // namespace
