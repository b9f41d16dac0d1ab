// Halvex on a buffer of 16 CIF files of 50 atoms each, from reading to the written control file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "halvex/halvex.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// The static local is built on the first call, so the input files are written once and serve the
// later repetitions too.
const fs::path& Folder() {
    static const tessera_bench::Scratch_Folder dir{[] {
        const fs::path d = tessera_bench::Scratch_Path("halvex_bench");
        std::ofstream buf(d / "phases.buf");
        for (int p = 1; p <= 16; ++p) {
            const std::string name = "phase" + std::to_string(p) + ".cif";
            // The buffer lists bare file names, one to a line, so they resolve only from inside
            // this folder.
            buf << name << '\n';
            std::ofstream f(d / name);
            f << "data_p" << p << "\n_cell_length_a 10.1\n_cell_length_b 11.2\n_cell_length_c 12.3\n"
              << "_cell_angle_alpha 90\n_cell_angle_beta 101.5\n_cell_angle_gamma 90\n"
              << "_symmetry_space_group_name_H-M 'P 1 21/c 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
              << "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
              << "_atom_site_U_iso_or_equiv\n";
            // The values follow the order of the loop_ tags above. Atom 1 reads C1 C 0.01 0.305
            // 0.89 1.0 0.012; atom 50 lies at 0.5, 0.55, 0.4, so the coordinates stay between 0
            // and 1 and no two atoms coincide.
            for (int a = 1; a <= 50; ++a)
                f << "C" << a << " C " << 0.01 * a << ' ' << 0.3 + 0.005 * a << ' ' << 0.9 - 0.01 * a << " 1.0 0.012\n";
        }
        return d;
    }()};
    return dir.path;
}

void BM_Halvex_16_Phases(benchmark::State& state) {
    // Kept so that the working directory, which belongs to the whole process, can be put back
    // after the loop.
    const fs::path before = fs::current_path();
    fs::current_path(Folder());
    for (auto _ : state) {
        // A fresh stream in each round keeps the program's messages in memory, so console output
        // is not timed and text does not pile up.
        std::ostringstream out;
        benchmark::DoNotOptimize(Halvex::Run_Halvex({"phases.buf"}, out));
    }
    fs::current_path(before);
}
BENCHMARK(BM_Halvex_16_Phases)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
