// The structure importers and the constraints dialog's lists: a CIF of 800 atoms with anisotropic
// displacements (beside python3-gemmi's read_small_structure of the same file), a SHELX .res of 800
// atoms, and the constraint lists of a model at the engine's limit of 500 refined parameters (MaxPARAM: a
// model of 2,000 cannot be built).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvex/constraints_form.hpp"
#include "orvex/importers.hpp"
#include "python_peer.hpp"

namespace {

// Starts with one empty line and opens another at each newline, so "a\nb\n" gives "a", "b" and a
// last empty string, and empty text gives one empty line.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> v(1);
    for (char c : text) {
        if (c == '\n') v.emplace_back();
        else v.back() += c;
    }
    return v;
}

// The index i sets the coordinates, so the text is the same on each call. Atom 800 gets x = 0.8, y
// = 0.0013 * 109 = 0.1417 and z = 0.56; all stay below 1.
std::string cif_800() {
    std::string s = "data_big\n_cell_length_a 20.1\n_cell_length_b 21.2\n_cell_length_c 22.3\n_cell_angle_alpha 90\n"
                    "_cell_angle_beta 97.5\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"
                    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n";
    for (int i = 1; i <= 800; ++i)
        s += "C" + std::to_string(i) + " C " + std::to_string(0.001 * (i % 997)) + " " + std::to_string(0.0013 * (i % 691)) +
             " " + std::to_string(0.0007 * (i % 1301)) + " 1 0.02 Uani\n";
    s += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
         "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
    // The labels must repeat those of the atom loop, since they are what ties a displacement row
    // to its atom.
    for (int i = 1; i <= 800; ++i) s += "C" + std::to_string(i) + " 0.021 0.022 0.023 0.001 0.002 0.003\n";
    return s;
}

// The same cell, coordinates and displacements as cif_800 in SHELX form. LATT 1 is primitive with
// an inversion centre, so the single SYMM line is enough for the four operators of P 21/c.
std::string res_800() {
    std::string s = "TITL big\nCELL 0.71073 20.1 21.2 22.3 90 97.5 90\nLATT 1\nSYMM -X,1/2+Y,1/2-Z\nSFAC C\nUNIT 800\n"
                    "FVAR 1.0\n";
    // The "=" continues the atom on the next line. SHELX orders the last three displacements 23,
    // 13, 12, hence 0.003 0.002 0.001 where the CIF has 0.001 0.002 0.003. The 11.0 is an
    // occupancy of 1 held fixed.
    for (int i = 1; i <= 800; ++i)
        s += "C" + std::to_string(i) + " 1 " + std::to_string(0.001 * (i % 997)) + " " + std::to_string(0.0013 * (i % 691)) +
             " " + std::to_string(0.0007 * (i % 1301)) + " 11.0 0.021 0.022 =\n   0.023 0.003 0.002 0.001\n";
    return s + "HKLF 4\nEND\n";
}

void BM_Import_Cif_800_Aniso(benchmark::State& state) {
    // Building and splitting the text stays outside the loop, so only the import, and the release
    // of its result, is timed.
    const auto lines = split(cif_800());
    for (auto _ : state) {
        orvex::Import_Result r = orvex::Import_Cif_Lines(lines, "big.cif");
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.st.get());
    }
    const auto path = std::filesystem::temp_directory_path() / "tessera_editor_import_bench.cif";
    // The temporary stream is closed at the end of this statement, so gemmi finds the whole file.
    std::ofstream(path) << cif_800();
    const char* script = "import sys, time, gemmi\n"
                         "t = time.perf_counter()\n"
                         "for _ in range(20): gemmi.read_small_structure(sys.argv[1])\n"
                         "print((time.perf_counter() - t) / 20 * 1000)\n";
    // Runs after the timed loop and so adds nothing to it. The script prints the mean of 20 reads
    // in milliseconds; a counter of -1 means that it gave no number.
    state.counters["gemmi_ms"] = tessera_bench::First_Or(
        tessera_bench::Run_Python_Script("tessera_editor_import_gemmi.py", script, {path.string()}), -1.0);
}
BENCHMARK(BM_Import_Cif_800_Aniso)->Unit(benchmark::kMillisecond);

void BM_Import_Shelx_800(benchmark::State& state) {
    const auto lines = split(res_800());
    for (auto _ : state) {
        orvex::Import_Result r = orvex::Import_Shelx_Lines(lines, "big.res");
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.st.get());
    }
}
BENCHMARK(BM_Import_Shelx_800)->Unit(benchmark::kMillisecond);

// 100 atoms with their five parameters refined, the B of every tenth atom sharing the number of its z.
void BM_Constraint_Lists_500(benchmark::State& state) {
    orvex::Import_Result base = orvex::Import_Cif_Lines(split(cif_800()), "big.cif");
    if (!base.ok) {
        state.SkipWithError(base.message.c_str());
        return;
    }
    auto& st = *base.st;
    // Cuts the imported phase from 800 atoms to its first 100.
    st.Ph.Nat(1) = 100;
    int n = 0;
    for (int u = 1; u <= 100; ++u) {
        st.At.N_t(u) = 0;
        // ++n gives a new parameter number, plain n repeats the last one. Atoms 1 to 9 use 1 to
        // 45; atom 10 gets 46, 47, 48, then 48 again for B, then 49. In all, 90 * 5 + 10 * 4 = 490
        // numbers, which stays under the limit of 500.
        for (int c = 1; c <= 5; ++c) st.At.Atom_Mult(u, c) = orvex::Make_Codeword(u % 10 == 0 && c == 4 ? n : ++n, 1.0f);
    }
    std::size_t lists = 0;
    int parameters = 0;
    for (auto _ : state) {
        orvex::Apply_Result r;
        orvex::Constraints_Form f = orvex::Open_Constraints(st, r);
        if (r.stay_open) state.SkipWithError(r.messages[0].c_str());
        // The form dies with each iteration, so the sizes wanted for the counters are copied out.
        lists = f.lists[orvex::Xl_Group].size();
        parameters = f.P;
        benchmark::DoNotOptimize(lists);
    }
    state.counters["parameters"] = parameters;
    state.counters["constraints"] = static_cast<double>(lists);
}
BENCHMARK(BM_Constraint_Lists_500)->Unit(benchmark::kMillisecond);

} // namespace
