// The magnetic structure-factor kernels against the crystal kernel on the same structure: 24 atoms in
// P 1 21/c 1 with all four operators summed (cen 1), every reflection to d = 1.2 A, moments along the
// crystal axes (Fourier coefficients), the same as basis functions (C1..C6) and as helices; the value
// alone and with the derivatives of every atom parameter. The fast twins read their form factors from
// the prepared table; the allocations counter counts heap allocations per call once warm.
//
// Target: at most 3x the crystal kernel per atom and operator; no allocation per call in the fast twins.
// Figures (RelWithDebInfo, g++ 12, shared machine, CPU time, ns per atom and operator, value and with
// derivatives): crystal 16.8 (22.1); Fourier 39.9 (171), fast 40.6; basis 80.4 (144), fast 69.2;
// helix 59.2 (205); no allocation per call in any kernel once warm. Fourier within 3x of the crystal
// kernel; basis functions (six per atom and operator) and helices above it.
#include <benchmark/benchmark.h>

#include "monoclinic_reflections.hpp"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"

namespace {
thread_local long Allocations = 0;
} // namespace

void* operator new(std::size_t n) {
    ++Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int Atoms = 24;
constexpr double Cell[6] = {7.21, 8.53, 9.08, 90.0, 101.3, 90.0};
constexpr double D_Min = 1.2;
constexpr float J0[7] = {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f};

double frac(double x) { return x - std::floor(x); }

struct Reflections {
    std::vector<std::array<float, 3>> h;
    std::vector<std::array<int, 3>> ih;
    std::vector<float> s2;
};

Reflections reflection_list() {
    Reflections r;
    tessera_bench::For_Each_Monoclinic_Reflection(Cell, D_Min, false, [&](int h, int k, int l, double d2) {
        r.h.push_back({float(h), float(k), float(l)});
        r.ih.push_back({h, k, l});
        r.s2.push_back(float(d2 / 4.0));
    });
    return r;
}

enum class Kind { Crystal, Fourier, Basis, Helix };

struct Bench_State {
    std::unique_ptr<refine::Engine_State> st;
    Reflections refl;
    int npar = 0;
};

Bench_State make_state(Kind kind, bool derivatives) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 40000;
    d.MaxREFLX = 4000;
    d.MaxPARAM = 600;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 32;
    d.MPAR = 120;
    d.NPHT = 1;
    d.NGL = 20;
    d.NCONST = 4;
    Bench_State b;
    b.st = refine::Make_Engine_State(d);
    auto& st = *b.st;
    st.Ctl.Num_Patterns = 1;
    st.Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(st);
    auto& g = st.Ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", g);
    auto& ph = st.Ph;
    ph.Jbt(1) = kind == Kind::Crystal ? 0 : kind == Kind::Helix ? -1 : 1;
    ph.Hel(1) = kind == Kind::Helix ? 2 : 0;
    ph.Cen(1) = 1;
    ph.Nsym(1) = int(g.Ops.size());
    ph.Sym_Mult(1) = 1.0f;
    ph.Sym_Mult_Sq(1) = 1;
    ph.Nat(1) = Atoms;
    ph.MagMat(1) = 1;
    ph.N_Bas(1) = 6;
    for (int s = 1; s <= ph.Nsym(1); ++s) {
        ph.Mag_Rot(1, 1, s) = s == 1 ? 1 : (s % 2 == 0 ? -3 : 1);
        for (int b = 1; b <= 6; ++b) st.Rec.Basis_Real((b - 1) % 3 + 1, b, 1, s) = b > 3 ? 0.5f : 1.0f;
    }
    for (int i = 0; i < 6; ++i) st.PP.Phase_Cell(1, i + 1, 1) = float(Cell[i]);
    for (int r = 0; r < 3; ++r) ph.Phase_Orth_Cr(1 + 4 * r, 1) = float(1.0 / Cell[r]);
    for (int m = 0; m < 7; ++m) st.Pat.Scat_Coef(m + 1, 1, 1) = J0[m];
    st.Pat.Scat_Coef(1, 2, 1) = 5.0f; // crystal species: a constant length
    for (int j = 0; j < Atoms; ++j) {
        const int i = j + 1;
        const double x[3] = {frac(0.1 + 0.6180339887 * j), frac(0.2 + 0.7548776662 * j), frac(0.3 + 0.5698402910 * j)};
        for (int c = 0; c < 3; ++c) st.At.Atom_Par(i, c + 1) = float(x[c]);
        st.At.Atom_Par(i, 4) = 0.5f + 0.02f * j;
        st.At.Atom_Par(i, 5) = 1.0f;
        for (int c = 6; c <= 11; ++c) st.At.Atom_Par(i, c) = float(1.0 + 0.1 * ((j + c) % 7));
        st.At.N_t(i) = kind == Kind::Crystal ? 0 : 1;
        st.At.Mag(i) = 1;
        st.PP.Atom_Scat(i, 1, 1) = 2;
        st.PP.Atom_Scat(i, 2, 1) = 1;
        if (derivatives)
            for (int c = 1; c <= (kind == Kind::Crystal ? 5 : 12); ++c) {
                if (kind == Kind::Helix && c == 11) continue;
                st.At.Atom_Code(i, c) = ++b.npar;
                st.At.Atom_Mult(i, c) = 1.0f;
            }
    }
    st.Ctl.MAXS = b.npar;
    b.refl = reflection_list();
    // The searches' form-factor table: VAR((ir0 - ir) nat + j, 2).
    const int n = int(b.refl.s2.size());
    for (int ir = 1; ir <= n; ++ir)
        for (int j = 1; j <= Atoms; ++j) {
            const float s2 = b.refl.s2[std::size_t(ir - 1)];
            st.Dyn.VAR((n - ir) * Atoms + j, 2) =
                J0[0] * std::exp(-J0[1] * s2) + J0[2] * std::exp(-J0[3] * s2) + J0[4] * std::exp(-J0[5] * s2) + J0[6];
        }
    return b;
}

refine::Sfac_Call call_of(const Bench_State& b, std::size_t r, float* deriv) {
    refine::Sfac_Call c;
    c.ir = int(r) + 1;
    c.nsym = b.st->Ph.Nsym(1);
    c.nat = Atoms;
    c.cen = 1;
    c.ihkl = b.refl.ih[r];
    c.H = b.refl.h[r];
    c.s2 = b.refl.s2[r];
    c.deriv = deriv;
    return c;
}

double run_pass(Bench_State& b, Kind kind, bool fast, float* deriv) {
    auto& st = *b.st;
    double sum = 0.0;
    st.Ph.Sfac_Ready(1, 2) = 0;
    const int n = int(b.refl.h.size());
    for (std::size_t r = 0; r < b.refl.h.size(); ++r) {
        float v = 0.0f;
        if (deriv) std::fill(deriv, deriv + b.npar + 1, 0.0f);
        const refine::Sfac_Call c = call_of(b, r, deriv);
        switch (kind) {
        case Kind::Crystal: refine::Sfac_Crystal(st, 1, c.ir, 1, c.nsym, Atoms, 0, 1, c.H, c.s2, v, deriv); break;
        case Kind::Fourier:
            if (fast) refine::Sfac_Magnetic_Fast(st, n, c, {}, v);
            else refine::Sfac_Magnetic(st, c, {}, v);
            break;
        case Kind::Basis:
            if (fast) refine::Sfac_Mag_Basis_Fast(st, n, c, {}, v);
            else refine::Sfac_Mag_Basis(st, c, {}, v);
            break;
        case Kind::Helix: refine::Sfac_Mag_Helical(st, c, {}, v); break;
        }
        sum += v;
    }
    return sum;
}

void bench(benchmark::State& state, Kind kind, bool fast, bool derivatives) {
    Bench_State b = make_state(kind, derivatives);
    std::vector<float> d(std::size_t(b.npar) + 1, 0.0f);
    float* dp = derivatives ? d.data() : nullptr;
    run_pass(b, kind, fast, dp); // warm: work storage sized once
    double sum = 0.0;
    long allocs = 0;
    for (auto _ : state) {
        const long a0 = Allocations;
        sum += run_pass(b, kind, fast, dp);
        allocs += Allocations - a0;
    }
    const double calls = double(b.refl.h.size()) * double(state.iterations());
    state.counters["ns_per_atom_op"] = benchmark::Counter(
        double(Atoms * b.st->Ph.Nsym(1)) * calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] = double(allocs) / calls;
    state.counters["sum"] = sum / double(state.iterations());
}

BENCHMARK_CAPTURE(bench, crystal_value, Kind::Crystal, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, crystal_derivatives, Kind::Crystal, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, fourier_value, Kind::Fourier, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, fourier_derivatives, Kind::Fourier, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, fourier_fast, Kind::Fourier, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, basis_value, Kind::Basis, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, basis_derivatives, Kind::Basis, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, basis_fast, Kind::Basis, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, helix_value, Kind::Helix, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bench, helix_derivatives, Kind::Helix, false, true)->Unit(benchmark::kMillisecond);

} // namespace
