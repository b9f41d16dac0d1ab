// Benchmarks of the set-up: the symbolic names of 2,000 refined parameters over full tables (16 phases
// in 80 patterns, 830 atoms), with a dimensions file whose parameter limit holds them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "refine/controlfile/param_names.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/dim_file.hpp"

namespace {

using refine::Engine_State;

// The limits of a corvalin.dim written to a scratch folder: small data arrays, room for the parameters.
refine::Refinement_Dims Bench_Dims(int max_param) {
    const auto dir = std::filesystem::temp_directory_path() / "refine_setup_bench";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "corvalin.dim") << "MaxPOINT= 2000 !\nMaxREFLX= 2000 !\nMaxPARAM= " << max_param
                                        << " !\nMaxOVERL= 64 !\n";
    refine::Refinement_Dims d;
    refine::Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", refine::Dim_File_Places{dir, std::string()});
    std::filesystem::remove_all(dir);
    return d;
}

// 2,000 numbers: x, y, z and B of 180 atoms, the scales of 14 phases and two global slots in each of
// the 80 patterns; the cells of every pattern share the numbers of the first atoms (constraints), so
// the builder meets numbers already named.
constexpr int Refined = 2000;

std::unique_ptr<Engine_State> Full_Tables() {
    auto st = refine::Make_Engine_State(Bench_Dims(Refined));
    auto& S = *st;
    const auto& d = S.Dims;
    S.Ctl.Num_Patterns = d.NPATT;
    S.Ctl.NPHASE = d.NPHT;
    S.Ctl.MAXS = Refined;
    S.Ctl.Codes_Split = true;
    refine::Allocate_Refinement_Arrays(S);
    int atoms = 0;
    for (int p = 1; p <= d.NPHT; ++p) {
        S.Ph.Nat(p) = p < d.NPHT ? d.NATS / d.NPHT : d.NATS - atoms;
        atoms += S.Ph.Nat(p);
    }
    for (int a = 1; a <= d.NATS; ++a) S.At.Atom_Label(a) = "A" + std::to_string(a);
    int n = 0;
    for (int a = 1; a <= 180; ++a)
        for (int c = 1; c <= 4; ++c) S.At.Atom_Code(a, c) = ++n;
    for (int t = 1; t <= d.NPATT; ++t) {
        for (int p = 1; p <= 14; ++p) S.PP.Prof_Code(p, 1, t) = ++n;
        for (int p = 1; p <= d.NPHT; ++p)
            for (int s = 6; s <= 8; ++s) S.PP.Prof_Code(p, s, t) = s - 5;
        S.Pat.Glb_Code(1, t) = ++n;
        S.Pat.Glb_Code(14, t) = ++n;
    }
    return st;
}

void BM_Build_Param_Names(benchmark::State& state) {
    auto st = Full_Tables();
    for (auto _ : state) {
        refine::Build_Param_Names(*st, Refined);
        benchmark::ClobberMemory();
    }
    state.counters["params"] = Refined;
}
BENCHMARK(BM_Build_Param_Names)->Unit(benchmark::kMillisecond);

} // namespace
