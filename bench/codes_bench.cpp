// Benchmarks of the refinement-code parser (run by hand; figures go in the issue notes):
// - State_To_Atoms on 2,000 atoms with all eleven fields coded, value and shift modes, beside a numpy
//   gather-multiply of the same 22,000 fields timed in the same run through /usr/bin/python3;
// - reading VARY ALL and 2,000 EQUAL lines for 2,000 atoms in F d -3 m;
// - the coordinate and displacement ties of 2,000 sites of F d -3 m (its nine Wyckoff positions in
//   turn), beside python3-cctbx's site_symmetry with site and ADP constraints for the same sites.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "atoms/position_constraints.hpp"
#include "atoms/tensor_constraints.hpp"
#include "codes/codes.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace TSML_Code_Parser;

// The Python scripts below carry their own sizes, 22000 fields (11 x 2000) and 2000 sites, so a
// change here must be made there too or the comparison no longer covers equal work.
constexpr int N = 2000;

// Positions frac(0.1 + i alpha), alpha = (sqrt(2) - 1, sqrt(3) - 1, golden ratio - 1): general sites.
Atom_List_Type General_Atoms() {
    Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(N, list);
    const double alpha[3] = {0.41421356237, 0.73205080757, 0.61803398875};
    for (int i = 0; i < N; ++i) {
        auto& a = list.Atoms[static_cast<std::size_t>(i)];
        // Labels run from A1 to A2000; the EQUAL lines built further down refer to atoms by these
        // names.
        a.Label = "A" + std::to_string(i + 1);
        for (int k = 0; k < 3; ++k) {
            const double v = 0.1 + (i + 1) * alpha[k];
            // Dropping the integer part gives the fraction because v is positive. For i = 2 and k
            // = 0, v = 0.1 + 3 x 0.41421 = 1.34264, which leaves 0.34264.
            a.X[k] = static_cast<float>(v - static_cast<long>(v));
        }
        a.Occ = 1.0f;
        a.Biso = 0.5f;
    }
    return list;
}

const SpaceGroup_Type& Group(const char* hall) {
    // Groups are built once per Hall symbol and kept for the whole run. Inserting into a std::map
    // does not move its elements, so references returned earlier stay valid.
    static std::map<std::string, SpaceGroup_Type> built;
    auto it = built.find(hall);
    if (it == built.end()) {
        SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(hall, g, "HAL");
        it = built.emplace(hall, g).first;
    }
    return it->second;
}

File_Lines_Type Lines(std::vector<std::string> v) {
    File_Lines_Type f;
    f.Lines = std::move(v);
    // Line_Count has to agree with the vector, as callers pass it on as the last line to read;
    // their line numbers start at 1.
    f.Line_Count = static_cast<int>(f.Lines.size());
    return f;
}

void BM_State_To_Atoms(benchmark::State& state) {
    auto atoms = General_Atoms();
    Code_Parser_State s;
    // Room for one parameter per field: 11 x 2000 = 22,000.
    Alloc_Refinable_Vectors(s, 11 * N);
    Read_Atom_Refine_Codes(s, Lines({"VARY ALL"}), 1, 1, atoms, Group("P 1"));
    // P 1 has no symmetry to tie fields together, so a smaller count means the loop would move
    // fewer than the 22,000 fields of the numpy peer. The error also keeps the loop from running.
    if (s.Refinable_Count != 11 * N) state.SkipWithError("not all fields coded");
    // The atoms are not reset between passes, so the shift is tiny: even 10,000 additions would
    // move a field by only about 0.001.
    for (int i = 0; i < s.Refinable_Count; ++i) s.Refinable_Shifts[static_cast<std::size_t>(i)] = 1e-7f;
    // Argument 1 selects values and 0 shifts, the same coding the numpy script reads, so the rows
    // of the two benchmarks pair up.
    const char* mode = state.range(0) ? "V" : "S";
    for (auto _ : state) {
        State_To_Atoms(s, atoms, mode);
        benchmark::DoNotOptimize(atoms.Atoms.data());
    }
    state.SetLabel(state.range(0) ? "values" : "shifts");
}
BENCHMARK(BM_State_To_Atoms)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The best of many repeats of value[code] * mult (values) and field += shift[code] * mult (shifts).
const char* numpy_script = R"(
import sys, time, numpy as np
n = 22000; reps = 2000
rng = np.random.default_rng(1)
values = rng.random(n, dtype=np.float32); shifts = rng.random(n, dtype=np.float32)
codes = np.arange(n); mult = np.ones(n, dtype=np.float32); field = np.zeros(n, dtype=np.float32)
out = np.empty(n, dtype=np.float32)
best_v = best_s = 1e9
for _ in range(reps):
    t0 = time.perf_counter(); np.multiply(values[codes], mult, out=out); t1 = time.perf_counter()
    field += shifts[codes] * mult; t2 = time.perf_counter()
    best_v = min(best_v, t1 - t0); best_s = min(best_s, t2 - t1)
print(best_v if sys.argv[1] == "1" else best_s)
)";

double Python_Seconds(const std::string& name, const char* script, const std::string& args) {
    // Returns the first number the script prints, or 0.0 if there is none; callers take anything
    // not above zero as a missing package. The argument string is passed on even when empty.
    return tessera_bench::First_Or(tessera_bench::Run_Python_Script(name, script, {args}), 0.0);
}

void BM_Numpy_Gather(benchmark::State& state) {
    const double best = Python_Seconds("tessera_codes_numpy.py", numpy_script, std::to_string(state.range(0)));
    if (!(best > 0.0)) {
        state.SkipWithError("no numpy under /usr/bin/python3");
        return;
    }
    // The script has already run and kept its best repeat, so the single iteration just hands over
    // that figure.
    for (auto _ : state) state.SetIterationTime(best);
    state.SetLabel(state.range(0) ? "values" : "shifts");
}
BENCHMARK(BM_Numpy_Gather)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_Read_Vary_All_And_Equal(benchmark::State& state) {
    std::vector<std::string> v{"VARY ALL"};
    // With VARY ALL in front this makes 2,000 lines, 1,999 of them EQUAL. Each names the occupancy
    // of A1 first, so A2 to A2000 are all tied to the same parameter.
    for (int i = 2; i <= N; ++i) v.push_back("EQUAL Occ_A1 Occ_A" + std::to_string(i));
    const auto lines = Lines(std::move(v));
    const auto start = General_Atoms();
    const SpaceGroup_Type& g = Group("-F 4vw 2vw 3");
    int count = 0;
    for (auto _ : state) {
        // Reading receives the atoms and the parser state as modifiable objects, so each pass
        // needs untouched ones. Copying and allocating them happens with the clock stopped.
        state.PauseTiming();
        auto atoms = start;
        Code_Parser_State s;
        Alloc_Refinable_Vectors(s, 11 * N);
        state.ResumeTiming();
        Read_Atom_Refine_Codes(s, lines, 1, lines.Line_Count, atoms, g);
        count = s.Refinable_Count;
    }
    state.counters["parameters"] = count;
}
BENCHMARK(BM_Read_Vary_All_And_Equal)->Unit(benchmark::kMillisecond);

// The nine Wyckoff positions of F d -3 m (origin 2) as cctbx gives them, taken in turn.
const std::array<Vec3, 9> Fd3m_Sites{{{0.1234f, 0.2345f, 0.3456f}, {0.0f, 0.94445f, 0.05555f},
                                      {0.17895f, 0.17895f, 0.3456f}, {0.1234f, 0.125f, 0.125f},
                                      {0.2345f, 0.2345f, 0.2345f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0},
                                      {0.375f, 0.375f, 0.375f}, {0.125f, 0.125f, 0.125f}}};

void BM_Site_Ties(benchmark::State& state) {
    const SpaceGroup_Type& g = Group("-F 4vw 2vw 3");
    int free = 0;
    for (auto _ : state) {
        // Reset on each pass, so the total covers one round of 2,000 sites however many passes are
        // run.
        free = 0;
        for (int i = 0; i < N; ++i) {
            // 2000 = 9 x 222 + 2, so the first two positions are visited 223 times and the other
            // seven 222 times.
            const Vec3& x = Fd3m_Sites[static_cast<std::size_t>(i % 9)];
            int count = 0;
            std::array<int, 3> xc{};
            Vec3 xm{1, 1, 1};
            TSML_Atoms::Get_Position_Constraints(x, g, count, xc, xm);
            std::array<int, 6> bc{};
            Tensor6 bm{1, 1, 1, 1, 1, 1};
            // An isotropic starting tensor, with equal diagonal terms and zero off-diagonal ones.
            Tensor6 b{0.01f, 0.01f, 0.01f, 0, 0, 0};
            // Takes the same count variable as the position call, so what is added to free is its
            // value after both calls.
            TSML_Atoms::Get_Tensor_Constraints(x, b, g, count, bc, bm);
            free += count;
        }
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_Site_Ties)->Unit(benchmark::kMillisecond);

const char* cctbx_script = R"(
import time
from cctbx import crystal, sgtbx
sites = [(0.1234, 0.2345, 0.3456), (0.0, 0.94445, 0.05555), (0.17895, 0.17895, 0.3456), (0.1234, 0.125, 0.125),
         (0.2345, 0.2345, 0.2345), (0.5, 0.5, 0.5), (0, 0, 0), (0.375, 0.375, 0.375), (0.125, 0.125, 0.125)]
sym = crystal.symmetry(unit_cell=(8.08, 8.08, 8.08, 90, 90, 90), space_group=sgtbx.space_group("-F 4vw 2vw 3"))
sps = sym.special_position_settings(min_distance_sym_equiv=0.01)
best = 1e9
for _ in range(5):
    t0 = time.perf_counter()
    for i in range(2000):
        ss = sps.site_symmetry(sites[i % 9])
        ss.site_constraints().n_independent_params(); ss.adp_constraints().n_independent_params()
    best = min(best, time.perf_counter() - t0)
print(best)
)";

void BM_Cctbx_Site_Symmetry(benchmark::State& state) {
    const double best = Python_Seconds("tessera_codes_cctbx.py", cctbx_script, "");
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
}
BENCHMARK(BM_Cctbx_Site_Symmetry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A molecular crystal of 200 molecules of 20 atoms in fractional coordinates (general sites of
// P 2_1/c) and two free atoms.
TSML_Molecules::Molecular_Crystal_Type Big_Crystal() {
    TSML_Molecules::Molecular_Crystal_Type c;
    TSML_Molecules::Init_Molecular_Crystal(c, 2, 200);
    c.SpaceGroup = Group("-P 2ybc");
    c.Free_Atoms[0].Label = "Fe1";
    c.Free_Atoms[0].X = {0.11f, 0.23f, 0.37f};
    c.Free_Atoms[1].Label = "O1";
    c.Free_Atoms[1].X = {0.31f, 0.13f, 0.27f};
    const double alpha[3] = {0.41421356237, 0.73205080757, 0.61803398875};
    for (int i = 0; i < 200; ++i) {
        auto& m = c.Molecules[static_cast<std::size_t>(i)];
        TSML_Molecules::Init_Molecule(m, 20);
        m.Coordinates_Type = 'F';
        for (int j = 0; j < 20; ++j) {
            const auto k = static_cast<std::size_t>(j);
            // Labels run from M1A1 to M200A20, the form the EQUAL lines of the next benchmark use.
            m.Atom_Label[k] = "M" + std::to_string(i + 1) + "A" + std::to_string(j + 1);
            for (int q = 0; q < 3; ++q) {
                // The running index 20 i + j + 1 goes from 1 to 4000 without repeats, giving each
                // atom its own point. The first atom of the second molecule has index 21: 0.1 + 21
                // x 0.41421 = 8.79848, so x = 0.79848.
                const double v = 0.1 + (20 * i + j + 1) * alpha[q];
                m.Atom_Coord[k][q] = static_cast<float>(v - static_cast<long>(v));
            }
            m.Atom_Occ[k] = 1.0f;
        }
    }
    return c;
}

void BM_Read_MolCrys_Codes(benchmark::State& state) {
    std::vector<std::string> v{"VARY MOL ALL", "VARY ATOMS ALL"};
    // 500 lines. Molecule and atom numbers both cycle with i, so i = 2 names M3A3 and i = 202
    // names it again; at i = 200 and 400 the pair is M1A1 with itself.
    for (int i = 2; i <= 501; ++i) v.push_back("EQUAL Occ_M1A1 Occ_M" + std::to_string(i % 200 + 1) + "A" + std::to_string(i % 20 + 1));
    const auto lines = Lines(std::move(v));
    const auto start = Big_Crystal();
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh crystal and parser state for each pass, prepared with the clock stopped, so
        // codes from one pass do not reach the next.
        auto c = start;
        Code_Parser_State s;
        Alloc_Refinable_Vectors(s, 30000);
        state.ResumeTiming();
        Read_MolCrys_Refine_Codes(s, lines, 1, lines.Line_Count, c);
        count = s.Refinable_Count;
    }
    state.counters["parameters"] = count;
}
BENCHMARK(BM_Read_MolCrys_Codes)->Unit(benchmark::kMillisecond);

void BM_State_To_Molecular_Crystal(benchmark::State& state) {
    auto c = Big_Crystal();
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 30000);
    // The codes are read once before timing, without EQUAL lines, so the loop measures the
    // transfer of parameters into the crystal and not the parsing.
    Read_MolCrys_Refine_Codes(s, Lines({"VARY MOL ALL", "VARY ATOMS ALL"}), 1, 2, c);
    for (auto _ : state) {
        // Value mode repeats the same transfer from an unchanged parameter list, so passes do not
        // build on each other as shifts would.
        State_To_Molecular_Crystal(s, c, "V");
        benchmark::DoNotOptimize(c.Molecules.data());
    }
    state.counters["parameters"] = s.Refinable_Count;
}
BENCHMARK(BM_State_To_Molecular_Crystal)->Unit(benchmark::kMicrosecond);

} // namespace
