// The harness's costs: a 200-step script played against gk_demo_core offscreen (the player adds no
// fixed delays, so the run is bound by the program's own work; the aim is under 3 s), and the
// comparison of two 1280x1024 images (aim: under 30 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gk/testing.hpp"

namespace {

namespace fs = std::filesystem;

// The demo beside this program's build folder: <build>/bench/gk_harness_bench -> <build>/demo/gk_demo_core.
fs::path demo_program() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "demo" / "gk_demo_core"; }

void BM_Script200StepsAgainstTheDemo(benchmark::State& state) {
    const fs::path demo = demo_program();
    if (!fs::exists(demo)) {
        state.SkipWithError(("no " + demo.string() + ": build gk_demo_core").c_str());
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("gk_harness_bench_" + std::to_string(getpid()));
    fs::create_directories(work);
    {
        std::ofstream s(work / "steps.gks");
        for (int i = 0; i < 40; ++i) {
            const std::string title = "\"Run " + std::to_string(i) + "\"";
            s << "type 102 1002 " << title << "\npress 102 1021\nexpect status 1 \"Title: Run " << i
              << "\"\nset check 102 1012 " << i % 2 << "\nexpect check 102 1012 " << i % 2 << "\n";
        }
    }
    const std::string command = "cd " + work.string() + " && QT_QPA_PLATFORM=offscreen GK_SCRIPT=steps.gks "
                                "GK_SCRIPT_LOG=steps.log " + demo.string() + " demo.out";
    for (auto _ : state) {
        fs::remove(work / "steps.log");
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the script run failed: see steps.log");
            break;
        }
    }
    fs::remove_all(work);
}
BENCHMARK(BM_Script200StepsAgainstTheDemo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareImages1280x1024(benchmark::State& state) {
    gk::testing::Image a;
    a.width = 1280;
    a.height = 1024;
    a.pixels.resize(1280 * 1024);
    for (std::size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    gk::testing::Image b = a;
    for (std::size_t i = 0; i < b.pixels.size(); i += 97) b.pixels[i] ^= 0x00030303u; // noise on one pixel in 97
    gk::testing::Compare_Options o;
    o.masks = {{100, 100, 200, 40}};
    for (auto _ : state) benchmark::DoNotOptimize(gk::testing::compare_images(a, b, o));
}
BENCHMARK(BM_CompareImages1280x1024)->Unit(benchmark::kMillisecond);

} // namespace
