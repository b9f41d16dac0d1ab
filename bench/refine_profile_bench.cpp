// Profile blocks of a multi-pattern file: 4 phases in 20 constant-wavelength patterns (80 blocks of 22
// lines, with the cell step of each), read from memory and written back, at the standard limits.
#include <benchmark/benchmark.h>

#include <string>

#include "refine/controlfile/blocks.hpp"

namespace {

// The same block text is parsed into an engine state and formatted back, entirely in memory. A
// state is prepared by hand with the settings the text does not carry, then one read call per
// phase takes a text holding the blocks of all its patterns. Writing needs a state that has been
// read first, and goes pattern by pattern. Both rates count blocks, 4 x 20 = 80 per iteration.
constexpr int Phases = 4, Patterns = 20;

// Value lines are followed by a line with their codes, except the two shift lines, which carry the
// code in their last column. Every line ends in a newline, so copies can be joined without a
// separator. The lines must agree with the flags set in Run_State, such as Ph_Shift for the shift
// part.
const char* const Block_Lines =
    "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n"
    "  1.4372       0.54120   0.00000   0.00000   0.00000   0.00000       0\n"
    "    11.00000    21.000     0.000     0.000     0.000     0.000\n"
    "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n"
    "   0.152000  -0.456700   0.411400   0.000000   0.091300   0.000000   0.000000    0\n"
    "     31.000     41.000     51.000      0.000     61.000      0.000      0.000\n"
    "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
    "   8.479600   5.397800   6.958200  90.000000  90.000000  90.000000   \n"
    "   71.00000   81.00000   91.00000    0.00000    0.00000    0.00000\n"
    "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  \n"
    "  1.00000  0.00000  0.06220  0.01460  0.00000  0.00000\n"
    "     0.00     0.00   101.00   111.00     0.00     0.00\n"
    "!      Zero_ph      SyCos_ph      SySin_ph \n"
    "      0.012300     -0.002000      0.000000\n"
    "    121.000000      0.000000      0.000000\n"
    "!   Shift1    Shift2    Shift3    ModS\n"
    "   0.01000   0.02000   0.00000      -2\n"
    "    131.00      0.00      0.00\n"
    "! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code \n"
    "                   1      0      0      2      0     0.00321   141.000\n"
    "                   0      0      1      2      1    -0.00150     0.000\n"
    "!\n";

std::unique_ptr<refine::Engine_State> Run_State() {
    auto st = refine::Make_Engine_State();
    st->Ctl.Num_Patterns = Patterns;
    st->Ctl.NPHASE = Phases;
    for (int p = 1; p <= Phases; ++p) {
        st->Ph.LAUE_CLASS(p) = 3;
        st->Ph.Sol(p) = 1;
        for (int n = 1; n <= Patterns; ++n) {
            st->PP.Contrib(p, n) = 1;
            st->PP.Npr(p, n) = 5;
            st->PP.Ph_Shift(p, n) = 1;
        }
    }
    return st;
}

std::string Phase_Text() {
    std::string t;
    for (int n = 1; n <= Patterns; ++n) t += Block_Lines;
    return t;
}

bool Read_All(refine::Engine_State& st, const std::string& text) {
    for (int p = 1; p <= Phases; ++p) {
        // Each phase starts again at the top of the same text with a new source and reader. The
        // source is declared first, so it outlives the reader built on it.
        auto src = refine::Line_Source::From_Text(text);
        refine::Pcr_Reader r(st, src);
        if (!refine::Read_Profile_Block(r, p)) return false;
    }
    return true;
}

} // namespace

static void BM_Read_Profile_Blocks(benchmark::State& state) {
    auto st = Run_State();
    const std::string text = Phase_Text();
    for (auto _ : state)
        if (!Read_All(*st, text)) state.SkipWithError("profile block did not read");
    state.SetItemsProcessed(state.iterations() * Phases * Patterns);
}
BENCHMARK(BM_Read_Profile_Blocks)->Unit(benchmark::kMillisecond);

static void BM_Write_Profile_Blocks(benchmark::State& state) {
    auto st = Run_State();
    // Untimed: this fills the state with the values that the loop formats.
    if (!Read_All(*st, Phase_Text())) return;
    for (auto _ : state) {
        // A new writer per iteration keeps the output from piling up across iterations.
        refine::Pcr_Writer w(*st);
        for (int p = 1; p <= Phases; ++p)
            for (int n = 1; n <= Patterns; ++n) refine::Write_Profile_Block(w, p, n);
        benchmark::DoNotOptimize(w.out.data());
    }
    state.SetItemsProcessed(state.iterations() * Phases * Patterns);
}
BENCHMARK(BM_Write_Profile_Blocks)->Unit(benchmark::kMillisecond);
