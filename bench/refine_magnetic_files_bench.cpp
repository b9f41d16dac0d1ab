// The magnetic result files and the modulated supercell kernel: the P 1 magnetic CIF of a cubic F
// phase in its 8 x 8 x 8 supercell (10 atoms x 24 operators x 2 partners x 2048 translations, about 10^6
// candidate sites; duplicates by the bucket grid), the duplicate search alone on 10^6 sites, and the
// supercell kernel (3 x 1 x 2 cells, one wave per atom) against the crystal kernel on the same atoms and
// operators, per term (atom x operator x cell).
//
// Targets: the P1 CIF of 10^6 candidate sites within 5 s; the supercell kernel at most 2x the crystal
// kernel per term once the multipliers are cached.
// Figures (RelWithDebInfo, g++ 12, shared machine, CPU time): P1 CIF of 983040 candidate sites 1.5-2.2 s
// (1.48 M lines); the duplicate search alone on 10^6 sites 0.22-0.30 s; supercell kernel 36.7-42 ns per
// term against the crystal kernel's 21.8-22.3 ns (1.7-1.9x). No peer program writes this file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "refine/final/p1_magnetic_cif.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"

namespace {

refine::Refinement_Dims dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 100;
    d.MaxREFLX = 16;
    d.MaxPARAM = 50;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 24;
    d.MPAR = 120;
    d.NPHT = 1;
    d.NGL = 20;
    d.NCONST = 4;
    return d;
}

std::unique_ptr<refine::Engine_State> cubic_phase() {
    auto st = refine::Make_Engine_State(dims());
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& ph = st->Ph;
    TSML_Symmetry::Set_SpaceGroup("-F 4 2 3", ph.Phase_SpaceGroup(1), "HAL");
    ph.Phase_SpG(1) = "F m -3 m";
    ph.Jbt(1) = 1;
    ph.Nsym(1) = 24;
    ph.Cen(1) = 2;
    ph.Nat(1) = 10;
    ph.Nvk(1) = 1;
    ph.Prop_Vec(1, 1, 1) = 0.125f;
    ph.Prop_Vec(1, 1, 2) = 0.125f;
    ph.Prop_Vec(1, 1, 3) = 0.125f;
    TSML_Crystal_Metrics::Set_Cell({8.0f, 8.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, ph.Phase_Metrics(1));
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 1; i <= 10; ++i) {
        st->At.Atom_Label(i) = "Fe" + std::to_string(i);
        st->At.Atom_Typ(i) = "MFE3";
        for (int k = 1; k <= 3; ++k) st->At.Atom_Par(i, k) = i <= 2 ? 0.0f : u(gen); // two atoms at the origin
        st->At.Atom_Par(i, 6) = 2.0f;
        st->At.Atom_Par(i, 8) = 1.0f;
    }
    return st;
}

void BM_P1_Mcif_Lines(benchmark::State& state) {
    auto st = cubic_phase();
    const TSML_Host_System::Local_Date_Time when{};
    std::size_t n = 0;
    for (auto _ : state) {
        auto L = refine::P1_Mcif_Lines(*st, 1, 0, when);
        n = L ? L->size() : 0;
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = double(n);
    state.counters["candidates"] = 10.0 * 24 * 2 * 2048;
}
BENCHMARK(BM_P1_Mcif_Lines)->Unit(benchmark::kMillisecond);

void BM_P1_Unique_Sites(benchmark::State& state) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), d(-0.0008f, 0.0008f);
    std::vector<std::array<float, 3>> x;
    x.reserve(1000000);
    while (x.size() < 1000000) {
        const std::array<float, 3> p{u(gen), u(gen), u(gen)};
        x.push_back(p);
        x.push_back({p[0] + d(gen), p[1], p[2]});
    }
    for (auto _ : state) benchmark::DoNotOptimize(refine::P1_Unique_Sites(x));
}
BENCHMARK(BM_P1_Unique_Sites)->Unit(benchmark::kMillisecond);

// 24 atoms in P 1 21/c 1 (four operators), k = (1/3, 0, 1/2), one wave per atom.
std::unique_ptr<refine::Engine_State> modulated_phase() {
    auto st = refine::Make_Engine_State(dims());
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& ph = st->Ph;
    TSML_Symmetry::Set_SpaceGroup("-P 2ybc", ph.Phase_SpaceGroup(1), "HAL");
    ph.Jbt(1) = 15;
    ph.Nsym(1) = 4;
    ph.Cen(1) = 1;
    ph.Nat(1) = 24;
    ph.Nvk(1) = 1;
    ph.Prop_Vec(1, 1, 1) = float(1.0 / 3.0);
    ph.Prop_Vec(1, 1, 3) = 0.5f;
    ph.DepMat(1) = 1;
    for (int s = 1; s <= 4; ++s) ph.Dep_Rot(1, 1, s) = 1;
    const float cell[6] = {7.21f, 8.53f, 9.08f, 90.0f, 101.3f, 90.0f};
    for (int k = 0; k < 6; ++k) st->PP.Phase_Cell(1, k + 1, 1) = cell[k];
    st->Pat.Scat_Coef(9, 1, 1) = 0.5f;
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 1; i <= 24; ++i) {
        for (int k = 1; k <= 3; ++k) st->At.Atom_Par(i, k) = u(gen);
        st->At.Atom_Par(i, 4) = 0.4f;
        st->At.Atom_Par(i, 5) = 1.0f;
        st->PP.Atom_Scat(i, 1, 1) = 1;
        st->At.ATOM_NKI(i) = 1;
        st->At.Vek_List(i, 1) = 1;
        st->At.Mag_List(i, 1) = 1;
        for (int k = 19; k <= 24; ++k) st->At.Atom_Par(i, k) = 0.05f * (u(gen) - 0.5f);
    }
    return st;
}

refine::Sfac_Call call() {
    refine::Sfac_Call c;
    c.nsym = 4;
    c.nat = 24;
    c.cen = 1;
    c.H = {float(1 + 1.0 / 3.0), 2.0f, 0.5f};
    c.s2 = 0.05f;
    return c;
}

void BM_Supercell_Kernel(benchmark::State& state) {
    auto st = modulated_phase();
    const auto c = call();
    float r = 0.0f;
    for (auto _ : state) {
        refine::Sfac_Modulated_Supercell(*st, c, r);
        benchmark::DoNotOptimize(r);
    }
    state.counters["ns_per_term"] =
        benchmark::Counter(24.0 * 4 * 6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Supercell_Kernel)->Unit(benchmark::kMicrosecond);

void BM_Crystal_Kernel_Same_Atoms(benchmark::State& state) {
    auto st = modulated_phase();
    st->Ph.Jbt(1) = 0;
    const auto c = call();
    float r = 0.0f;
    for (auto _ : state) {
        refine::Sfac_Crystal(*st, 1, 1, 1, 4, 24, 0, 1, c.H, c.s2, r, nullptr);
        benchmark::DoNotOptimize(r);
    }
    state.counters["ns_per_term"] =
        benchmark::Counter(24.0 * 4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Crystal_Kernel_Same_Atoms)->Unit(benchmark::kMicrosecond);

} // namespace
