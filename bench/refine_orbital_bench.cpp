// Orbital magnetic form factors: one f-orbital evaluation (target at most 2 us), the spin-density
// structure factors of 10^4 reflections x 10 atoms x 48 operators (at most 1 s), and the map's FFT on a
// 64^3 grid beside numpy.fft.ifftn on the same grid in the same run (within 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <complex>
#include <memory>
#include <vector>

#include "python_peer.hpp"
#include "reflections/fft_3d.hpp"
#include "refine/formfactors/orbital_models.hpp"
#include "refine/formfactors/spin_density.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

// Three separate measurements share the file: a single form-factor evaluation, a full
// structure-factor sum over a hand-built state, and a 3D transform. Each prepares its input before
// the timed loop and passes a result to DoNotOptimize so the work cannot be dropped. The first
// makes one untimed call beforehand, which keeps one-off table building out of the figures.
void BM_HXAP_Evaluation(benchmark::State& s) {
    refine::Orbital_Atom a;
    a.typ = "HXAP";
    a.radial = {0, 4, 0, 0, 0, 0};
    a.P[19] = 1.0f;
    a.P[33] = 9.0f;
    for (int c = 20; c <= 32; ++c) a.P[std::size_t(c)] = 0.1f * float(c - 19);
    refine::Orbital_Result warm;
    refine::Orbital_Model(a, 0.1f, {0.36f, -0.48f, 0.8f}, nullptr, nullptr, warm); // tables built
    float s2 = 0.05f;
    for (auto _ : s) {
        refine::Orbital_Result r = refine::Orbital_FF_HXAP(a, s2, {0.36f, -0.48f, 0.8f}, nullptr, nullptr);
        benchmark::DoNotOptimize(r);
        // A slowly moving s2 gives successive evaluations different input, so no result can be
        // reused; after a million evaluations it has only gone from 0.05 to about 0.15.
        s2 += 1e-7f;
    }
}
BENCHMARK(BM_HXAP_Evaluation);

void BM_Spin_Density_Sfac(benchmark::State& s) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 100;
    d.MaxREFLX = 50;
    d.MaxPARAM = 10;
    d.NPATT = 1;
    d.NPHT = 1;
    d.NATS = 10;
    d.MPAR = 120;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    st->Ctl.NPHASE = 1;
    TSML_Crystal_Metrics::Set_Cell({8.0f, 8.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, st->Ph.Phase_Metrics(1));
    TSML_Symmetry::Set_SpaceGroup("P m -3 m", st->Ph.Phase_SpaceGroup(1));
    st->Ph.Nat(1) = 10;
    st->Ph.Occ_Scale(1) = 1.0f;
    st->Rec.NORB_FRAME = 1;
    st->Rec.Orbital_Frame[0].Exponents = {0, -3, 0, 0, 0, 0};
    st->Rec.Orbital_Frame[0].Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int a = 1; a <= 10; ++a) {
        // Odd atoms are QUAD and even ones DIPO, five of each, so both models share the measured
        // time.
        st->At.Atom_Typ(a) = a % 2 ? "QUAD" : "DIPO";
        st->At.Spc(a) = 1;
        st->PP.Atom_Scat(a, 1, 1) = -1;
        for (int c = 1; c <= 3; ++c) st->At.Atom_Par(a, c) = 0.05f * float(a + c);
        st->At.Atom_Par(a, 5) = 1.0f;
        st->At.Atom_Par(a, 19) = 1.0f;
        st->At.Atom_Par(a, 20) = 0.6f;
        st->At.Atom_Par(a, 23) = 0.5f;
        st->At.Atom_Par(a, 25) = 4.0f;
        st->At.Atom_Par(a, 29) = 5.0f;
    }
    const int nops = int(st->Ph.Phase_SpaceGroup(1).Ops.size());
    for (auto _ : s) {
        double sum = 0.0;
        for (int r = 0; r < 10000; ++r) {
            // r is split in base 17: h and k run from -8 to 8 and l from -17 to 17, so no triple
            // repeats. r = 0 gives -8 -8 -17, and r = 5057 gives 0 0 0, where s2 is zero.
            const std::array<float, 3> h{float(r % 17 - 8), float((r / 17) % 17 - 8), float(r / 289 - 17)};
            const float s2 = 0.25f * (h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / 64.0f;
            std::array<float, 2> fm{}, f{};
            refine::Spin_Density_Sfac(*st, 1, 1, nops, 10, 0, 1, h, s2, fm, &f);
            sum += fm[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    s.counters["operators"] = nops;
}
// A single iteration already makes 10^4 x 10 x 48 = 4.8 million atom-operator terms.
BENCHMARK(BM_Spin_Density_Sfac)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Map_FFT(benchmark::State& s) {
    const int n = 64;
    std::vector<std::complex<float>> g(std::size_t(n) * n * n);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = {float(i % 7) * 0.1f, float(i % 5) * 0.05f};
    for (auto _ : s) {
        // Each transform gets a fresh copy, so the input grid never changes. The copy, 2 MiB of
        // complex floats, is part of the measured time.
        auto c = g;
        TSML_Fft::Fft_3D(c, n, n, n, -1);
        benchmark::DoNotOptimize(c.data());
    }
    // numpy's ifftn of the same grid, timed by the peer (seconds per transform).
    const auto peer = tessera_bench::Run_Python_Peer(
        {"-c", "import numpy as np, time\n"
               "n=64\ni=np.arange(n**3)\ng=((i%7)*0.1+1j*(i%5)*0.05).astype(np.complex64).reshape((n,n,n),order='F')\n"
               "np.fft.ifftn(g)\nt=time.perf_counter()\nfor _ in range(20): np.fft.ifftn(g)\n"
               "print((time.perf_counter()-t)/20)\n"});
    // The peer prints seconds and the counter is in milliseconds like the row's own time, so 0.004
    // becomes 4. With no peer output the counter is left out and the row still stands.
    if (!peer.empty()) s.counters["numpy_ifftn_ms"] = peer[0] * 1e3;
}
BENCHMARK(BM_Map_FFT)->Unit(benchmark::kMillisecond);

} // namespace
