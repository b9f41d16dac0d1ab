// Nereval's menu, look-ups, settings and listings driven by arbitrary standard input over a small
// synthetic data base (1651 minimal groups with a grey, a centred and two type-4 ones).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "fuzz_scratch.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "nereval/nereval.hpp"
#include "synthetic_db.hpp"

namespace {

const Nereval::Magnetic_Database_Tables& tables() {
    static const std::unique_ptr<Nereval::Magnetic_Database_Tables> t = [] {
        auto made = std::make_unique<Nereval::Magnetic_Database_Tables>();
        const auto file = std::filesystem::path(fuzz_support::Scratch_Path("tessera_nereval_fuzz").string() + ".txt");
        std::ofstream(file, std::ios::binary) << Synthetic_Db::standard_file();
        if (!TSML_Mag_Database::Read_Magnetic_Database(file, *made)) std::abort();
        std::filesystem::remove(file);
        return made;
    }();
    return *t;
}

} // namespace

// The one-time load happens here, so that the per-input limit measures the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, results;
    Nereval::Run_Menu(tables(), "Credit\n", {in, out, results, false});
    return 0;
}
