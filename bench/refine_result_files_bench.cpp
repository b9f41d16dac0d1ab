// The result files for other programs on a 500-atom phase in P n m a (target: every writer of them
// together within 50 ms): the Fourier command file, the SHELX file, the viewer file, the atom
// coordinates and the TSL file with its distance run; and the reflection-file lines of 10,000
// reflections (.hkl and .fou); the structure CIF, VESTA, Superflip and EDMA files of the same phase,
// every writer together, and the powder profile CIF of a 70,000-point pattern (target 0.2 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/other_program_files.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch folder that is the current folder while the case runs.
struct Bench_Dir {
    // The process id in the folder name keeps two benchmark processes from sharing files, and old
    // keeps the path that the destructor returns to.
    fs::path dir, old;
    Bench_Dir() {
        dir = fs::temp_directory_path() / ("refine_result_files_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The current folder has to be read before the next line changes it, or the destructor
        // would have nowhere to return to.
        old = fs::current_path();
        fs::current_path(dir);
    }
    ~Bench_Dir() {
        // The profile CIF case can leave unit 61 open after its last write, so it is closed here
        // before its file is deleted.
        Tessera::close_unit(61);
        // The process steps out of the scratch folder before deleting it, so that it is not left
        // with a current folder that no longer exists.
        fs::current_path(old);
        // The error-code form of remove_all reports a failed deletion through ec instead of
        // throwing, which would end the program from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The folder is a base class, so it exists before the engine state is built and is removed after
// the state has been destroyed.
struct Phase_500 : Bench_Dir {
    // Declared before st, so it is destroyed after it: the state holds the message interface taken
    // from this object.
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    explicit Phase_500(int atoms = 500, int reflections = 10000) {
        refine::Refinement_Dims d;
        d.MaxPOINT = 100;
        d.MaxREFLX = reflections;
        d.MaxPARAM = 10;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = atoms;
        st = refine::Make_Engine_State(d);
        // The tables take their sizes from the dimensions in d, so this call has to come before
        // the writes to 1-based table entries below.
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        auto& s = *st;
        refine::Job_Code(s.Pat) = "job";
        s.Ctl.TITLE = "Benchmark phase of 500 atoms";
        s.Ph.Phase_Name(1) = "Big phase";
        s.Ph.Phase_SpG(1) = "P n m a";
        auto& g = s.Ph.Phase_SpaceGroup(1);
        TSML_Symmetry::Set_SpaceGroup("P n m a", g);
        s.Ph.Cen(1) = 2;
        // The operator count comes from the group built two lines up, so the symbol must be set
        // first. The 8 general positions of P n m a are the Site_Mult given to the atoms below.
        s.Ph.Nsym(1) = g.Reduced_Op_Count;
        TSML_Crystal_Metrics::Set_Cell({30.0f, 32.0f, 34.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(1), "A");
        s.Ph.Nat(1) = atoms;
        s.Ph.Occ_Scale(1) = 1.0f;
        s.Ph.Max_dst_Dist(1) = 3.0f;
        s.Ph.Max_dst_Ang(1) = 0.0f;
        s.Pat.Lambda1_2(1, 1) = 1.5406f;
        // The slot order matters: Atom_Scat below stores 1 for FE and 2 for O, and has to agree
        // with Atom_Typ of the same atom.
        s.Pat.Scat_Name(1, 1) = "FE";
        s.Pat.Scat_Name(2, 1) = "O";
        // The fixed seed gives the same coordinates in each run, so timings of different builds
        // compare the same structure.
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> x(0.0f, 1.0f);
        for (int j = 1; j <= atoms; ++j) {
            // Each third atom is iron, 166 of the default 500. Atom 3 becomes Fe3 with type FE,
            // atom 4 becomes O4 with type O.
            s.At.Atom_Label(j) = (j % 3 == 0 ? "Fe" : "O") + std::to_string(j);
            s.At.Atom_Typ(j) = j % 3 == 0 ? "FE" : "O";
            for (int c = 1; c <= 3; ++c) s.At.Atom_Par(j, c) = x(gen);
            s.At.Atom_Par(j, 4) = 0.5f;
            s.At.Atom_Par(j, 5) = 1.0f;
            s.At.Site_Mult(j) = 8;
            s.PP.Atom_Scat(j, 1, 1) = j % 3 == 0 ? 1 : 2;
            s.At.Atom_Text(j) = "# COLOR RED BOND Fe O 0 2.5";
        }
    }
};

// The Fourier command, SHELX, viewer and atom-coordinates files of phase 1.
void Command_Shelx_Viewer_Atom_Files(refine::Engine_State& st) {
    refine::Write_Fourier_Template(st, 1);
    refine::Write_Shelx_Ins(st, 1);
    // The viewer writer is handed an open unit number, so the opening and closing lie with this
    // function; the other three calls are given no unit.
    Tessera::open_unit(131, "job1.prx", Tessera::Unit_Action::Write);
    refine::Write_Viewer_Structure_File(st, 1, 0, 131, 0);
    Tessera::close_unit(131);
    refine::Write_Atom_Coords_File(st, 1, 0);
}

void BM_StructureWritersOn500Atoms(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Pat.Fou(1) = 4;
    st.Ph.Jdi(1) = 1;
    for (auto _ : state) {
        Command_Shelx_Viewer_Atom_Files(st);
    }
}
BENCHMARK(BM_StructureWritersOn500Atoms)->Unit(benchmark::kMillisecond);

void BM_TslDistanceRunOn500Atoms(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    // Jdi is 4 here and 1 in the structure writer case. The combined case below also uses 4,
    // because there one state serves this writer and the others.
    st.Ph.Jdi(1) = 4;
    for (auto _ : state) refine::Write_Tsl_Distances(st, 1);
}
BENCHMARK(BM_TslDistanceRunOn500Atoms)->Unit(benchmark::kMillisecond);

void BM_ReflectionFileLines10000(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Pat.Fou(1) = 4;
    st.Pat.Hkl(1) = 1;
    // The loop fills exactly the reflection capacity that Phase_500 reserves by default. A larger
    // count here needs the same count passed to the constructor.
    for (int k = 1; k <= 10000; ++k) {
        st.Dyn.FF(k, 1) = float(k);
        st.Dyn.ASFA(k, 1) = 3.0f;
        st.Dyn.BSFA(k, 1) = 4.0f;
        st.Dyn.REFS(k, 3, 1) = 1.0f;
        st.Dyn.CORR(k, 1) = 1.0f;
    }
    refine::Reflection_File_Values v;
    for (auto _ : state) {
        // Both files are opened and closed inside the timed loop, so the figure includes that cost
        // as well as the line formatting. The headers go out before the first reflection line.
        Tessera::open_unit(refine::Run_Unit::Fourier, "job.fou", Tessera::Unit_Action::Write);
        Tessera::open_unit(refine::Run_Unit::Hkl_Out, "job.hkl", Tessera::Unit_Action::Write);
        refine::Write_Reflection_File_Headers(st, 1, 1);
        for (int k = 1; k <= 10000; ++k) {
            v.k = k;
            // The three indices are the base-20 digits of k, with l left unbounded, so no triple
            // repeats: k = 4567 gives h = 7, kk = 8, l = 11, and 11 * 400 + 8 * 20 + 7 = 4567.
            v.h = k % 20, v.kk = (k / 20) % 20, v.l = k / 400;
            v.mult = 8;
            // Positions rise evenly from 10.01 at k = 1 to 110 at k = 10000.
            v.pos = 10.0f + 0.01f * float(k);
            v.hw = 0.1f;
            v.d = 2.0f;
            v.iobs = 100.0f + float(k);
            v.icalc = 99.0f + float(k);
            v.sigma = 3.0f;
            v.fobs = 10.0f, v.fcalc = 9.9f;
            refine::Write_Reflection_File_Lines(st, 1, 1, v);
        }
        Tessera::close_unit(refine::Run_Unit::Fourier);
        Tessera::close_unit(refine::Run_Unit::Hkl_Out);
    }
}
BENCHMARK(BM_ReflectionFileLines10000)->Unit(benchmark::kMillisecond);

// Every writer of the result files for other programs on the 500-atom phase, once each.
void BM_AllStructureWritersOn500Atoms(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Pat.Fou(1) = 4;
    st.Ph.Jdi(1) = 4;
    for (auto _ : state) {
        Command_Shelx_Viewer_Atom_Files(st);
        refine::Write_Tsl_Distances(st, 1);
        refine::Write_Structure_CIF(st, "job.cif", 1, 1);
        refine::Write_Vesta_File(st, 0, ' ');
        refine::Write_Superflip_Input(st, 1);
        refine::Write_Edma_Input(st, 1);
    }
}
BENCHMARK(BM_AllStructureWritersOn500Atoms)->Unit(benchmark::kMillisecond);

// A second set of tables that also holds a measured profile and a reflection list. As in
// Phase_500, cap stands before st so that it outlives the state.
struct Profile_Run : Bench_Dir {
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    Profile_Run(int atoms, int points, int reflections) {
        refine::Refinement_Dims d;
        d.MaxPOINT = points;
        d.MaxREFLX = reflections;
        // The codes given to the atoms below stay inside this limit: 500 atoms give 1020 places
        // and codes 2 to 501.
        d.MaxPARAM = 2 * atoms + 20;
        d.MaxOVERL = 64;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = atoms;
        st = refine::Make_Engine_State(d);
        auto& S = *st;
        S.Ctl.Num_Patterns = 1;
        S.Ctl.NPHASE = 1;
        refine::Allocate_Refinement_Arrays(S);
        S.Msg = cap.iface();
        refine::Job_Code(S.Pat) = "bench";
        S.Pat.Dat_File(1) = "bench_data";
        S.Ctl.TITLE = "COMM result files";
        S.Ph.Phase_Name(1) = "Bench phase";
        TSML_Symmetry::Set_SpaceGroup("P n m a", S.Ph.Phase_SpaceGroup(1));
        TSML_Crystal_Metrics::Set_Cell({18.0f, 15.0f, 12.0f}, {90, 90, 90}, S.Ph.Phase_Metrics(1), "A");
        S.Ph.Nat(1) = atoms;
        S.Ph.Cen(1) = 2;
        S.Ph.Nsym(1) = 4;
        S.Ph.Occ_Scale(1) = 1.0f;
        S.Ph.Atom_Mode(1) = 1;
        const char* names[4] = {"PB", "S", "O", "FE"};
        for (int m = 1; m <= 4; ++m) S.Pat.Scat_Name(m, 1) = names[m - 1];
        for (int j = 1; j <= atoms; ++j) {
            auto& A = S.At;
            A.Atom_Label(j) = "A" + std::to_string(j);
            // The type and the Atom_Scat entry below are both chosen by j % 4, so they name the
            // same species: atom 5 gets "S" and slot 2, which holds "S".
            A.Atom_Typ(j) = names[j % 4];
            A.N_t(j) = j % 3 == 0 ? 2 : 0;
            // The coordinates come from a remainder, not a random generator, and stay below 0.997.
            // Atom 500 with c = 1 gives 4000 % 997 = 12, so 0.012.
            for (int c = 1; c <= 3; ++c) A.Atom_Par(j, c) = 0.001f * static_cast<float>((j * (c + 7)) % 997);
            A.Atom_Par(j, 4) = 1.1f;
            A.Atom_Par(j, 5) = 1.0f;
            for (int c = 13; c <= 15; ++c) A.Atom_Par(j, c) = 0.002f;
            A.Site_Mult(j) = 8;
            A.Atom_Code(j, 1) = 1 + j % (2 * atoms);
            // One atom in fifty carries a text: ten atoms of the 500-atom case, none of the
            // 10-atom case.
            A.Atom_Text(j) = j % 50 == 0 ? "# CONN Fe O 0.0 2.5 POLY Fe" : "";
            S.PP.Atom_Scat(j, 1, 1) = 1 + j % 4;
        }
        // One bound, taken from SVALX, serves both tables, so VALX has to be at least as long.
        for (int k = 1; k < S.Dyn.SVALX.extent(1); ++k) {
            S.Dyn.VALX(k) = 0.1f;
            S.Dyn.SVALX(k) = 0.0004f;
        }
        // Gives 18, 15 and 12 for the edges and 90 for the angles, repeating the Set_Cell values
        // above; change both together.
        for (int i = 1; i <= 6; ++i) S.PP.Phase_Cell(1, i, 1) = i <= 3 ? 18.0f - 3.0f * (i - 1) : 90.0f;

        auto& P = S.Pat;
        P.THMIN(1) = 5.0f;
        P.STEP(1) = 0.002f;
        P.NPTS(1) = points;
        // The last abscissa follows from the point count: 70,000 points end at 144.998, 40 points
        // at 5.078. The TXV values below use the same start and step.
        P.THMAX(1) = 5.0f + 0.002f * static_cast<float>(points - 1);
        P.Lambda1_2(1, 1) = 1.5406f;
        P.Nex(1) = 1;
        P.LowT(1, 1) = 0.0f;
        // The range ends above the scan start of 5.0, so with a step of 0.002 the first 250 points
        // lie below its upper end; a 40-point pattern lies wholly inside it.
        P.HighT(1, 1) = 5.5f;
        for (int i = 1; i <= points; ++i) {
            S.Dyn.TXV(i, 1) = 5.0f + 0.002f * static_cast<float>(i - 1);
            // Observed values run from 1000 to 2233 and repeat after 1234 points. The calculated
            // ones stay 3 below them and the background of 800 lies under both.
            S.Dyn.Y(i, 1) = 1000.0f + static_cast<float>(i % 1234);
            S.Dyn.VAR(i, 1) = S.Dyn.Y(i, 1);
            S.Dyn.YC(i, 1) = S.Dyn.Y(i, 1) - 3.0f;
            S.Dyn.BK(i, 1) = 800.0f;
        }
        S.PP.Phase_Nref(1, 1) = reflections;
        for (int r = 1; r <= reflections; ++r) {
            // All three indices wrap at 20, so the code repeats after 8000 reflections: r = 1 and
            // r = 8001 both give (1, 0, 0).
            S.Dyn.IREFS(r, 1) = refine::Reflection_Code(r % 20, (r / 20) % 20, (r / 400) % 20, 1, 1);
            S.Dyn.REFS(r, 2, 1) = 5.0f + 140.0f * static_cast<float>(r) / static_cast<float>(reflections);
            S.Dyn.REFS(r, 4, 1) = 1.0f + 10.0f / static_cast<float>(r);
            S.Dyn.MLT(r, 1) = 8;
            // The factor r % 77 makes FOBS and FF zero at each 77th reflection, so the list holds
            // zero amplitudes too.
            S.Dyn.FOBS(r, 1) = 123.4f * static_cast<float>(r % 77);
            S.Dyn.FF(r, 1) = 120.0f * static_cast<float>(r % 77);
            S.Dyn.PHASEN(r, 1) = 0.5f;
        }
    }
};

// The four structure writers of a 500-atom phase, texts only and on disk.
void BM_Structure_Files_500_Atoms(benchmark::State& state) {
    // Points and reflections are kept few, so the time is mostly that of the 500 atoms.
    Profile_Run r(500, 40, 20);
    const bool disk = state.range(0) != 0;
    for (auto _ : state) {
        if (disk) {
            refine::Write_Structure_CIF(*r.st, "bench.cif", 1, 1);
            refine::Write_Vesta_File(*r.st, 0, ' ');
            refine::Write_Superflip_Input(*r.st, 1);
            refine::Write_Edma_Input(*r.st, 1);
        } else {
            // Nothing else uses the returned text, so DoNotOptimize keeps its construction from
            // being dropped. Argument 0 selects this branch and 1 the files on disk.
            benchmark::DoNotOptimize(refine::Structure_Cif_Text(*r.st, 1, 1));
            benchmark::DoNotOptimize(refine::Vesta_File_Text(*r.st, 0, ' '));
            benchmark::DoNotOptimize(refine::Superflip_Input_Text(*r.st, 1));
            benchmark::DoNotOptimize(refine::Edma_Input_Text(*r.st, 1));
        }
    }
}
BENCHMARK(BM_Structure_Files_500_Atoms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Profile_CIF_70000_Points(benchmark::State& state) {
    // The reverse of the structure case: few atoms, and a long pattern with 20,000 reflections.
    Profile_Run r(10, 70000, 20000);
    const bool disk = state.range(0) != 0;
    for (auto _ : state) {
        if (disk) {
            Tessera::close_unit(61); // a new file each time, not an appended block
            refine::Write_Profile_CIF(*r.st, 1, "bench_data_prof.cif");
        } else {
            benchmark::DoNotOptimize(refine::Profile_Cif_Text(*r.st, 1));
        }
    }
}
BENCHMARK(BM_Profile_CIF_70000_Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
