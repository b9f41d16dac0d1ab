// Scalora from reading to the intensity file: about 400,000 reflections of format code 1 in
// P 1 21/c 1, six rows per independent reflection, beside cctbx's miller.array.merge_equivalents()
// on the same indices and intensities (tools/scalora_merge_peer.py, timed inside one python3 run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "python_peer.hpp"
#include "scalora/scalora.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    // The folder of the generated files, removed when the program ends.
    static const tessera_bench::Scratch_Folder dir{[] {
        const fs::path d = tessera_bench::Scratch_Path("scalora_bench");
        std::ofstream f(d / "big.hkl");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(50.0f, 5000.0f);
        for (int h = 1; h <= 30; ++h)
            for (int k = 1; k <= 30; ++k)
                for (int l = -37; l <= 37; ++l) {
                    const float i = u(rng), s = 0.05f * i + 1.0f;
                    const int rows[6][3] = {{h, k, l}, {-h, k, -l}, {-h, -k, -l}, {h, -k, l}, {h, k, l}, {-h, -k, -l}};
                    for (const auto& r : rows) f << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << i * (0.95f + 0.1f * (rng() % 100) / 100.0f) << ' ' << s << '\n';
                }
        std::ofstream(d / "big.scl") << "Benchmark\nINPUT big.hkl\nOUTPUT big\nSPGR P 1 21/c 1\n"
                                        "CELL 10 12 14 90 100 90\nWAVE 0.5\nHKL_T 1\n";
        return d;
    }()};
    return dir.path;
}

void BM_Scalora_400k(benchmark::State& state) {
    const fs::path before = fs::current_path();
    fs::current_path(Folder());
    for (auto _ : state) {
        std::istringstream keyboard;
        std::ostringstream screen;
        benchmark::DoNotOptimize(Scalora::Run_Scalora({"big"}, keyboard, screen));
    }
    fs::current_path(before);
    const auto peer = tessera_bench::Run_Python_Peer(
        {std::string(TESSERA_SOURCE_DIR) + "/tools/scalora_merge_peer.py", (Folder() / "big.hkl").string()});
    if (!peer.empty()) state.counters["cctbx_merge_s"] = peer[0];
}
BENCHMARK(BM_Scalora_400k)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
