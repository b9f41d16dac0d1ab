// Difrin's calculation run: a 60-atom structure in P 1 21/c 1 to sin(theta)/lambda = 0.8 with a pattern
// of 2781 points (structure factors included) beside python3-cctbx's direct structure factors of the same
// reflections (best of three, processor time, through /usr/bin/python3); and a 4 x 4 x 4 supercell of
// the SrTiO3 template.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "difrin/calculation_run.hpp"
#include "difrin/input_file.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace Difrin;

// The atoms cycle through these by i % 4, so the 60 atoms of big_structure hold 15 of each
// element.
const char* const Elements[4] = {"Fe", "O", "Si", "C"};

// Both structures of this bench start here: one work directory in the temporary folder, shared by
// all, and a job name for each. create_directories accepts a directory that already exists, so
// repeated runs need no clean-up.
Difrin_State scratch_state(const char* job) {
    Difrin_State s;
    s.work_directory = (std::filesystem::temp_directory_path() / "tessera_difrin_bench").string();
    std::filesystem::create_directories(s.work_directory);
    s.job_name = job;
    return s;
}

// Difrin's own run and the cctbx peer both build their structure here. Everything in it is fixed,
// the random numbers included, so the two time the same atoms.
Difrin_State big_structure() {
    Difrin_State s = scratch_state("bench");
    TSML_Crystal_Metrics::Set_Cell({10.1f, 12.3f, 9.7f}, {90.0f, 103.3f, 90.0f}, s.cell);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", s.group);
    s.conditions.stlmax = 0.8f;
    // Worked out: sin(70 degrees) / 1.2 = 0.783, just under the 0.8 set above. A shorter
    // wavelength needs a new check against stlmax.
    s.conditions.lambda = 1.2f;  // 2theta up to 140 degrees lies within sin(theta)/lambda = 0.8
    TSML_Atoms::Allocate_Atom_List(60, s.atoms_read);
    unsigned seed = 12345;
    // A linear congruential generator; the unsigned product wraps modulo 2^32, which is well
    // defined. Bits 8 to 23 divided by 65536 give a value from 0 up to, but not including, 1.
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65536.0f;
    };
    for (int i = 0; i < 60; ++i) {
        auto& a = s.atoms_read.Atoms[std::size_t(i)];
        const std::string el = Elements[i % 4];
        a.Label = el + std::to_string(i + 1);
        a.Chem_Symbol = el;
        a.Sfac_Symbol = el;
        // A braced list is evaluated from left to right, so x, y and z take three draws in a fixed
        // order and Biso the fourth. Reordering these lines changes the structure.
        a.X = {next(), next(), next()};
        a.Biso = 0.5f + next();
        a.Occ = 1.0f;
        // The general position of P 1 21/c 1 has four equivalents, and random coordinates are
        // taken as general.
        a.Mult = 4;
    }
    return s;
}

void BM_Difrin_Run_60_Atoms(benchmark::State& state) {
    Difrin_State s = big_structure();
    for (auto _ : state) {
        // The state is built once outside the loop, so each iteration runs on what the previous
        // one left in it.
        Run_Pattern_Calculation(s);
        benchmark::DoNotOptimize(s.pattern.ycalc.data());
    }
    state.counters["reflections"] = s.reflections.Count;
    state.counters["points"] = s.pattern.npts;
}
BENCHMARK(BM_Difrin_Run_60_Atoms)->Unit(benchmark::kMillisecond);

void BM_Difrin_Supercell_4x4x4(benchmark::State& state) {
    Difrin_State s = scratch_state("bench_super");
    Set_Template_Structure(s);
    s.supercell = true;
    // 4 x 4 x 4 makes 64 cells of the template.
    s.N1 = s.N2 = s.N3 = 4;
    s.seed = 11;
    for (auto _ : state) {
        Run_Pattern_Calculation(s);
        benchmark::DoNotOptimize(s.pattern.ycalc.data());
    }
    state.counters["atoms"] = s.calc_atoms.N_Atoms;
    state.counters["reflections"] = s.reflections.Count;
}
BENCHMARK(BM_Difrin_Supercell_4x4x4)->Unit(benchmark::kMillisecond);

void BM_Peer_Cctbx_Direct(benchmark::State& state) {
    Difrin_State s = big_structure();
    // This untimed run fills s.reflections; without it the file below would carry no "h" lines for
    // the peer.
    Run_Pattern_Calculation(s);
    const auto dir = std::filesystem::temp_directory_path();
    const auto data = dir / "tessera_difrin_bench_structure.txt";
    {
        // The enclosing block closes the stream, so the file is complete on disk before Python
        // opens it. It holds one line of cell lengths and angles, then "a" lines for atoms and "h"
        // lines for reflections.
        std::ofstream out(data);
        for (int i = 0; i < 3; ++i) out << s.cell.Lengths[std::size_t(i)] << ' ';
        for (int i = 0; i < 3; ++i) out << s.cell.Angles[std::size_t(i)] << ' ';
        out << '\n';
        for (const auto& a : s.atoms_read.Atoms)
            out << "a " << a.Label.trimmed() << ' ' << a.Chem_Symbol.trimmed() << ' ' << a.X[0] << ' ' << a.X[1] << ' '
                << a.X[2] << ' ' << a.Biso << '\n';
        for (int r = 0; r < s.reflections.Count; ++r) {
            const auto& h = s.reflections.Reflections[std::size_t(r)].Hkl;
            out << "h " << h[0] << ' ' << h[1] << ' ' << h[2] << '\n';
        }
    }
    const double best = tessera_bench::First_Or(
        tessera_bench::Run_Python_Peer({std::string(TESSERA_SOURCE_DIR) + "/bench/support/cctbx_direct_peer.py", data.string(), "neutron"}), -1);
    // First_Or gives -1 when the peer yields no number; the negated test also catches a NaN.
    if (!(best > 0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    // The loop does no work: it reports the time in seconds measured by the peer, which is why the
    // registration asks for manual time and a single iteration.
    for (auto _ : state) state.SetIterationTime(best);
}
BENCHMARK(BM_Peer_Cctbx_Direct)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
