// Benchmarks of the control file: reading a multi-pattern file of about 2,000 lines (40 patterns, two
// crystal phases in every pattern) through the whole driver, and writing it back as text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/dim_file.hpp"

namespace {

// Builds a complete control file for many patterns as text, then times reading it, rebuilding the
// state behind it and writing it back. Big_File assembles the text from Phase and Profile_Block,
// and all per-pattern sections repeat by this constant. A single Bench_Job holds the text and a
// working directory with the data files it names. Job_State supplies an engine state, with the
// file already read where a benchmark needs it.
constexpr int Patterns = 40;

// Each line of values is followed by a line of codes for the same columns, except for the strain
// and size model numbers, which have none.
std::string Profile_Block(int n, double a) {
    std::string s;
    s += "!-------> Profile Parameters for Pattern # " + Tessera::fmt_I(n, 2) + "\n";
    s += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
    s += "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n";
    s += "    11.00000    0.000     0.000     0.000     0.000     0.000\n";
    s += "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
    s += "   0.020000  -0.020000   0.050000   0.000000   0.000000   0.000000   0.000000    0\n";
    s += "      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n";
    s += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    // The cell edges are a, a + 1 and a + 2 with right angles, so a = 5 gives 5, 6, 7 and suits
    // the orthorhombic symbols passed to Phase.
    s += Tessera::format("(3F11.6,3F11.6)", {a, a + 1.0, a + 2.0, 90.0, 90.0, 90.0}) + "\n";
    s += "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n";
    s += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n";
    s += "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.01500  0.01500\n";
    s += "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n";
    return s;
}

// The order of the parts is fixed by the format: name and counts, contribution flags, one group of
// lines per pattern, space group, atoms, and last one profile block per pattern.
std::string Phase(int p, const char* name, const char* symbol, double a) {
    std::string s = "!-------------------------------------------------------------------------------\n";
    s += std::string(name) + "\n!\n!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n";
    // The leading 2 is the atom count and must match the two atoms, A and B, written further down.
    s += "   2   0   0   0   0   0   0          0.0000   0   0\n";
    s += "!Contributions (0/1) of this phase to the " + Tessera::fmt_I(Patterns, 2) + " patterns\n";
    for (int n = 1; n <= Patterns; ++n) s += " 1";
    s += "\n";
    for (int n = 1; n <= Patterns; ++n) {
        s += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern# " + Tessera::fmt_I(n, 2) + "\n";
        s += "   0   7    0      0      0\n";
        s += "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc\n";
        s += "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
    }
    s += std::string(symbol) + "              <--Space group symbol\n";
    s += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    s += "A" + std::to_string(p) + "     O       0.10000  0.20000  0.30000  0.50000   1.00000   0   0   0    0\n";
    s += "                  0.00     0.00     0.00     0.00      0.00\n";
    s += "B" + std::to_string(p) + "     O       0.30000  0.20000  0.10000  0.50000   1.00000   0   0   0    0\n";
    s += "                  0.00     0.00     0.00     0.00      0.00\n";
    for (int n = 1; n <= Patterns; ++n) s += Profile_Block(n, a);
    return s;
}

std::string Big_File() {
    std::string s = "Benchmark job: forty X-ray patterns and two phases\n";
    s += "NPATT   " + Tessera::fmt_I(Patterns, 4) + "      ";
    for (int n = 1; n <= Patterns; ++n) s += " 1";
    s += " <- Flags\nW_PAT  ";
    for (int n = 1; n <= Patterns; ++n) s += " 1.000";
    // The first number announces two phases, matching the two Phase calls at the end.
    s += "\n!Nph Dum Ias Nre Cry Opt Aut\n   2   0   0   0   0   0   0\n";
    s += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
    // The 8 and the 1 under Nba and Nex announce what follows for each pattern further down: eight
    // background points and one excluded region. Changing them here means changing those lines
    // too.
    for (int n = 1; n <= Patterns; ++n) s += "   0   7   8   1   0   0   0   0   0   0   0   0   0   0\n";
    s += "!File names of data(patterns) files\n";
    // Plain names without a directory, so they are found only while the working directory is the
    // one Bench_Job fills.
    for (int n = 1; n <= Patterns; ++n) s += "bench_" + std::to_string(n) + ".dat\n";
    s += "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
    for (int n = 1; n <= Patterns; ++n) s += "   0   0   1   0   0   0   1  10   0   0   0\n";
    for (int n = 1; n <= Patterns; ++n)
        s += "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR\n"
             " 1.540500 1.544300  0.50000   40.000  8.0000  0.7000  0.0000   30.00    0.0000  0.0000\n!\n";
    s += "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  5  0.10  1.00  1.00  1.00  1.00\n";
    for (int n = 1; n <= Patterns; ++n) s += "    10.0000   0.020000   150.0000   0.000   0.000\n";
    for (int n = 1; n <= Patterns; ++n) {
        s += "!2Theta/TOF/E(Kev)   Background  for Pattern#" + Tessera::fmt_I(n, 3) + "\n";
        // The points go from 10 with background 300 at k = 0 to 150 with 293 at k = 7, covering
        // the pattern range of 10 to 150 given above.
        for (int k = 0; k < 8; ++k) s += Tessera::format("(2(1X,F14.4),F14.2)", {10.0 + 20.0 * k, 300.0 - k, 0.0}) + "\n";
        s += "       0.00       10.00\n";
    }
    s += "       0    !Number of refined parameters\n";
    for (int n = 1; n <= Patterns; ++n)
        s += "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE\n"
             "  0.00000    0.0  0.00000    0.0  0.00000    0.0 1.540500    0.00   0\n";
    s += Phase(1, "First phase", "P n m a", 5.0);
    s += Phase(2, "Second phase", "P 21 21 21", 6.0);
    return s;
}

struct Bench_Job {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tessera_controlfile_bench";
    // Taken while the members are initialised, before the constructor body changes the directory,
    // so the destructor can go back to it.
    std::filesystem::path old = std::filesystem::current_path();
    std::string text = Big_File();
    Bench_Job() {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        // The temporary stream closes at the end of each statement, so every file is complete
        // before the next is opened.
        for (int n = 1; n <= Patterns; ++n) std::ofstream(dir / ("bench_" + std::to_string(n) + ".dat")) << "0\n";
    }
    ~Bench_Job() {
        // Leaves the directory before deleting it, since some systems refuse to remove the current
        // one.
        std::filesystem::current_path(old);
        std::error_code ec;
        // The form with an error code reports failure without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

Bench_Job& Job() {
    // Lives until the process ends, so the directory and its files stay in place for all
    // benchmarks.
    static Bench_Job job;
    return job;
}

// A state for the job; read: the file read into it once.
std::unique_ptr<refine::Engine_State> Job_State(bool read) {
    refine::Refinement_Dims d;
    d.NPHT = 2; // smaller fixed stores; the read itself is the same
    auto st = refine::Make_Engine_State(d);
    refine::Job_Code(st->Pat) = "bench";
    if (read) {
        // The call to Job() also creates the data files and switches the working directory, which
        // has to happen before the read.
        auto src = refine::Line_Source::From_Text(Job().text, "bench.pcr");
        refine::Read_Control_File(*st, src);
    }
    return st;
}

void BM_Read_Control_File(benchmark::State& state) {
    auto& job = Job();
    // Declared outside the loop so that the line count can still be taken from the last source
    // afterwards.
    refine::Line_Source src;
    auto st = Job_State(false);
    for (auto _ : state) {
        src = refine::Line_Source::From_Text(job.text, "bench.pcr");
        refine::Read_Control_File(*st, src);
        // Read errors are found in this shared status and not in a return value, so it is checked
        // after each pass.
        if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0) {
            state.SkipWithError(TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed().c_str());
            break;
        }
    }
    state.counters["lines"] = static_cast<double>(src.lines().size());
}
BENCHMARK(BM_Read_Control_File)->Unit(benchmark::kMillisecond);

// The part of a read that is not the file: the state rebuilt for the same 40 patterns (release,
// dimensions, allocation at the standard dynamic limits, reset), as the driver does first.
void BM_Rebuild_State(benchmark::State& state) {
    // Starts from a state that has been read, so the first release already has allocated arrays to
    // work on.
    auto st = Job_State(true);
    for (auto _ : state) {
        refine::Deallocate_Refinement_Arrays(*st);
        refine::Read_Dim_File(*st);
        // Set before the allocation, so the arrays are made with the pattern count of the
        // benchmark file in place.
        st->Ctl.Num_Patterns = Patterns;
        refine::Allocate_Refinement_Arrays(*st);
        refine::Reset_Refinement_State(*st);
    }
}
BENCHMARK(BM_Rebuild_State)->Unit(benchmark::kMillisecond);

void BM_Control_File_Text(benchmark::State& state) {
    // Read once outside the loop, so only the conversion from state to text is timed.
    auto st = Job_State(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string t = refine::Control_File_Text(*st);
        bytes = t.size();
        benchmark::DoNotOptimize(t);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Control_File_Text)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main and runs every benchmark registered in the files linked with it, so a program can
// hold only one such line.
BENCHMARK_MAIN();
