// The result files for other programs, each written once per run: the structure CIF, VESTA, Superflip
// and EDMA files of a 500-atom phase together (target 50 ms), and the powder profile CIF of a
// 70,000-point pattern with 20,000 reflections (target 0.2 s), texts and files on disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/intensities/reflection_code.hpp"
#include "refine/output/other_program_files.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

namespace fs = std::filesystem;

struct Run {
    fs::path dir, old;
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    Run(int atoms, int points, int reflections) {
        dir = fs::temp_directory_path() / ("refine_result_files_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        refine::Refinement_Dims d;
        d.MaxPOINT = points;
        d.MaxREFLX = reflections;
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
            A.Atom_Typ(j) = names[j % 4];
            A.N_t(j) = j % 3 == 0 ? 2 : 0;
            for (int c = 1; c <= 3; ++c) A.Atom_Par(j, c) = 0.001f * static_cast<float>((j * (c + 7)) % 997);
            A.Atom_Par(j, 4) = 1.1f;
            A.Atom_Par(j, 5) = 1.0f;
            for (int c = 13; c <= 15; ++c) A.Atom_Par(j, c) = 0.002f;
            A.Site_Mult(j) = 8;
            A.Atom_Code(j, 1) = 1 + j % (2 * atoms);
            A.Atom_Text(j) = j % 50 == 0 ? "# CONN Fe O 0.0 2.5 POLY Fe" : "";
            S.PP.Atom_Scat(j, 1, 1) = 1 + j % 4;
        }
        for (int k = 1; k < S.Dyn.SVALX.extent(1); ++k) {
            S.Dyn.VALX(k) = 0.1f;
            S.Dyn.SVALX(k) = 0.0004f;
        }
        for (int i = 1; i <= 6; ++i) S.PP.Phase_Cell(1, i, 1) = i <= 3 ? 18.0f - 3.0f * (i - 1) : 90.0f;

        auto& P = S.Pat;
        P.THMIN(1) = 5.0f;
        P.STEP(1) = 0.002f;
        P.NPTS(1) = points;
        P.THMAX(1) = 5.0f + 0.002f * static_cast<float>(points - 1);
        P.Lambda1_2(1, 1) = 1.5406f;
        P.Nex(1) = 1;
        P.LowT(1, 1) = 0.0f;
        P.HighT(1, 1) = 5.5f;
        for (int i = 1; i <= points; ++i) {
            S.Dyn.TXV(i, 1) = 5.0f + 0.002f * static_cast<float>(i - 1);
            S.Dyn.Y(i, 1) = 1000.0f + static_cast<float>(i % 1234);
            S.Dyn.VAR(i, 1) = S.Dyn.Y(i, 1);
            S.Dyn.YC(i, 1) = S.Dyn.Y(i, 1) - 3.0f;
            S.Dyn.BK(i, 1) = 800.0f;
        }
        S.PP.Phase_Nref(1, 1) = reflections;
        for (int r = 1; r <= reflections; ++r) {
            S.Dyn.IREFS(r, 1) = refine::Reflection_Code(r % 20, (r / 20) % 20, (r / 400) % 20, 1, 1);
            S.Dyn.REFS(r, 2, 1) = 5.0f + 140.0f * static_cast<float>(r) / static_cast<float>(reflections);
            S.Dyn.REFS(r, 4, 1) = 1.0f + 10.0f / static_cast<float>(r);
            S.Dyn.MLT(r, 1) = 8;
            S.Dyn.FOBS(r, 1) = 123.4f * static_cast<float>(r % 77);
            S.Dyn.FF(r, 1) = 120.0f * static_cast<float>(r % 77);
            S.Dyn.PHASEN(r, 1) = 0.5f;
        }
    }
    ~Run() {
        Tessera::close_unit(61);
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The four structure writers of a 500-atom phase, texts only and on disk.
void BM_Structure_Files_500_Atoms(benchmark::State& state) {
    Run r(500, 40, 20);
    const bool disk = state.range(0) != 0;
    for (auto _ : state) {
        if (disk) {
            refine::Write_Structure_CIF(*r.st, "bench.cif", 1, 1);
            refine::Write_Vesta_File(*r.st, 0, ' ');
            refine::Write_Superflip_Input(*r.st, 1);
            refine::Write_Edma_Input(*r.st, 1);
        } else {
            benchmark::DoNotOptimize(refine::Structure_Cif_Text(*r.st, 1, 1));
            benchmark::DoNotOptimize(refine::Vesta_File_Text(*r.st, 0, ' '));
            benchmark::DoNotOptimize(refine::Superflip_Input_Text(*r.st, 1));
            benchmark::DoNotOptimize(refine::Edma_Input_Text(*r.st, 1));
        }
    }
}
BENCHMARK(BM_Structure_Files_500_Atoms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Profile_CIF_70000_Points(benchmark::State& state) {
    Run r(10, 70000, 20000);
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
