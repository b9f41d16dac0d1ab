// Nereval's listing of the OG-BNS transformations of the 517 type-4 groups.
#include <benchmark/benchmark.h>

#include "magnetic/magnetic_database.hpp"
#include "nereval/nereval.hpp"

namespace {

void BM_Og_Bns_Transformations(benchmark::State& state) {
    const auto& t = TSML_Mag_Database::Installed_Magnetic_Database();
    // A table with fewer groups than this ends the run with an error, so a partial listing is not
    // timed as a full one; exactly 1651 entries pass.
    if (t.Groups.size() < 1651) {
        state.SkipWithError("the generated magnetic_data.txt is missing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Nereval::Og_Bns_Transformations(t));
}
BENCHMARK(BM_Og_Bns_Transformations)->Unit(benchmark::kMillisecond);

} // namespace
