// The crystal structure-factor kernel over a reflection list: 50 atoms in P 1 21/c 1 (cen 2, two
// operators of the reduced set), every unique reflection to d = 0.8 A, the value alone and the value
// with the derivatives of every atom parameter (x y z B occupancy and the six betas: 550 parameters).
//
// Targets: the value no slower than python3-cctbx's direct summation of the same structure over the
// same reflections (timed in the same run through /usr/bin/python3, best of its repeats in process CPU
// time, to be read beside our CPU column on a loaded machine; skipped when cctbx is missing); with
// derivatives at most 3x the value alone. The structure follows an additive
// recurrence, so both sides build it from the same few numbers; both print the sum of |F|^2 as a check.
// Figures (RelWithDebInfo, g++ 12, one core by taskset, medians of 5 repetitions, machine load about 50,
// CPU time; 3,608 reflections): value 11.0 ms, with 550 derivatives 20.4 ms (1.9x), cctbx 32.4 ms.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "refine/sfac/scattering_setup.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"
#include "tables/xray_form_table.hpp"

namespace {

constexpr int Atoms = 50;
constexpr double Cell[6] = {10.21, 12.53, 14.08, 90.0, 101.3, 90.0};
constexpr double D_Min = 0.8;
constexpr const char* Elements[5] = {"C", "N", "O", "S", "Fe"};

double frac(double x) { return x - std::floor(x); }
// Atom j (0-based): element j mod 5, position by the additive recurrence, B from 0.5 to 1.5.
std::array<double, 3> position(int j) {
    return {frac(0.1 + 0.6180339887 * j), frac(0.2 + 0.7548776662 * j), frac(0.3 + 0.5698402910 * j)};
}
double b_iso(int j) { return 0.5 + 0.02 * j; }

struct Reflections {
    std::vector<std::array<float, 3>> h;
    std::vector<float> s2;
};

// Unique reflections of 2/m (h any, k >= 0, l >= 0 with k = 0 => l >= 0 ... as h k l, -h k l), the
// extinctions of 21/c dropped.
Reflections reflection_list() {
    const double deg = M_PI / 180.0;
    const double a = Cell[0], b = Cell[1], c = Cell[2], be = Cell[4] * deg;
    const double as = 1.0 / (a * std::sin(be)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(be)), cosbs = -std::cos(be);
    Reflections r;
    const int hm = int(a / D_Min) + 1, km = int(b / D_Min) + 1, lm = int(c / D_Min) + 1;
    for (int h = -hm; h <= hm; ++h)
        for (int k = 0; k <= km; ++k)
            for (int l = 0; l <= lm; ++l) {
                if (l == 0 && h < 0) continue;
                if (k == 0 && l == 0 && h <= 0) continue;
                if (k == 0 && l % 2 != 0) continue; // c glide
                if (h == 0 && l == 0 && k % 2 != 0) continue; // 21
                const double d2 = h * h * as * as + k * k * bs * bs + l * l * cs * cs + 2.0 * h * l * as * cs * cosbs;
                if (d2 > 1.0 / (D_Min * D_Min)) continue;
                r.h.push_back({float(h), float(k), float(l)});
                r.s2.push_back(float(d2 / 4.0));
            }
    return r;
}

struct Bench_State {
    std::unique_ptr<refine::Engine_State> st;
    Reflections refl;
    int npar = 0;
};

Bench_State make_state(bool derivatives) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 8000;
    d.MaxPARAM = 600;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 64;
    d.MPAR = 120;
    d.NPHT = 1;
    d.NGL = 20;
    d.NCONST = 4;
    Bench_State b;
    b.st = refine::Make_Engine_State(d);
    auto& st = *b.st;
    st.Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(st);
    auto& g = st.Ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", g);
    st.Ph.Cen(1) = 2;
    st.Ph.Nsym(1) = g.Reduced_Op_Count;
    st.Ph.Sym_Mult(1) = 2.0f;
    st.Ph.Sym_Mult_Sq(1) = 4;
    st.Ph.Nat(1) = Atoms;
    const auto& xt = TSML_Element_Tables::Xray_Form_Table_Rows();
    for (int s = 0; s < 5; ++s) {
        const auto* e = TSML_Element_Tables::Find_Xray_Form(xt, Elements[s]);
        for (int i = 0; i < 4; ++i) {
            st.Pat.Scat_Coef(2 * i + 1, s + 1, 1) = e->A[std::size_t(i)];
            st.Pat.Scat_Coef(2 * i + 2, s + 1, 1) = e->B[std::size_t(i)];
        }
        st.Pat.Scat_Coef(9, s + 1, 1) = e->C;
    }
    for (int j = 0; j < Atoms; ++j) {
        const int i = j + 1;
        const auto x = position(j);
        for (int c = 0; c < 3; ++c) st.At.Atom_Par(i, c + 1) = float(x[std::size_t(c)]);
        st.At.Atom_Par(i, 4) = float(b_iso(j));
        st.At.Atom_Par(i, 5) = 1.0f;
        st.PP.Atom_Scat(i, 1, 1) = j % 5 + 1;
        if (derivatives) {
            st.At.N_t(i) = 2;
            for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
                st.At.Atom_Code(i, c) = ++b.npar;
                st.At.Atom_Mult(i, c) = 1.0f;
            }
        }
    }
    st.Ctl.MAXS = b.npar;
    b.refl = reflection_list();
    return b;
}

double run_pass(Bench_State& b, float* deriv) {
    auto& st = *b.st;
    double sum = 0.0;
    for (std::size_t r = 0; r < b.refl.h.size(); ++r) {
        float v = 0.0f;
        if (deriv) std::fill(deriv, deriv + b.npar + 1, 0.0f);
        refine::Sfac_Crystal(st, 1, int(r) + 1, 1, st.Ph.Nsym(1), Atoms, 0, 2, b.refl.h[r], b.refl.s2[r], v, deriv);
        sum += v;
    }
    return sum;
}

void BM_Sfac_Crystal_Value(benchmark::State& state) {
    auto b = make_state(false);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reflections"] = double(b.refl.h.size());
    state.counters["sum_F2"] = sum;
}
BENCHMARK(BM_Sfac_Crystal_Value)->Unit(benchmark::kMillisecond);

void BM_Sfac_Crystal_Derivatives(benchmark::State& state) {
    auto b = make_state(true);
    std::vector<float> d(std::size_t(b.npar) + 1, 0.0f);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, d.data());
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["parameters"] = b.npar;
    state.counters["sum_F2"] = sum;
}
BENCHMARK(BM_Sfac_Crystal_Derivatives)->Unit(benchmark::kMillisecond);

// cctbx: the same atoms (IT1992 form factors, Uiso = B / 8 pi^2) over the same indices, direct
// summation, f_calc only.
constexpr const char* cctbx_script = R"(import sys, time, math
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
hkl = [tuple(int(v) for v in line.split()) for line in open(sys.argv[1])]
reps = int(sys.argv[2])
cs = crystal.symmetry(unit_cell=(10.21, 12.53, 14.08, 90.0, 101.3, 90.0), space_group_symbol="P 1 21/c 1")
els = ["C", "N", "O", "S", "Fe"]
sc = flex.xray_scatterer()
fr = lambda x: x - math.floor(x)
for j in range(50):
    site = (fr(0.1 + 0.6180339887 * j), fr(0.2 + 0.7548776662 * j), fr(0.3 + 0.5698402910 * j))
    sc.append(xray.scatterer(label="A%d" % j, site=site, u=(0.5 + 0.02 * j) / (8 * math.pi ** 2),
                             occupancy=1.0, scattering_type=els[j % 5]))
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
xs.scattering_type_registry(table="it1992")
ms = miller.set(cs, flex.miller_index(hkl), anomalous_flag=False)
best = 1e9
for _ in range(reps):
    t0 = time.process_time()
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    best = min(best, time.process_time() - t0)
print(best, flex.sum(flex.norm(f.data())))
)";

void BM_Cctbx_Direct(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto script = dir / "tessera_refine_sfac_cctbx.py";
    const auto list = dir / "tessera_refine_sfac_hkl.txt";
    std::ofstream(script) << cctbx_script;
    {
        std::ofstream out(list);
        for (const auto& h : reflection_list().h) out << int(h[0]) << ' ' << int(h[1]) << ' ' << int(h[2]) << '\n';
    }
    const auto out = tessera_bench::Run_Python_Peer({script.string(), list.string(), "10"});
    const double best = out.size() == 2 ? out[0] : 0.0, sum = out.size() == 2 ? out[1] : 0.0;
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
    state.counters["sum_F2"] = sum;
}
BENCHMARK(BM_Cctbx_Direct)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
