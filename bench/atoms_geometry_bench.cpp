// Coordination table of structures in P 1 21/c 1 with 500, 5,000 and 50,000 atoms in the cell (a
// quarter of them in the asymmetric unit, the cell 15 x 17 x 20 A, beta 100, scaled to keep the
// density) and a 3.5 A limit, beside gemmi's NeighborSearch + ContactSearch on the same structure,
// timed in the same run through /usr/bin/python3 (python3-gemmi; its figure is the best of its
// repeats; skipped when gemmi is missing). Positions follow the additive recurrence
// x_i = frac(0.1 + i alpha) with alpha = (sqrt(2) - 1, sqrt(3) - 1, golden ratio - 1).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "atoms/coordination.hpp"
#include "atoms/distance_sigma_listing.hpp"
#include "math/units.hpp"
#include "symmetry/construction.hpp"

namespace {

struct Bench_Structure {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
};

Bench_Structure make_structure(int in_cell) {
    Bench_Structure b;
    const float f = static_cast<float>(std::cbrt(in_cell / 500.0));
    TSML_Crystal_Metrics::Set_Cell({15.0f * f, 17.0f * f, 20.0f * f}, {90.0f, 100.0f, 90.0f}, b.cell);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", b.group);
    const int n = in_cell / 4;
    TSML_Atoms::Allocate_Atom_List(n, b.atoms);
    const double alpha[3] = {std::sqrt(2.0) - 1.0, std::sqrt(3.0) - 1.0, (std::sqrt(5.0) - 1.0) / 2.0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const double v = 0.1 + (i + 1) * alpha[k];
            b.atoms.Atoms[i].X[k] = static_cast<float>(v - std::floor(v));
        }
    return b;
}

const Bench_Structure& structure(int in_cell) {
    static std::map<int, std::unique_ptr<Bench_Structure>> built;
    auto& s = built[in_cell];
    if (!s) s = std::make_unique<Bench_Structure>(make_structure(in_cell));
    return *s;
}

void BM_Coordination_Table(benchmark::State& state) {
    const Bench_Structure& s = structure(static_cast<int>(state.range(0)));
    const float dmax = 3.5f;
    long long contacts = 0;
    // Sized once, filled on every evaluation, as the global optimisation uses the table.
    TSML_Geometry::Coordination_Type table;
    int cap = 0;
    TSML_Geometry::Allocate_Coordination(table, s.atoms.N_Atoms, s.group.Multiplicity, dmax, cap);
    for (auto _ : state) {
        TSML_Geometry::Set_Coordination_All(table, cap, dmax, s.cell, s.group, s.atoms);
        contacts = 0;
        for (int c : table.Neighbour_Count) contacts += c;
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_Coordination_Table)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The distance listing with uncertainties (the listing a bond-valence run writes) of 3,000 to 24,000
// atoms in the asymmetric unit, written to a scratch unit: binned like the table, so the time per atom
// stays flat as the structure doubles.
void BM_Distance_Listing(benchmark::State& state) {
    const Bench_Structure& s = structure(static_cast<int>(state.range(0)) * 4);
    const auto file = std::filesystem::temp_directory_path() / "tessera_distance_listing_bench.lst";
    constexpr int unit = 91;
    TSML_Geometry::Coordination_Type table;
    for (auto _ : state) {
        Tessera::open_unit(unit, file.string(), Tessera::Unit_Action::Write);
        TSML_Geometry::Restraints_Options o;
        o.listing_unit = unit;
        TSML_Geometry::Write_Distances_Restraints(table, 3.0f, 0.0f, s.cell, s.group, s.atoms, o);
        Tessera::close_unit(unit);
    }
    std::error_code ec;
    state.counters["listing_MB"] = static_cast<double>(std::filesystem::file_size(file, ec)) / 1.0e6;
    // seconds per atom: flat when the listing grows linearly
    state.counters["s_per_atom"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_Distance_Listing)->Arg(3000)->Arg(6000)->Arg(12000)->Arg(24000)->Unit(benchmark::kMillisecond);

// The same with the table re-created before every fill.
void BM_Coordination_Table_Allocate(benchmark::State& state) {
    const Bench_Structure& s = structure(static_cast<int>(state.range(0)));
    const float dmax = 3.5f;
    TSML_Geometry::Coordination_Type table;
    for (auto _ : state) {
        int cap = 0;
        TSML_Geometry::Allocate_Coordination(table, s.atoms.N_Atoms, s.group.Multiplicity, dmax, cap);
        TSML_Geometry::Set_Coordination_All(table, cap, dmax, s.cell, s.group, s.atoms);
        benchmark::DoNotOptimize(table.Neighbour_Count.data());
    }
}
BENCHMARK(BM_Coordination_Table_Allocate)->Arg(500)->Unit(benchmark::kMillisecond);

// The same structure in gemmi: one atom per residue, every contact within 3.5 A of the symmetry
// images (each pair once), NeighborSearch cells of 3.5 A (faster than 5 A here).
constexpr const char* gemmi_script = R"(import sys, time, math, gemmi
n = int(sys.argv[1]); reps = int(sys.argv[2])
f = (n / 500.0) ** (1.0 / 3.0)
st = gemmi.Structure()
st.cell = gemmi.UnitCell(15 * f, 17 * f, 20 * f, 90, 100, 90)
st.spacegroup_hm = 'P 1 21/c 1'
model = gemmi.Model('1'); chain = gemmi.Chain('A')
alpha = (math.sqrt(2) - 1, math.sqrt(3) - 1, (math.sqrt(5) - 1) / 2)
for i in range(n // 4):
    r = gemmi.Residue(); r.name = 'HOH'; r.seqid = gemmi.SeqId(i + 1, ' ')
    a = gemmi.Atom(); a.name = 'O'; a.element = gemmi.Element('O')
    x = [0.1 + (i + 1) * alpha[k] for k in range(3)]
    a.pos = st.cell.orthogonalize(gemmi.Fractional(*[v - math.floor(v) for v in x]))
    r.add_atom(a); chain.add_residue(r)
model.add_chain(chain); st.add_model(model); st.setup_cell_images()
best = 1e9; count = 0
for _ in range(reps):
    t0 = time.perf_counter()
    ns = gemmi.NeighborSearch(st[0], st.cell, 3.5).populate()
    cs = gemmi.ContactSearch(3.5); cs.ignore = gemmi.ContactSearch.Ignore.Nothing
    res = cs.find_contacts(ns)
    best = min(best, time.perf_counter() - t0); count = len(res)
print(best, count)
)";

void BM_Gemmi_Contacts(benchmark::State& state) {
    const int reps = state.range(0) >= 50000 ? 10 : 100;
    const auto out = tessera_bench::Run_Python_Script("tessera_atoms_geometry_gemmi.py", gemmi_script,
                                                      {std::to_string(state.range(0)), std::to_string(reps)});
    const double best = out.size() == 2 ? out[0] : 0.0, pairs = out.size() == 2 ? out[1] : 0.0;
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-gemmi under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_Gemmi_Contacts)->Arg(500)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
