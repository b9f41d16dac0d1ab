// Benchmarks of the whole set-up: a refinement of ten phases on three X-ray patterns, read from its
// control file and data files, then set up with every stage and report (target: at most 0.2 s); and
// the closing checks alone over full tables at the standard limits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/data/data_file.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/setup_run.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

namespace fs = std::filesystem;

// The control file text below also spells these counts out as 3, 10 and "1 1 1", so changing a
// constant means changing those lines too.
constexpr int Patterns = 3;
constexpr int Phases = 10;
// Used for both the data files and the range lines of the control file. They give 110 / 0.05 + 1 =
// 2201 points in a pattern.
constexpr double Thmin = 10.0, Step = 0.05, Thmax = 120.0;

// The two atoms are ready-made text, type and coordinates already spaced into columns, which
// Phase_Block pastes unchanged into the atom lines.
struct Phase_Model {
    const char* name;
    const char* symbol;
    double a, b, c, alpha, beta, gamma;
    const char* atom1;
    const char* atom2;
};

// Small cells of every crystal system; atoms at special or general positions.
constexpr Phase_Model Models[Phases] = {
    {"NaCl", "F m -3 m", 5.64, 5.64, 5.64, 90, 90, 90, "NA      0.00000  0.00000  0.00000", "CL      0.50000  0.50000  0.50000"},
    {"CsCl", "P m -3 m", 4.12, 4.12, 4.12, 90, 90, 90, "CS      0.00000  0.00000  0.00000", "CL      0.50000  0.50000  0.50000"},
    {"Fe", "I m -3 m", 2.87, 2.87, 2.87, 90, 90, 90, "FE      0.00000  0.00000  0.00000", "FE      0.25000  0.25000  0.25000"},
    {"Mg", "P 63/m m c", 3.21, 3.21, 5.21, 90, 90, 120, "MG      0.33333  0.66667  0.25000", "MG      0.00000  0.00000  0.00000"},
    {"TiO2", "P 42/m n m", 4.59, 4.59, 2.96, 90, 90, 90, "TI      0.00000  0.00000  0.00000", "O       0.30500  0.30500  0.00000"},
    {"Bi", "R -3 m", 4.55, 4.55, 11.86, 90, 90, 120, "BI      0.00000  0.00000  0.23400", "BI      0.00000  0.00000  0.50000"},
    {"In", "I 4/m m m", 3.25, 3.25, 4.95, 90, 90, 90, "IN      0.00000  0.00000  0.00000", "IN      0.00000  0.50000  0.25000"},
    {"MgSiO3", "P n m a", 5.02, 6.92, 4.78, 90, 90, 90, "MG      0.51000  0.25000  0.56000", "SI      0.00000  0.00000  0.50000"},
    {"Si", "F d -3 m", 5.43, 5.43, 5.43, 90, 90, 90, "SI      0.12500  0.12500  0.12500", "SI      0.00000  0.00000  0.00000"},
    {"ZrO2", "P 21/c", 5.15, 5.21, 5.31, 90, 99.2, 90, "ZR      0.27540  0.04040  0.20890", "O       0.07030  0.33160  0.34550"},
};

std::string F(double v, int w, int d) { return Tessera::fmt_F(v, w, d); }

// Builds the lines of phase p in pattern k, both counted from 1. Each comment line starting with
// "!" heads the values after it, and the value lines come with their code lines in a fixed order.
std::string Profile_Block(int k, int p) {
    const Phase_Model& m = Models[p - 1];
    // Numbers are dealt out in three runs: 1 to 3 for the zero points, 4 to 33 for the scales, 34
    // to 43 for the cells. Phase 4 in pattern 2 has scale 3 + 9 + 2 = 14 and cell 3 + 30 + 4 = 37.
    // The cell number does not depend on k, so the three patterns share it.
    const int scale = 3 + (p - 1) * Patterns + k, cell = 3 + Phases * Patterns + p;
    std::string s = "!-------> Profile Parameters for Pattern # " + Tessera::fmt_I(k, 2) + "\n";
    s += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
    s += " 1.00000E-03   0.50000   0.00000   0.00000   0.00000   0.00000       0\n";
    // A code is ten times the parameter number plus one, so scale 14 is written as 141.0. The
    // zeros after it leave the other items of the line without a number.
    s += F(10.0 * scale + 1.0, 12, 5) + "    0.000     0.000     0.000     0.000     0.000\n";
    s += "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
    s += "   0.020000  -0.020000   0.050000   0.000000   0.000000   0.000000   0.000000    0\n";
    s += "      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n";
    s += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    s += F(m.a, 11, 6) + F(m.b, 11, 6) + F(m.c, 11, 6) + F(m.alpha, 11, 6) + F(m.beta, 11, 6) + F(m.gamma, 11, 6) + "\n";
    // Of the six cell values the first alone carries a number; the others have code zero.
    s += F(10.0 * cell + 1.0, 11, 5) + "    0.00000    0.00000    0.00000    0.00000    0.00000\n";
    s += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n";
    s += "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n";
    s += "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n";
    return s;
}

// Puts together one phase: title, flags, a pair of lines per pattern, the symbol, the atoms, then
// a profile block per pattern. The loops over patterns must follow the three patterns announced at
// the head of the control file.
std::string Phase_Block(int p) {
    const Phase_Model& m = Models[p - 1];
    std::string s = "!-------------------------------------------------------------------------------\n";
    s += "!  Data for PHASE number: " + Tessera::fmt_I(p, 3) + "\n";
    s += "!-------------------------------------------------------------------------------\n";
    s += std::string(m.name) + "\n!\n!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n";
    // The leading 2 is the atom count and has to match the two atoms written in the loop below.
    s += "   2   0   0   0   0   0   0          0.0000   0   0\n";
    s += "!Contributions (0/1) of this phase to the  3 patterns\n 1 1 1\n";
    for (int k = 1; k <= Patterns; ++k) {
        s += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern# " + Tessera::fmt_I(k, 2) + "\n   0   7    0      0      0\n";
        s += "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc\n  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
    }
    // Padding the symbol to 25 characters keeps the remark after it clear of the symbol, whatever
    // its length.
    s += Tessera::fmt_A(m.symbol, 25) + "<--Space group symbol\n";
    s += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    for (const char* atom : {m.atom1, m.atom2}) {
        // The test compares pointers, not text. Equal string literals may share one address and
        // would then both be labelled A1, so the two atoms of a model need different texts, as
        // both FE atoms have through their coordinates.
        s += std::string("A") + (atom == m.atom1 ? "1" : "2") + "     " + atom + "  0.50000   1.00000   0   0   0    0\n";
        // All codes are zero, so the atoms add nothing to the count of refined parameters.
        s += "                  0.00     0.00     0.00     0.00      0.00\n";
    }
    for (int k = 1; k <= Patterns; ++k) s += Profile_Block(k, p);
    return s;
}

// Builds the complete control file in memory: general flags, data file names, wavelengths, cycles
// and ranges, then the refined count, the global items of each pattern and the phase blocks.
std::string Control_File() {
    std::string s = "Set-up benchmark: ten phases on three Cu X-ray patterns\n";
    s += "NPATT     3       1 1 1 <- Flags for patterns (1:refined, 0: excluded)\nW_PAT   1.000 1.000 1.000\n";
    s += "!Nph Dum Ias Nre Cry Opt Aut\n  10   0   0   0   0   1   0\n";
    s += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
    for (int k = 1; k <= Patterns; ++k) s += "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n";
    s += "!\n!File names of data(patterns) files\n";
    // The names carry no extension; Write_Data makes the files bench_1.dat to bench_3.dat, so the
    // two must keep the same stem.
    for (int k = 1; k <= Patterns; ++k) s += "bench_" + std::to_string(k) + "\n";
    s += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
    for (int k = 1; k <= Patterns; ++k) s += "   0   0   1   0   4   0   1  10   0   0   0\n";
    for (int k = 1; k <= Patterns; ++k)
        s += "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR\n"
             " 1.540560 1.544390  0.50000   60.000  8.0000  0.8000  0.0000    0.00    0.0000  0.0000\n!\n";
    s += "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  5  0.10  1.00  1.00  1.00  1.00\n";
    for (int k = 1; k <= Patterns; ++k) s += F(Thmin, 11, 4) + F(Step, 11, 6) + F(Thmax, 11, 4) + "   0.000   0.000\n";
    // The count is 3 zero points + 30 scales + 10 cells = 43. It must equal the highest number
    // dealt out in Profile_Block and in the pattern lines below.
    s += "!\n" + Tessera::fmt_I(3 + Phases * Patterns + Phases, 8) + "    !Number of refined parameters\n!\n";
    for (int k = 1; k <= Patterns; ++k) {
        s += "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE\n";
        // The zero points take numbers 1 to 3, written as 11.0, 21.0 and 31.0.
        s += "  0.00000" + F(10.0 * k + 1.0, 7, 1) + "  0.00000    0.0  0.00000    0.0 1.540560    0.00   0\n";
        s += "!   Background coefficients/codes  for Pattern# " + std::to_string(k) + "\n";
        s += "     100.000       0.000       0.000       0.000       0.000       0.000\n";
        s += "        0.00        0.00        0.00        0.00        0.00        0.00\n";
    }
    for (int p = 1; p <= Phases; ++p) s += Phase_Block(p);
    s += "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n      10.000     120.000       1\n";
    return s;
}

// X, Y, sigma points: a sloping background with a gentle ripple.
void Write_Data(const fs::path& dir) {
    for (int k = 1; k <= Patterns; ++k) {
        std::ofstream f(dir / ("bench_" + std::to_string(k) + ".dat"));
        // Six header lines stand before the first point.
        f << "XYDATA\nSet-up benchmark pattern\nGenerated points\n2theta, counts, sigma\n!\n!\n";
        // Adding 0.05 over and over gathers rounding error; the half-step margin keeps the point
        // at 120 without letting in one more.
        for (double x = Thmin; x <= Thmax + 0.5 * Step; x += Step) {
            // The value cannot fall below 80, so the square root used as sigma is real and
            // positive. At x = 10 in pattern 1 it is about 100 + 2.8 + 40 = 142.8.
            const double y = 100.0 + 20.0 * std::sin(x * 0.3 * k) + 400.0 / x;
            f << Tessera::fmt_F(x, 10, 3) << Tessera::fmt_F(y, 11, 1) << Tessera::fmt_F(std::sqrt(y), 13, 6) << "\n";
        }
    }
}

// The limits leave room for the model: 2201 points against 20,000, 43 parameters against 500 and
// 20 atoms against 40.
refine::Refinement_Dims Bench_Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 20000;
    d.MaxREFLX = 8000;
    d.MaxPARAM = 500;
    d.NPATT = Patterns;
    d.NPHT = Phases;
    d.NATS = 40;
    return d;
}

struct Bench_Dir {
    // Initialised before the constructor body runs, so it holds the folder in use before the
    // change below.
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / "tessera_setup_run_bench";
    Bench_Dir() {
        // The folder name is the same in each run, so remains of an interrupted one are cleared
        // before the data files are written.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~Bench_Dir() {
        // The listing, the summary and the data file are closed before their folder is deleted.
        for (int u : {refine::Run_Unit::Listing, refine::Run_Unit::Summary}) Tessera::close_unit(u);
        refine::Close_Data_File();
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Times Setup_Run alone. Making the state, reading the control file, opening the reports, counting
// and freeing all happen while the clock is stopped.
void BM_Setup_Run_Ten_Phases_Three_Patterns(benchmark::State& state) {
    Bench_Dir bd;
    Write_Data(bd.dir);
    const std::string pcr = Control_File();
    const refine::Refinement_Dims dims = Bench_Dims();
    for (auto _ : state) {
        state.PauseTiming();
        // The set-up changes the state it is given, so each pass starts from a new one read afresh
        // from the same text.
        auto st = refine::Make_Engine_State(dims);
        refine::Job_Code(st->Pat) = "bench";
        refine::Line_Source src = refine::Line_Source::From_Text(pcr, "bench.pcr");
        refine::Read_Control_File(*st, src);
        // Closes the reports that the previous pass left open, so that opening them below starts
        // new files.
        for (int u : {refine::Run_Unit::Listing, refine::Run_Unit::Summary}) Tessera::close_unit(u);
        Tessera::open_unit(refine::Run_Unit::Listing, (bd.dir / "bench.out").string(), Tessera::Unit_Action::Write);
        Tessera::open_unit(refine::Run_Unit::Summary, (bd.dir / "bench.sum").string(), Tessera::Unit_Action::Write);
        refine::Run_Files files;
        state.ResumeTiming();
        try {
            refine::Setup_Run(*st, files);
        } catch (const refine::Fatal_Stop& e) {
            // SkipWithError marks the case as failed but does not leave the loop body; the break
            // does that, so no counters are taken from a half-made state.
            state.SkipWithError(e.what());
            break;
        }
        benchmark::DoNotOptimize(st->Pat.Calc_Mode(1));
        state.PauseTiming();
        // What the set-up made, to show that every phase was prepared in every pattern.
        long long reflections = 0;
        // The counters are assigned, not added up, so they show the last pass. A phase skipped in
        // some pattern would lower the reflection total.
        for (int k = 1; k <= Patterns; ++k)
            for (int p = 1; p <= Phases; ++p) reflections += st->PP.Phase_Nref(p, k);
        state.counters["reflections"] = double(reflections);
        state.counters["points"] = double(st->Pat.NPTS(1) + st->Pat.NPTS(2) + st->Pat.NPTS(3));
        state.counters["mode_1"] = st->Pat.Calc_Mode(1);
        // The data file is closed for the next pass, and the state is freed before the clock
        // restarts so that its destruction is not timed.
        refine::Close_Data_File();
        st.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Setup_Run_Ten_Phases_Three_Patterns)->Unit(benchmark::kMillisecond);

// The closing checks at the standard limits: 80 patterns, 16 phases and every atom of the table, each
// item of every family holding a number, 2,000 refined parameters.
void BM_Final_Setup_Checks_Full_Tables(benchmark::State& state) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 2000;
    d.MaxREFLX = 100;
    d.MaxPARAM = 2000;
    auto st = refine::Make_Engine_State(d);
    auto& s = *st;
    s.Ctl.Num_Patterns = d.NPATT;
    s.Ctl.NPHASE = d.NPHT;
    refine::Allocate_Refinement_Arrays(s);
    const int per_phase = d.NATS / d.NPHT;
    int n = 0;
    // Deals out 1 to MaxPARAM and then starts again at 1: call 2000 returns 2000 and call 2001
    // returns 1. Codes therefore stay within the limit set in MAXS, and several items share a
    // number.
    auto next = [&] { return n++ % d.MaxPARAM + 1; }; // every number held, most of them twice
    for (int k = 1; k <= d.NPATT; ++k) {
        s.Pat.NPTS(k) = 1000;
        // Every point in use gets a variance of one, so none is left at zero.
        for (int i = 1; i <= 1000; ++i) s.Dyn.VAR(i, k) = 1.0f;
        for (int slot = 1; slot <= 4; ++slot) s.Pat.Glb_Code(slot, k) = next();
        for (int p = 1; p <= d.NPHT; ++p)
            for (int slot = 1; slot <= 8; ++slot) s.PP.Prof_Code(p, slot, k) = next();
    }
    for (int p = 1; p <= d.NPHT; ++p) {
        s.Ph.Nat(p) = per_phase;
        // Atoms of a phase are contiguous in the common table: with 51 atoms per phase, phase 2
        // holds 52 to 102.
        for (int a = (p - 1) * per_phase + 1; a <= p * per_phase; ++a)
            for (int slot = 1; slot <= 5; ++slot) s.At.Atom_Code(a, slot) = next();
    }
    s.Ctl.MAXS = d.MaxPARAM;
    // The listing goes to the null device, so report text is still formatted but the disk does not
    // enter the time.
    Tessera::open_unit(refine::Run_Unit::Listing, "/dev/null", Tessera::Unit_Action::Write);
    refine::Run_Files files;
    refine::Setup_Context cx{files};
    // Unlike the case above, the same state is used in all passes, so later passes check tables
    // that the first has already been through.
    for (auto _ : state) {
        try {
            refine::Final_Setup_Checks(s, cx);
        } catch (const refine::Fatal_Stop& e) {
            state.SkipWithError(e.what());
            break;
        }
        benchmark::DoNotOptimize(s.Ph.Phase_Npar(1));
    }
    Tessera::close_unit(refine::Run_Unit::Listing);
}
BENCHMARK(BM_Final_Setup_Checks_Full_Tables)->Unit(benchmark::kMillisecond);

} // namespace
