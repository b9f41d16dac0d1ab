// Structure-factor module: set-up, full list calculation, the update of one moved atom, and single
// reflections with derivatives, for 400 atoms in P 21/c and 10,000 reflections; beside python3-cctbx's
// direct structure factors of the same structure and indices, timed in the same run through
// /usr/bin/python3 (best of three, processor time).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/sfac.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace TSML_SFac_Tables;

// Three lengths, then three angles. Make and the peer's input file both read them here, so the two
// sides work on the same cell.
const std::array<float, 6> Cell_Parameters{20.1f, 22.3f, 25.7f, 90.0f, 100.3f, 90.0f};
const char* const Elements[4] = {"Fe", "O", "Si", "C"};

struct Structure {
    TSML_Crystal_Metrics::Cell_Type cell;
    SpaceGroup_Type group;
    Atom_List_Type atoms;
    Hkl_Sf_List_Type refl;
};

Structure Make(int n_atoms, int n_refl) {
    Structure s;
    TSML_Crystal_Metrics::Set_Cell({Cell_Parameters[0], Cell_Parameters[1], Cell_Parameters[2]},
                                   {Cell_Parameters[3], Cell_Parameters[4], Cell_Parameters[5]}, s.cell);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", s.group);
    unsigned seed = 12345;
    auto next = [&] {
        // A linear congruential step that relies on unsigned wrap-around; 16 of its middle bits
        // over 65536 give a value from 0 to just below 1. The first draw is 56342 / 65536, about
        // 0.860, the x of atom 1.
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65536.0f;
    };
    for (int j = 0; j < n_atoms; ++j) {
        TSML_Atoms::Atom_Type a;
        a.Label = std::string(Elements[j % 4]) + std::to_string(j + 1);
        a.Chem_Symbol = Elements[j % 4];
        a.Sfac_Symbol = Elements[j % 4];
        // Braces evaluate left to right, so x, y, z and then Biso (0.3 to just under 1.3) take
        // four draws per atom in a fixed order; another draw in between would change the whole
        // structure.
        a.X = {next(), next(), next()};
        a.Occ = 1.0f;
        a.Biso = 0.3f + next();
        // Every fifth atom is anisotropic, 80 of 400; as the elements repeat every four atoms, all
        // four kinds occur among them.
        if (j % 5 == 0) {
            a.Th_Type = "aniso";
            a.U = {0.0005f, 0.0004f, 0.0003f, 0.00005f, 0.0f, 0.00002f};
        }
        // Each atom owns a block of 11 parameter numbers counted from 1: three coordinates,
        // occupancy, Biso, and six left unassigned. For j = 6 they are 67 to 69, 70 and 71.
        for (int m = 0; m < 3; ++m) a.X_Code[m] = 11 * j + m + 1, a.X_Mult[m] = 1;
        a.Occ_Code = 11 * j + 4, a.Occ_Mult = 1;
        a.Biso_Code = 11 * j + 5, a.Biso_Mult = 1;
        s.atoms.Atoms.push_back(a);
    }
    s.atoms.N_Atoms = n_atoms;
    // All three loops test the size, so a full list ends the whole scan; l runs fastest, and the
    // cap therefore cuts off the highest h.
    for (int h = 0; h <= 40 && static_cast<int>(s.refl.Reflections.size()) < n_refl; ++h)
        for (int k = 0; k <= 40 && static_cast<int>(s.refl.Reflections.size()) < n_refl; ++k)
            for (int l = -30; l <= 30 && static_cast<int>(s.refl.Reflections.size()) < n_refl; ++l) {
                // On the 0 0 l row this drops the origin and the negative l, so the first index
                // tried is 0 0 1.
                if (h == 0 && k == 0 && l <= 0) continue;
                TSML_Hkl_Tools::Hkl_Sf_Type r;
                r.Hkl = {h, k, l};
                r.S = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(r.Hkl, s.cell);
                if (r.S > 0.6f) continue;
                s.refl.Reflections.push_back(r);
            }
    s.refl.Count = static_cast<int>(s.refl.Reflections.size());
    return s;
}

// Built on first use and then shared read-only; benchmarks that change atoms or reflections work
// on their own copies.
const Structure& Big() {
    static const Structure s = Make(400, 10000);
    return s;
}

void BM_Init_SF_Tables(benchmark::State& state) {
    const Structure& s = Big();
    SF_Tables T;
    for (auto _ : state) {
        Init_SF_Tables(T, s.refl, s.atoms, s.group, {"XRA", 1.54059f});
        benchmark::DoNotOptimize(T.AF0.data());
    }
    state.counters["table_MB"] = double(T.Memory_Bytes()) / 1e6;
}
BENCHMARK(BM_Init_SF_Tables)->Unit(benchmark::kMillisecond);

void BM_Calc_SF_List(benchmark::State& state) {
    const Structure& s = Big();
    SF_Tables T;
    Hkl_Sf_List_Type r = s.refl;
    // An untimed first call, so that the loop measures repeated calculations with the tables in
    // place; the setups counter shows whether set-up was run again.
    Calc_SF_List(T, s.atoms, s.group, r);
    for (auto _ : state) {
        Calc_SF_List(T, s.atoms, s.group, r);
        benchmark::DoNotOptimize(r.Reflections.data());
    }
    state.counters["setups"] = T.List_Setup_Count;
}
BENCHMARK(BM_Calc_SF_List)->Unit(benchmark::kMillisecond);

void BM_Update_SF_Atoms_One_Moved(benchmark::State& state) {
    const Structure& s = Big();
    SF_Tables T;
    Hkl_Sf_List_Type r = s.refl;
    Atom_List_Type atoms = s.atoms;
    Calc_SF_List(T, atoms, s.group, r);
    // Atom numbers count from 1, hence the - 1 below. Of the two arguments, atom 7 is isotropic
    // and atom 201 anisotropic.
    const int moved[] = {static_cast<int>(state.range(0))};
    float step = 0.001f;
    for (auto _ : state) {
        atoms.Atoms[moved[0] - 1].X[0] += step;
        // The atom swings between two positions 0.001 apart, so each pass has a real move to
        // process and the structure does not drift.
        step = -step;
        Update_SF_Atoms(T, r, atoms, s.group, moved, "CO");
        benchmark::DoNotOptimize(r.Reflections.data());
    }
}
BENCHMARK(BM_Update_SF_Atoms_One_Moved)->Arg(7)->Arg(201)->Unit(benchmark::kMillisecond);

void BM_Calc_SF_Reflection_Derivatives_40_Atoms(benchmark::State& state) {
    const Structure& s = Big();
    Atom_List_Type atoms = s.atoms;
    atoms.N_Atoms = 40;
    atoms.Atoms.resize(40);
    SF_Tables T;
    Init_Form_Factor_Tables(T, atoms, {"XRA", 1.54059f});
    // Eleven slots for each of the 40 atoms, matching the numbering in Make: the highest number in
    // use is 11 * 39 + 5 = 434 of 440.
    std::vector<float> deriv(11 * 40, 0.0f);
    for (auto _ : state) {
        for (const auto& r : s.refl.Reflections) {
            float sf2;
            Calc_SF_Reflection(T, 'P', 'X', r.Hkl, r.S * r.S, atoms, s.group, sf2, deriv);
            benchmark::DoNotOptimize(sf2);
        }
    }
    // One iteration runs through the whole list, so items per second are reflections per second.
    state.SetItemsProcessed(state.iterations() * s.refl.Count);
}
BENCHMARK(BM_Calc_SF_Reflection_Derivatives_40_Atoms)->Unit(benchmark::kMillisecond);

// The peer: cctbx direct structure factors of the same atoms (isotropic and anisotropic) and indices.
void BM_Peer_Cctbx_Direct(benchmark::State& state) {
    const Structure& s = Big();
    const auto dir = std::filesystem::temp_directory_path();
    const auto data = dir / "tessera_sfac_bench_structure.txt";
    {
        // The inner block closes the stream, so the file is completely written before the peer
        // opens it.
        std::ofstream out(data);
        for (float v : Cell_Parameters) out << v << ' ';
        out << '\n';
        for (const auto& a : s.atoms.Atoms)
            out << "a " << a.Label.trimmed() << ' ' << a.Chem_Symbol.trimmed() << ' ' << a.X[0] << ' ' << a.X[1] << ' '
                << a.X[2] << ' ' << a.Biso << '\n';
        for (const auto& r : s.refl.Reflections) out << "h " << r.Hkl[0] << ' ' << r.Hkl[1] << ' ' << r.Hkl[2] << '\n';
    }
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Peer({std::string(TESSERA_SOURCE_DIR) + "/bench/support/cctbx_direct_peer.py", data.string(), "it1992"}), -1);
    // Written as a negation so that a NaN is turned away along with 0 and the fallback -1.
    if (!(best > 0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    // Nothing is computed here: the peer's seconds are reported as the iteration's time, 0.25
    // appearing as 250 ms. One iteration is enough, since repeating would only report the same
    // number.
    for (auto _ : state) state.SetIterationTime(best);
}
BENCHMARK(BM_Peer_Cctbx_Direct)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
