// Loading the magnetic group data base: the text file (read again by every group built with the
// base kept) and its binary cache, the description of one group, and groups built from the installed
// copy read once (one thread and eight).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_cache.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "magnetic/magsym_from_db.hpp"

using namespace TSML_Mag_Database;

namespace {

// Points CORVALIN at $HOME/.zevra when it is not set, for the whole process, so the library calls
// that follow see it too. With neither variable set, c is null and the answer is false.
bool have_base() {
    if (!std::getenv("CORVALIN")) {
        if (const char* h = std::getenv("HOME")) ::setenv("CORVALIN", (std::string(h) + "/.zevra").c_str(), 1);
    }
    const char* c = std::getenv("CORVALIN");
    return c && std::filesystem::is_regular_file(std::filesystem::path(c) / "Docs" / "magnetic_data.txt");
}

void BM_Read_Text(benchmark::State& state) {
    if (!have_base()) return state.SkipWithError("magnetic_data.txt not generated");
    for (auto _ : state) {
        Read_Magnetic_Database();
        // The reader reports failure through module-level variables, so they are looked at after
        // each read.
        if (Err_Mag_Db) return state.SkipWithError(Err_Mag_Db_Mess.trimmed().c_str());
    }
}
BENCHMARK(BM_Read_Text)->Unit(benchmark::kMillisecond);

void BM_Read_Cache(benchmark::State& state) {
    if (!have_base()) return state.SkipWithError("magnetic_data.txt not generated");
    // The text has to be read first: it supplies the tables that are written to the cache file.
    // Only reading that file back is timed.
    Read_Magnetic_Database();
    const auto bin = std::filesystem::temp_directory_path() / "tessera_magnetic_bench.bin";
    if (!Write_Magnetic_Database_Bin(bin)) return state.SkipWithError("cache not written");
    for (auto _ : state) benchmark::DoNotOptimize(Read_Magnetic_Database_Bin(bin));
    std::filesystem::remove(bin);
}
BENCHMARK(BM_Read_Cache)->Unit(benchmark::kMillisecond);

void BM_Describe_Group(benchmark::State& state) {
    if (!have_base()) return state.SkipWithError("magnetic_data.txt not generated");
    Read_Magnetic_Database();
    for (auto _ : state) {
        // Fresh streams for each pass, so the text does not pile up from one iteration to the
        // next; creating them is included in the time.
        std::ostringstream unit, console;
        write_magnetic_data(1651, console, &unit);
        benchmark::DoNotOptimize(unit.str().size());
    }
}
BENCHMARK(BM_Describe_Group)->Unit(benchmark::kMicrosecond);

void BM_Group_From_Installed_Copy(benchmark::State& state) {
    if (!have_base()) return state.SkipWithError("magnetic_data.txt not generated");
    // Fetched before the loop, so the timed part only builds groups from the tables.
    const Magnetic_Database_Tables& db = Installed_Magnetic_Database();
    TSML_Mag_Structures::Magnetic_Space_Group_Type g;
    int n = 1;
    for (auto _ : state) {
        TSML_Mag_Structures::Set_Magnetic_Space_Group(db, std::to_string(n), "", g);
        benchmark::DoNotOptimize(g.multiplicity);
        // Walks the group numbers 1 to 1651 and starts over: 1 gives 2, and 1651 gives 0 + 1 = 1.
        // The average thus covers small and large groups alike. Each thread keeps its own n and g
        // and shares only the const tables.
        n = n % 1651 + 1;
    }
}
// Wall-clock time is used so that the one-thread and eight-thread figures can be compared.
BENCHMARK(BM_Group_From_Installed_Copy)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
