// The result files for other programs on a 500-atom phase in P n m a (target: every writer of them
// together within 50 ms): the Fourier command file, the SHELX file, the viewer file, the atom
// coordinates and the TSL file with its distance run; and the reflection-file lines of 10,000
// reflections (.hkl and .fou). Further writers add their cases below.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/run/run_files.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

namespace fs = std::filesystem;

struct Phase_500 {
    fs::path dir, old;
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    explicit Phase_500(int atoms = 500, int reflections = 10000) {
        dir = fs::temp_directory_path() / ("refine_result_files_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        refine::Refinement_Dims d;
        d.MaxPOINT = 100;
        d.MaxREFLX = reflections;
        d.MaxPARAM = 10;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = atoms;
        st = refine::Make_Engine_State(d);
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
        s.Ph.Nsym(1) = g.Reduced_Op_Count;
        TSML_Crystal_Metrics::Set_Cell({30.0f, 32.0f, 34.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(1), "A");
        s.Ph.Nat(1) = atoms;
        s.Ph.Occ_Scale(1) = 1.0f;
        s.Ph.Max_dst_Dist(1) = 3.0f;
        s.Ph.Max_dst_Ang(1) = 0.0f;
        s.Pat.Lambda1_2(1, 1) = 1.5406f;
        s.Pat.Scat_Name(1, 1) = "FE";
        s.Pat.Scat_Name(2, 1) = "O";
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> x(0.0f, 1.0f);
        for (int j = 1; j <= atoms; ++j) {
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
    ~Phase_500() {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_StructureWritersOn500Atoms(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Pat.Fou(1) = 4;
    st.Ph.Jdi(1) = 1;
    for (auto _ : state) {
        refine::Write_Fourier_Template(st, 1);
        refine::Write_Shelx_Ins(st, 1);
        Tessera::open_unit(131, "job1.prx", Tessera::Unit_Action::Write);
        refine::Write_Viewer_Structure_File(st, 1, 0, 131, 0);
        Tessera::close_unit(131);
        refine::Write_Atom_Coords_File(st, 1, 0);
    }
}
BENCHMARK(BM_StructureWritersOn500Atoms)->Unit(benchmark::kMillisecond);

void BM_TslDistanceRunOn500Atoms(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Ph.Jdi(1) = 4;
    for (auto _ : state) refine::Write_Tsl_Distances(st, 1);
}
BENCHMARK(BM_TslDistanceRunOn500Atoms)->Unit(benchmark::kMillisecond);

void BM_ReflectionFileLines10000(benchmark::State& state) {
    Phase_500 r;
    auto& st = *r.st;
    st.Pat.Fou(1) = 4;
    st.Pat.Hkl(1) = 1;
    for (int k = 1; k <= 10000; ++k) {
        st.Dyn.FF(k, 1) = float(k);
        st.Dyn.ASFA(k, 1) = 3.0f;
        st.Dyn.BSFA(k, 1) = 4.0f;
        st.Dyn.REFS(k, 3, 1) = 1.0f;
        st.Dyn.CORR(k, 1) = 1.0f;
    }
    refine::Reflection_File_Values v;
    for (auto _ : state) {
        Tessera::open_unit(refine::Run_Unit::Fourier, "job.fou", Tessera::Unit_Action::Write);
        Tessera::open_unit(refine::Run_Unit::Hkl_Out, "job.hkl", Tessera::Unit_Action::Write);
        refine::Write_Reflection_File_Headers(st, 1, 1);
        for (int k = 1; k <= 10000; ++k) {
            v.k = k;
            v.h = k % 20, v.kk = (k / 20) % 20, v.l = k / 400;
            v.mult = 8;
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

} // namespace
