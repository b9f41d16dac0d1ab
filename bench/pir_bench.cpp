// The data base of physically irreducible representations: generating the whole file, reading it, a block
// for Fm-3m after the load, and the multiplication-table test of the largest record. No peer library
// computes these tables; a numpy check of a multiplication table of the same size is timed for scale.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pir_blocks.hpp"
#include "pir_generate.hpp"
#include "python_peer.hpp"

namespace {

// The data base text is generated once, on the first call, and kept for the benchmarks that need
// it as input. The read benchmark writes it to a folder and loads it from there, while the block
// and multiplication benchmarks parse it in memory before their loops, so that parsing is not
// timed. Only the generation benchmark makes its own text on every pass. Library calls report
// through a status whose message becomes the skip reason, and the numpy script at the end gives a
// figure for scale.
const std::string& base_text() {
    static const std::string t = [] {
        std::string s;
        pir::pir_generate_data_base(s);
        return s;
    }();
    return t;
}

void BM_Generate_Data_Base(benchmark::State& state) {
    std::size_t records = 0;
    for (auto _ : state) {
        std::string text;
        const auto s = pir::pir_generate_data_base(text);
        if (!s.ok) state.SkipWithError(s.message.c_str());
        pir::Pir_Tables tab;
        // The new text is parsed to learn its record count, so the time covers generating and
        // reading back.
        pir::pir_data_read_text(tab, text, "PIR_data.txt");
        records = static_cast<std::size_t>(tab.Record_Limit());
    }
    // This counter kind multiplies by the iterations and divides by the time: 1000 records over 10
    // passes in 2 s would show 5000 per second.
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Generate_Data_Base)->Unit(benchmark::kMillisecond);

// An estimate from element counts, not capacities: pools count one byte per element, and the rest
// uses fixed sizes per entry. With a 4-byte int, a Pir_Op_Start vector of 10 entries adds 80 + 160
// = 240 bytes.
std::size_t table_bytes(const pir::Pir_Tables& t) {
    std::size_t b = t.Pir_K_Pool.size() + t.Pir_Op_Pool.size() + t.Pir_Mat_Pool.size();
    b += (t.Pir_Sg_Number.size() * 8) * sizeof(int) + t.Pir_Sg_Symbol.size() * 48;
    for (const auto& v : t.Pir_Op_Start) b += v.size() * 2 * sizeof(int) + 16 * v.size();
    return b;
}

void BM_Read_Data_Base(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "pir_bench";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "PIR_data.txt", std::ios::binary) << base_text();
    std::size_t bytes = 0;
    for (auto _ : state) {
        pir::Pir_Tables tab;
        // Joining an empty name gives the folder path a trailing separator, so a file name can be
        // appended to it directly.
        const auto s = pir::pir_data_read(tab, (dir / "").string());
        if (!s.ok) state.SkipWithError(s.message.c_str());
        // Taken inside the loop because the tables are destroyed at the end of each pass.
        bytes = table_bytes(tab);
    }
    state.counters["table_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = static_cast<double>(base_text().size()) / (1024.0 * 1024.0);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Read_Data_Base)->Unit(benchmark::kMillisecond);

// Fm-3m at a general k: 48 arms, one record of dimension 48.
void BM_Write_Irreps_Block_Fm3m(benchmark::State& state) {
    pir::Pir_Tables tab;
    pir::pir_data_read_text(tab, base_text(), "PIR_data.txt");
    bool loaded = true;
    for (auto _ : state) {
        std::ostringstream out;
        const auto r = pir::Write_Irreps_Block(out, tab, "", "F m -3 m", {0.11f, 0.23f, 0.37f}, loaded, false);
        if (!r.written) state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_Write_Irreps_Block_Fm3m)->Unit(benchmark::kMillisecond);

void BM_Multiplication_Test_Largest(benchmark::State& state) {
    pir::Pir_Tables tab;
    pir::pir_data_read_text(tab, base_text(), "PIR_data.txt");
    // Records are numbered from 1. The search keeps the largest product of dimension and operation
    // count, and the strict comparison leaves the lowest number on a tie.
    int best = 1;
    for (int r = 1; r <= tab.Record_Limit(); ++r)
        if (tab.Pir_Dim[static_cast<std::size_t>(r)] * tab.Pir_Nop[static_cast<std::size_t>(r)] >
            tab.Pir_Dim[static_cast<std::size_t>(best)] * tab.Pir_Nop[static_cast<std::size_t>(best)])
            best = r;
    for (auto _ : state) {
        const auto s = pir::pir_data_test_multiplication_table(tab, best);
        if (!s.ok) state.SkipWithError(s.message.c_str());
    }
    state.counters["dim"] = tab.Pir_Dim[static_cast<std::size_t>(best)];
    state.counters["nop"] = tab.Pir_Nop[static_cast<std::size_t>(best)];
}
BENCHMARK(BM_Multiplication_Test_Largest)->Unit(benchmark::kMillisecond);

// numpy: all products of 51 matrices of size 48 compared, the size and count of the test above.
const char* numpy_check = R"(
import time, itertools, numpy as np
rng = np.random.default_rng(1)
m = [np.linalg.qr(rng.normal(size=(48, 48)))[0] for _ in range(51)]
t = time.perf_counter()
for a, b in itertools.product(m, m):
    np.allclose(a @ b, a @ b, atol=1e-6)
print((time.perf_counter() - t) * 1e3)
)";

// The script times its 51 * 51 = 2601 products itself and prints milliseconds. Read peer_ms,
// because the benchmark's own time also covers starting Python; -1 is the fallback value.
void BM_Peer_Numpy_Multiplication_Check(benchmark::State& state) {
    double ms = -1;
    for (auto _ : state) ms = tessera_bench::First_Or(tessera_bench::Run_Python_Script("pir_numpy_peer.py", numpy_check), -1);
    state.counters["peer_ms"] = ms;
}
BENCHMARK(BM_Peer_Numpy_Multiplication_Check)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
