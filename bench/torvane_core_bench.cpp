// Torvane's listings and descriptions over the generated magnetic data base. Peer figure: python3-spglib's
// get_magnetic_spacegroup_type over uni 1..1651 (tools/magnetic_db timing, recorded beside these).
#include <benchmark/benchmark.h>

#include "magnetic/magnetic_database.hpp"
#include "torvane/torvane_reports.hpp"

namespace {

// Gives the benchmarks their tables, or null after marking the run as skipped, so each caller
// returns at once on null. The size test matters because the last benchmark asks for group numbers
// up to 1651.
const TSML_Mag_Database::Magnetic_Database_Tables* tables(benchmark::State& state) {
    const auto& t = TSML_Mag_Database::Installed_Magnetic_Database();
    if (t.Groups.size() < 1651) {
        state.SkipWithError("the generated magnetic_data.txt is missing");
        return nullptr;
    }
    return &t;
}

// One iteration makes 460 listings: 230 families, each with the flag false and then true. Turning
// the family number into text is timed too, but once for the two calls.
void BM_Family_Listings_Both_Notations(benchmark::State& state) {
    const auto* t = tables(state);
    if (!t) return;
    for (auto _ : state)
        for (int f = 1; f <= 230; ++f) {
            const std::string entry = std::to_string(f);
            benchmark::DoNotOptimize(Torvane::List_Magnetic_Family(*t, entry, false));
            benchmark::DoNotOptimize(Torvane::List_Magnetic_Family(*t, entry, true));
        }
}
BENCHMARK(BM_Family_Listings_Both_Notations)->Unit(benchmark::kMillisecond);

// One iteration is 35 calls, systems 1 to 7 by types 0 to 4.
void BM_Groups_By_System_And_Type(benchmark::State& state) {
    const auto* t = tables(state);
    if (!t) return;
    for (auto _ : state)
        for (int s = 1; s <= 7; ++s)
            for (int type = 0; type <= 4; ++type) benchmark::DoNotOptimize(Torvane::List_Magnetic_Groups(*t, s, type));
}
BENCHMARK(BM_Groups_By_System_And_Type)->Unit(benchmark::kMillisecond);

// One iteration describes all 1651 groups, so the time per group is the figure divided by 1651.
void BM_Full_Description_All_Groups(benchmark::State& state) {
    const auto* t = tables(state);
    if (!t) return;
    for (auto _ : state)
        for (int g = 1; g <= 1651; ++g) benchmark::DoNotOptimize(Torvane::Show_Full_Group_Info(*t, g));
}
BENCHMARK(BM_Full_Description_All_Groups)->Unit(benchmark::kMillisecond);

} // namespace
