// Cost of building the reference tables and of a look-up by symbol (a scan of at most 108 rows).
#include <benchmark/benchmark.h>

#include "tables/anomalous_table.hpp"
#include "tables/element_lookups.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

using namespace TSML_Element_Tables;

// One iteration is a whole cycle of four loads and four frees, so the time includes the release,
// and each pass starts with the tables freed.
static void BM_LoadAllTables(benchmark::State& state) {
    for (auto _ : state) {
        Load_Element_Table();
        Load_Xray_Form_Table();
        Load_Magnetic_Form_Tables();
        Load_Anomalous_Table();
        benchmark::DoNotOptimize(Element_Table.Rows.get());
        Free_Element_Table();
        Free_Xray_Form_Table();
        Free_Magnetic_Form_Tables();
        Free_Anomalous_Table();
    }
}
BENCHMARK(BM_LoadAllTables);

static void BM_CovalentRadiusLookup(benchmark::State& state) {
    // Plain symbols, charged ions and "Xx", which is no element, are mixed; one iteration is six
    // look-ups, with the table loaded once before the timing.
    const char* symbols[] = {"H", "Fe3+", "O2-", "U", "Xx", "D"};
    Load_Element_Table();
    for (auto _ : state)
        for (const char* s : symbols) benchmark::DoNotOptimize(Elem_Covalent_Radius(s));
}
BENCHMARK(BM_CovalentRadiusLookup);
