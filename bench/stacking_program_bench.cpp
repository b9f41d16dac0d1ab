// The layer-stacking input file at its capacities: 20 layer types of 200 atoms, the full 20 x 20
// transitions with their tables, a 5000-layer SPECIFIC sequence; read, written, and the refined list of
// 300 parameters built.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "stacking/program/input_file.hpp"
#include "stacking/program/lamellor_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace lamellor;

namespace {

// Screen for the program states of the three in-process benchmarks. Each state keeps only a
// pointer to it, so it has to outlive them, which namespace scope ensures.
std::ostringstream sink;

// A file at every capacity; refined: how many atom values carry codes (at most 300 in all).
std::string big_file(int refined) {
    // The text is put together in the order of the input file's sections. Every count written here
    // has to agree with the loops below: NLAYERS 20 with the LAYER blocks, and 20 rows of 20 with
    // the transitions and tables.
    std::ostringstream f;
    f << "TITLE\nCapacity model\nINSTRUMENTAL\nRADIATION X-RAY\nWAVELENGTH 1.5406\n"
         "PSEUDO-VOIGT 0.1 0 0.01 0 1000 1000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL 3 3 5 90\n 0 0 0 0\nSYMM -1\n"
         "NLAYERS 20\nLWIDTH INFINITE\n";
    int code = 0;
    for (int d = 1; d <= 20; ++d) {
        f << "LAYER\nLSYM NONE\n";
        for (int a = 1; a <= 200; ++a) {
            f << "ATOM C " << a << " " << (a % 10) / 10.0 << " 0.25 " << (a % 7) / 7.0 << " 0.5 1\n";
            // At most 99 atoms of a layer type carry a code, so the codes spread over several
            // types. With refined = 300, types 1 to 3 take 99 each (297) and type 4 takes the last
            // 3. With 0 no atom gets one.
            const bool refine = a <= 99 && code < refined;
            f << (refine ? " 0 0 0 1.0 0\n" : " 0 0 0 0 0\n");
            if (refine) ++code;
        }
    }
    f << "STACKING\nEXPLICIT\nSPECIFIC\n";
    // The sequence runs through types 1 to 20 again and again, 25 numbers to a line: p = 19 writes
    // 20, p = 20 writes 1, and the 5000 layers fill 200 lines.
    for (int p = 0; p < 5000; ++p) f << (p % 20 + 1) << ((p + 1) % 25 == 0 ? "\n" : " ");
    f << "\nTRANSITIONS\n";
    // Twenty probabilities of 0.05 leave each layer type, so each row sums to 1. The ALPHA table
    // below repeats the same 0.05.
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
        // Emptied after every read, or the screen text of all iterations would pile up in memory.
        sink.str("");
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    const std::string text = big_file(0);
    auto st = make_program_state();
    st->screen = &sink;
    // An error set before the loop makes the loop run no iterations. Reading and loading the
    // engine happen once, so only the writing is timed.
    if (!Read_Stacking_Input_Text(*st, text, "big.lamr")) state.SkipWithError(st->reader.err_mess.c_str());
    auto engine = stacking::make_engine_state();
    Load_Engine_State(*st, *engine);
    for (auto _ : state) {
        // A fresh stream for each iteration keeps the output at one file's length. The copy made
        // by str() is part of the measured time.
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
        // The list is built again from the same state each time, and 300 matches the number of
        // codes big_file(300) wrote.
        Build_Refined_List(*st, 300);
        benchmark::DoNotOptimize(st->refined.ref_count);
    }
}
BENCHMARK(BM_Build_Refined_List)->Unit(benchmark::kMicrosecond);

// Whole runs as a user runs them, in a scratch folder, on a 2-layer faulted model of 4 atoms a layer.
std::string model(const std::string& calculation, const std::string& codes = "0", const std::string& a = "0.8",
                  const std::string& b = "0.2") {
    // The four LT lines go 1 to 1, 1 to 2, 2 to 1 and 2 to 2, so a + b must be 1 for each layer,
    // as with 0.8 and 0.2. The b lines carry the code of a with a minus sign, so one parameter
    // moves the two in opposite directions and keeps that sum.
    return "TITLE\nBench model\nINSTRUMENTAL\nRADIATION X-RAY\nWAVELENGTH 1.5406\n"
           "PSEUDO-VOIGT 0.02 -0.01 0.01 0.0 100000 100000\n 0 0 0 0 0 0\nSTRUCTURAL\nCELL 2.46 2.46 3.35 120\n 0 0 0 0\n"
           "SYMM -3M\nNLAYERS 2\nLWIDTH INFINITE\nLAYER 1\nLSYM NONE\n"
           "ATOM C 1 0 0 0 0.5 1\n 0 0 0 0 0\nATOM C 2 1/3 2/3 0.05 0.5 1\n 0 0 0 0 0\n"
           "ATOM O 3 2/3 1/3 0.1 0.8 1\n 0 0 0 0 0\nATOM O 4 0 0 0.15 0.8 1\n 0 0 0 0 0\nLAYER 2 = 1\n"
           "STACKING\nRECURSIVE\nINFINITE\nTRANSITIONS\nLT " + a + " 0 0 1\n " + codes + " 0 0 0\nLT " + b + " 1/3 2/3 1\n -" +
           codes + " 0 0 0\nLT " + b + " 2/3 1/3 1\n -" + codes + " 0 0 0\nLT " + a + " 0 0 1\n " + codes + " 0 0 0\nCALCULATION\n" + calculation;
}

// Makes a folder of this process's own the current one for the life of the object, so the runs can
// use bare file names.
struct Scratch {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lamellor_bench_" + std::to_string(::getpid()));
    // Initialized before the constructor body runs, so it still holds the folder to return to.
    std::filesystem::path old = std::filesystem::current_path();
    Scratch() {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        ::setenv("CORVALIN", TESSERA_SOURCE_DIR "/build/release/corvalin", 0);
    }
    ~Scratch() {
        // Leaves the folder before deleting it, with everything the runs wrote there.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

int lamellor_run(const std::string& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the run opens the file. The keyboard is empty: a prompt would meet end of input
    // instead of waiting.
    std::ofstream(file) << text;
    std::istringstream keyboard;
    std::ostringstream screen;
    return lamellor::Run_Lamellor({file}, keyboard, screen, 7);
}

void BM_Run_Powder_Simulation(benchmark::State& state) {
    Scratch s;
    for (auto _ : state)
        if (lamellor_run("p.lamr", model("SIMULATION\nPOWDER 5 90 0.02 ScaleF 1000\nREPLACE_FILES\n")) != 0)
            state.SkipWithError("run failed");
}
BENCHMARK(BM_Run_Powder_Simulation)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Run_Streak(benchmark::State& state) {
    Scratch s;
    for (auto _ : state)
        if (lamellor_run("s.lamr", model("SIMULATION\nSTREAK 1 1 0 0 9.99 0.01\nREPLACE_FILES\n")) != 0)
            state.SkipWithError("run failed");
}
BENCHMARK(BM_Run_Streak)->Unit(benchmark::kMillisecond)->Iterations(2);

// A stacking probability, the scale and three Chebychev coefficients against the simulated pattern.
void BM_Run_Refinement(benchmark::State& state) {
    Scratch s;
    // Runs once, outside the timing, to make the sim.dat that the fit reads. It uses a = 0.8,
    // scale 50000 and background 20, while the fit starts from 0.75, 30000 and 25 and so has a
    // distance to cover.
    if (lamellor_run("sim.lamr", model("SIMULATION\nPOWDER 5 90 0.02 ScaleF 50000 Bckg_Level 20\nREPLACE_FILES\n")) != 0)
        state.SkipWithError("simulation failed");
    int evaluations = 0;
    for (auto _ : state) {
        if (lamellor_run("fit.lamr", model("LMA\nCORRMAX 50\nMAXFUN 100\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\nEXPERIMENTAL\n"
                                           "FILE sim.dat 30000 11\nFFORMAT free\nBGRCHEB 3\n25 0 0\n31 41 51\n",
                                           "21", "0.75", "0.25")) != 0)
            state.SkipWithError("refinement failed");
        // Counts the lines of fit.out that report an iteration. Reading the file back falls inside
        // the timed loop.
        std::ifstream out("fit.out");
        std::string l;
        while (std::getline(out, l)) evaluations += l.find(" => Iteration ") != std::string::npos;
    }
    // A rate counter is divided by the measured time: 12 such lines in 3 seconds would show as 4
    // per second.
    state.counters["improved_evaluations_per_s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Run_Refinement)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
