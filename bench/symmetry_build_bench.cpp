// Building space groups: all 612 settings from their Hall symbols and from their Hermann-Mauguin keys,
// as Set_SpaceGroup builds them (operators, texts, classes, Wyckoff positions); the Hall interpreter
// alone for comparison; the reading of the 612 keys written without blanks ("Fm-3m") into their rows.
// Figures are per group.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "symmetry/construction.hpp"
#include "symmetry/hall_symbols.hpp"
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

BENCHMARK(BM_Build_612_From_Hall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build_612_From_HM_Key)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpret_612_Hall_Symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise_612_Compact_Keys)->Unit(benchmark::kMillisecond);
