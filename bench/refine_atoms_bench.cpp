// The atom block at the atom limit: 830 crystal atoms (every fourth with betas) read from memory,
// and written back, as every control-file read and write of a large structure does.
#include <benchmark/benchmark.h>

#include <string>

#include "refine/controlfile/blocks.hpp"

namespace {

// Builds the text of an atom block in memory and times its parsing and its writing separately.
// Both benchmarks set the atom count of phase 1 to the NATS limit before reading. The read
// benchmark parses the text anew in every pass; the write benchmark parses it once to fill the
// state, then writes that state repeatedly.
std::string big_block(int nat) {
    std::string t = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    for (int j = 1; j <= nat; ++j) {
        // Atoms 4, 8, 12 and so on get flag 2 and two extra lines, for betas and their codes. With
        // 830 atoms, 207 have them, giving 1 + 830 * 2 + 207 * 2 = 2075 lines.
        const bool aniso = j % 4 == 0;
        t += "O" + std::to_string(j % 1000) + "     O    0.12345  0.25000  0.67890  0.78957   0.50000   0   0   " +
             (aniso ? "2" : "0") + "    0  \n";
        t += "                 21.00     0.00    31.00    41.00      0.00\n";
        if (aniso) {
            t += "      0.00310  0.00510  0.00420  0.00000  0.00021   0.00000\n";
            t += "       101.00   111.00   121.00     0.00   131.00      0.00\n";
        }
    }
    return t;
}

} // namespace

static void BM_Read_Atoms_Block(benchmark::State& state) {
    auto st = refine::Make_Engine_State();
    const int nat = st->Dims.NATS;
    st->Ph.Nat(1) = nat;
    const std::string text = big_block(nat);
    for (auto _ : state) {
        // A reader works its way through its source, so each pass needs a new one; making it is
        // part of the measured time.
        auto src = refine::Line_Source::From_Text(text);
        refine::Pcr_Reader r(*st, src);
        if (!refine::Read_Atoms_Block(r, 1, nat)) state.SkipWithError("atom block did not read");
    }
}
BENCHMARK(BM_Read_Atoms_Block)->Unit(benchmark::kMillisecond);

static void BM_Write_Atoms_Block(benchmark::State& state) {
    auto st = refine::Make_Engine_State();
    const int nat = st->Dims.NATS;
    st->Ph.Nat(1) = nat;
    auto src = refine::Line_Source::From_Text(big_block(nat));
    refine::Pcr_Reader r(*st, src);
    if (!refine::Read_Atoms_Block(r, 1, nat)) return;
    for (auto _ : state) {
        refine::Pcr_Writer w(*st);
        refine::Write_Atoms_Block(w, 1);
        benchmark::DoNotOptimize(w.out.data());
    }
}
BENCHMARK(BM_Write_Atoms_Block)->Unit(benchmark::kMillisecond);
