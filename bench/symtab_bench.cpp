// The space-group constructor builds the settings and Wyckoff tables at every call and then searches them
// linearly; the ITC constructor looks its generators up by symbol. These measure those three steps.
#include <benchmark/benchmark.h>

#include <string>

#include "symtab/group_tables.hpp"

using namespace TSML_Group_Tables;

static void BM_BuildSettingsAndWyckoff(benchmark::State& state) {
    for (auto _ : state) {
        Init_Settings_Table();
        Init_Wyckoff_Table();
        benchmark::DoNotOptimize(setting_row(612).number);
    }
}
BENCHMARK(BM_BuildSettingsAndWyckoff);

static void BM_SearchLastKey(benchmark::State& state) {
    Init_Settings_Table();
    const std::string key = "I A 3 D     ";
    for (auto _ : state) {
        int found = 0;
        for (int i = 1; i <= Num_Settings && !found; ++i)
            if (setting_row(i).hm_symbol == key) found = i;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchLastKey);

static void BM_GeneratorsBySymbol(benchmark::State& state) {
    std::string gen(130, ' ');
    const std::string spg = "I A -3 D            ";
    for (auto _ : state) {
        Get_Generator_String(spg, gen);
        benchmark::DoNotOptimize(gen.data());
    }
}
BENCHMARK(BM_GeneratorsBySymbol);
