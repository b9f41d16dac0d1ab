// Absencer: the orthorhombic selection (247 settings) over 20,000 single-crystal reflections, the powder
// ranking of 100 candidates to sin(theta)/lambda = 0.5 for a 20 A cell, and python3-cctbx's
// space_group.is_sys_absent over the same settings and reflections in a Python loop as a reference.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <filesystem>
#include <fstream>

#include "absencer/absencer.hpp"
#include "symtab/settings_table.hpp"

namespace {

using namespace Absencer;

Read_Reflections reflections() {
    Read_Reflections r;
    int n = 0;
    // n also advances on the skipped origin, so the walk ends after 20,000 index triples with
    // 19,999 reflections in the list. The last one is (20, 25, 4): 20 x 961 + 25 x 31 + 5 =
    // 20,000.
    for (int h = 0; h <= 30 && n < 20000; ++h)
        for (int k = 0; k <= 30 && n < 20000; ++k)
            for (int l = 0; l <= 30 && n < 20000; ++l, ++n) {
                if (h == 0 && k == 0 && l == 0) continue;
                // Ordinary intensities run from 100 to 149: (1, 2, 3) gives 7 + 6 + 3 = 16, so
                // 116.
                Reflection x{h, k, l, float(100 + (h * 7 + k * 3 + l) % 50), 1.0f, 0, 0, 1};
                // the absences of P 21 21 21 are weak
                if ((h == 0 && k == 0 && l % 2) || (h == 0 && l == 0 && k % 2) || (k == 0 && l == 0 && h % 2)) x.Intensity = 0.1f;
                r.List.push_back(x);
                r.Max_Intensity = std::max(r.Max_Intensity, x.Intensity);
            }
    return r;
}

void BM_Orthorhombic_Selection_20000(benchmark::State& state) {
    TSML_Group_Tables::Init_Settings_Table();
    auto r = reflections();
    Run_Settings s;
    s.System = 'O';
    Decide_Good_Reflections(r, s);
    std::size_t n = 0;
    for (auto _ : state) {
        // The threshold is 3 % of the strongest intensity, 149 x 0.03 = 4.47, which separates the
        // weak absences at 0.1 from the rest at 100 or more.
        auto c = Test_Settings(s, r, r.Max_Intensity * 0.03f);
        n = c.size();
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["candidates"] = double(n);
    state.counters["reflections"] = double(r.List.size());
}
BENCHMARK(BM_Orthorhombic_Selection_20000)->Unit(benchmark::kMillisecond);

void BM_Powder_Ranking_100(benchmark::State& state) {
    TSML_Group_Tables::Init_Settings_Table();
    Run_Settings s;
    s.Powder = true;
    s.Wavelength = 1.5406f;
    // The angle is 2 theta: sin(50.4 degrees) = 0.7705, and 0.7705 / 1.5406 = 0.500.
    s.Max_Angle = 2.0f * 50.4f;  // sin(theta)/lambda 0.5 at 1.5406 A
    for (int i = 0; i < 3; ++i) s.Cell_Lengths[i] = 20.0f, s.Cell_Angles[i] = 90.0f;
    std::vector<Candidate_Group> c;
    for (int e = 163; e < 263; ++e) c.push_back({e, 0, 0, 0.0f});
    for (auto _ : state) {
        // Each pass ranks a fresh copy, so it starts from the same order and zero scores whatever
        // the call does to its argument. The copy is part of the measured time.
        auto copy = c;
        auto order = Rank_Candidates(s, copy);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_Powder_Ranking_100)->Unit(benchmark::kMillisecond);

// The groups are built before the clock starts, so the printed seconds cover the is_sys_absent
// loop but not the parsing of Hall symbols.
const char* const Cctbx_Script = R"(
import sys, time
from cctbx import sgtbx
halls = [l.strip() for l in open(sys.argv[1]) if l.strip()]
hkl = [tuple(int(v) for v in l.split()) for l in open(sys.argv[2])]
groups = [sgtbx.space_group(h) for h in halls]
t = time.perf_counter()
n = 0
for g in groups:
    for h in hkl:
        if g.is_sys_absent(h):
            n += 1
print(time.perf_counter() - t, n)
)";

void BM_Peer_Cctbx_Is_Sys_Absent(benchmark::State& state) {
    TSML_Group_Tables::Init_Settings_Table();
    const auto dir = std::filesystem::temp_directory_path();
    const auto halls = dir / "tessera_absencer_bench_halls.txt", hkl = dir / "tessera_absencer_bench_hkl.txt";
    {
        // The enclosing block closes both streams, and so flushes them, before Python opens the
        // files.
        std::ofstream h(halls), k(hkl);
        for (int e = 163; e <= 409; ++e) h << TSML_Group_Tables::setting_row(e).hall_symbol << '\n';
        for (const auto& x : reflections().List) k << x.h << ' ' << x.k << ' ' << x.l << '\n';
    }
    const auto out = tessera_bench::Run_Python_Script("tessera_absencer_bench_cctbx.py", Cctbx_Script,
                                                      {halls.string(), hkl.string()});
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // times.
    if (out.empty() || !(out[0] > 0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    // Reports the seconds the script measured itself, leaving out interpreter start and file
    // reading; this needs UseManualTime and the single iteration set below.
    for (auto _ : state) state.SetIterationTime(out[0]);
}
BENCHMARK(BM_Peer_Cctbx_Is_Sys_Absent)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
