// Building space groups: all 612 settings from their Hall symbols and from their Hermann-Mauguin keys,
// as Set_SpaceGroup builds them (operators, texts, classes, Wyckoff positions); the Hall interpreter
// alone for comparison; the reading of the 612 keys written without blanks ("Fm-3m") into their rows.
// Figures are per group.
//
// Beside cctbx (tools/cctbx_spacegroup_timing.py, processor time, same minutes, load about 10-15 on the
// shared machine; before = the build of commit 18e6fd8):
//                                        before        after         cctbx
//   612 settings from Hall symbols       17.5 us       10.3 us       20.9 us (space_group(hall), 530)
//   612 settings from HM keys            13.3 us       7.9 us
//   F d -3 m from its 192 listed ops     1,740 us      308 us        673 us (expand_smx one by one)
//   generators + membership of the 192   -             59 us
//   100,000 site multiplicities, Fd-3m   13.1 s        56 ms         64 s (site_symmetry)
// The Hall interpreter alone is 3.5 us of the 10.3.
// The GEN build of the 192 checks its Hall symbol by the interpreter alone and tries tabulated rows by
// the digest of their operator set: 245 us before, 206 us after (best of six alternating runs, load
// about 15); the interpreter's rotation slots cleared per rotation of finite order: 3.6 us either way.
// With the Wyckoff positions keyed by integers and written without strings, the operator texts written
// into a buffer and the Hall interpreter's passes taking only new pairs (best of 10 repetitions, medians
// of five rounds beside cctbx, load about 30):
//                                        before        after         cctbx
//   612 settings from Hall symbols       15.8 us       10.0 us       27.5 us (space_group(hall), 530)
//   612 settings from HM keys            13.4 us       9.5 us
//   the Hall interpreter alone           5.4 us        3.1 us
//   F d -3 m from its symbol, fresh      91 us         56 us
//   F d -3 m from its symbol, reused     59 us         41 us
// A build now leaves the Wyckoff positions of a group listed in another order than its row's to the
// first caller that reads them (a group in the row's order shares the row's block). Built from the
// operator texts in the reverse of the row's order into a fresh record, best of seven rounds of 200
// builds on one core (taskset -c 9, load about 2.5), us:
//                                        before        block not read   block read
//   F d -3 m, 192 operators              62.0          50.0             63.7
//   P m -3 m, 48 operators               39.3          23.4             40.3
//   P 6/m m m, 24 operators              26.6          13.2             27.4
// (reading the block costs what its writing did, and some 1 us for the copy of the operators it keeps)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "symmetry/construction.hpp"
#include "symmetry/hall_symbols.hpp"
#include "symmetry/operator_sets.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symbol_forms.hpp"
#include "symtab/settings_table.hpp"

using namespace TSML_Symmetry;

namespace {

std::vector<std::string> column(bool hall) {
    TSML_Group_Tables::Init_Settings_Table();
    std::vector<std::string> out;
    for (int row = 1; row <= TSML_Group_Tables::Num_Settings; ++row) {
        const auto& rec = TSML_Group_Tables::setting_row(row);
        out.emplace_back(hall ? rec.hall_symbol : rec.hm_symbol);
    }
    return out;
}

void build_all(benchmark::State& state, bool hall) {
    const std::vector<std::string> symbols = column(hall);
    SpaceGroup_Type g;
    for (auto _ : state) {
        for (const std::string& s : symbols) {
            if (hall) Set_SpaceGroup(s, g, "HAL");
            else Set_SpaceGroup(s, g);
            benchmark::DoNotOptimize(g.Multiplicity);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(symbols.size()));
}

void BM_Build_612_From_Hall(benchmark::State& state) { build_all(state, true); }
void BM_Build_612_From_HM_Key(benchmark::State& state) { build_all(state, false); }

void BM_Interpret_612_Hall_Symbols(benchmark::State& state) {
    const std::vector<std::string> symbols = column(true);
    std::array<Rot3, 24> rot{};
    std::array<Vec3f, 24> tra{};
    for (auto _ : state) {
        for (const std::string& s : symbols) {
            int system, centric, lattice, count, generators;
            Tessera::FixedText<2> symbol;
            Vec3f centre;
            Interpret_Hall_Symbol(system, centric, lattice, count, rot, tra, symbol, centre, generators, s);
            benchmark::DoNotOptimize(count);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(symbols.size()));
}

std::vector<std::string> listed_operators(const char* symbol) {
    SpaceGroup_Type g;
    Set_SpaceGroup(symbol, g);
    std::vector<std::string> t;
    for (const auto& x : g.Op_Texts) t.push_back(x.trimmed());
    return t;
}

// A CIF that lists every operator of F d -3 m: the closure of all 192 as generators.
void BM_Build_Fd3m_From_192_Listed(benchmark::State& state) {
    const std::vector<std::string> ops = listed_operators("F d -3 m");
    SpaceGroup_Type g;
    for (auto _ : state) {
        Set_SpaceGroup("", g, std::span<const std::string>(ops), int(ops.size()), "GEN");
        benchmark::DoNotOptimize(g.Multiplicity);
    }
}

// The same list in the reverse order (not the row's, as files list it): the build alone, and with its
// Wyckoff block read, which is worked out only then.
void BM_Build_Fd3m_From_192_Listed_Reversed(benchmark::State& state) {
    std::vector<std::string> ops = listed_operators("F d -3 m");
    std::reverse(ops.begin(), ops.end());
    const bool read = state.range(0) != 0;
    for (auto _ : state) {
        SpaceGroup_Type g;
        Set_SpaceGroup("", g, std::span<const std::string>(ops), int(ops.size()), "GEN");
        if (read) benchmark::DoNotOptimize(g.Wyckoff->Orbit_Count);
        benchmark::DoNotOptimize(g.Multiplicity);
    }
}

// The checks a reader needs for the same list against the named group: the generators of the list,
// and whether the group holds every listed operator.
void BM_Generators_And_Membership_Of_192_Listed(benchmark::State& state) {
    SpaceGroup_Type g;
    Set_SpaceGroup("F d -3 m", g);
    for (auto _ : state) {
        const std::vector<int> chosen = Generating_Subset(g.Ops);
        benchmark::DoNotOptimize(chosen.size());
        benchmark::DoNotOptimize(Holds_Operators(g, g.Ops));
    }
}

// Site multiplicities of 100,000 atoms in F d -3 m (a tenth of them on special positions), as a
// structure reader asks for them.
void BM_Site_Multiplicity_100000_Atoms_Fd3m(benchmark::State& state) {
    SpaceGroup_Type g;
    Set_SpaceGroup("F d -3 m", g);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Vec3f> sites;
    for (int k = 0; k < 100000; ++k) {
        if (k % 10 == 0) sites.push_back({0.125f, 0.125f, 0.125f});
        else sites.push_back({u(random), u(random), u(random)});
    }
    for (auto _ : state) {
        long long total = 0;
        for (const Vec3f& x : sites) total += Site_Multiplicity(x, g);
        benchmark::DoNotOptimize(total);
    }
}

// F d -3 m from its symbol, as a CIF reader builds it: into a fresh record, and into one reused.
void BM_Build_Fd3m_Fresh_Record(benchmark::State& state) {
    for (auto _ : state) {
        SpaceGroup_Type g;
        Set_SpaceGroup("F d -3 m", g);
        benchmark::DoNotOptimize(g.Multiplicity);
    }
}

void BM_Build_Fd3m_Reused_Record(benchmark::State& state) {
    SpaceGroup_Type g;
    for (auto _ : state) {
        Set_SpaceGroup("F d -3 m", g);
        benchmark::DoNotOptimize(g.Multiplicity);
    }
}

// cctbx's sgtbx.space_group_symbols over the same compact texts, timed in the same run, is the peer.
void BM_Normalise_612_Compact_Keys(benchmark::State& state) {
    std::vector<std::string> symbols;
    for (const std::string& key : column(false)) {
        std::string compact;
        for (char c : key)
            if (c != ' ') compact += c;
        symbols.push_back(compact);
    }
    for (auto _ : state)
        for (const std::string& s : symbols) benchmark::DoNotOptimize(HM_Settings_Row(s));
    state.SetItemsProcessed(state.iterations() * std::int64_t(symbols.size()));
}

} // namespace

BENCHMARK(BM_Build_Fd3m_From_192_Listed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Build_Fd3m_From_192_Listed_Reversed)->ArgName("block_read")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generators_And_Membership_Of_192_Listed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Site_Multiplicity_100000_Atoms_Fd3m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build_Fd3m_Fresh_Record)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Build_Fd3m_Reused_Record)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Build_612_From_Hall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build_612_From_HM_Key)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpret_612_Hall_Symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise_612_Compact_Keys)->Unit(benchmark::kMillisecond);
