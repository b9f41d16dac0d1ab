// The rigid-group structure-factor kernel over a reflection list: the 50 atoms of the crystal kernel's
// benchmark (P 1 21/c 1, cen 2, every unique reflection to d = 0.8 A) as free atoms of a rigid-group
// phase, the value alone and with the derivatives of their 550 parameters, and the same count of atoms
// as ten standard groups of five with the derivatives of every group parameter (origin, three angles,
// internal coordinates, B, occupancy).
//
// Targets: without derivatives within 2x of python3-cctbx's direct summation of the same atoms and
// reflections (timed in the same run through /usr/bin/python3, skipped when cctbx is missing); with
// every derivative at most 5x that. Both sides print the sum of |F|^2 of the free atoms as a check.
// Figures (RelWithDebInfo, g++ 12, one core by taskset, medians of 3 repetitions, CPU time; 3,608
// reflections): free atoms 19.5 ms, with 550 derivatives 42.3 ms; ten groups 24.5 ms, with 310
// derivatives 45.3 ms; cctbx 32.3 ms (sum of |F|^2 25.0315e6 on both sides).
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/rigid/rigid_groups.hpp"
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

Bench_State make_state(bool derivatives, bool groups) {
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
    st.Ph.Jbt(1) = 4;
    st.Ctl.Cycle_Now = 1;
    auto& cell = st.Ph.Phase_Metrics(1);
    TSML_Crystal_Metrics::Set_Cell({float(Cell[0]), float(Cell[1]), float(Cell[2])},
                                   {float(Cell[3]), float(Cell[4]), float(Cell[5])}, cell);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            st.Ph.Phase_Cr_Orth(1 + r + 3 * c, 1) = cell.Cr_Orth_cel[r][c];
            st.Ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = cell.Orth_Cr_cel[r][c];
        }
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
        auto code = [&](int c) {
            st.At.Atom_Code(i, c) = ++b.npar;
            st.At.Atom_Mult(i, c) = 1.0f;
        };
        if (!groups) {
            st.At.Atom_Label(i) = "A";
            if (derivatives) {
                st.At.N_t(i) = 2;
                for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) code(c);
            }
            continue;
        }
        // Ten standard groups of five atoms: origin at the first atom's position, the others 1.2 to
        // 1.6 A away in spherical coordinates.
        const int k = j % 5;
        st.At.Atom_Label(i) = std::string(1, char('A' + j / 5)) + std::to_string(k + 1);
        if (k == 0) {
            st.At.Atom_Par(i, 6) = 1.0f;
            st.At.Atom_Par(i, 7) = 0.3f + 0.1f * float(j);
            st.At.Atom_Par(i, 8) = 0.2f * float(j);
            for (int c = 0; c < 3; ++c) st.At.Atom_Par(i, 12 + c) = float(x[std::size_t(c)]);
            st.At.Atom_Par(i, 15) = 0.05f * float(j);
        } else {
            st.At.Atom_Par(i, 9) = 1.2f + 0.1f * float(k);
            st.At.Atom_Par(i, 10) = 0.7f * float(k);
            st.At.Atom_Par(i, 11) = 1.3f * float(k);
        }
        if (derivatives) {
            for (int c : {4, 5, 9, 10, 11}) code(c);
            if (k == 0)
                for (int c : {7, 8, 12, 13, 14, 15}) code(c);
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
        refine::Sfac_Rigid_Groups_Deriv(st, 1, int(r) + 1, 1, st.Ph.Nsym(1), Atoms, 0, 2, b.refl.h[r], b.refl.s2[r], v,
                                        deriv);
        sum += v;
    }
    return sum;
}

void run_bench(benchmark::State& state, bool derivatives, bool groups) {
    auto b = make_state(derivatives, groups);
    std::vector<float> d(std::size_t(b.npar) + 1, 0.0f);
    double sum = 0.0;
    for (auto _ : state) {
        sum = run_pass(b, derivatives ? d.data() : nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reflections"] = double(b.refl.h.size());
    state.counters["parameters"] = b.npar;
    state.counters["sum_F2"] = sum;
}

void BM_Sfac_Rigid_Free_Value(benchmark::State& s) { run_bench(s, false, false); }
void BM_Sfac_Rigid_Free_Derivatives(benchmark::State& s) { run_bench(s, true, false); }
void BM_Sfac_Rigid_Groups_Value(benchmark::State& s) { run_bench(s, false, true); }
void BM_Sfac_Rigid_Groups_Derivatives(benchmark::State& s) { run_bench(s, true, true); }
BENCHMARK(BM_Sfac_Rigid_Free_Value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Free_Derivatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Groups_Value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfac_Rigid_Groups_Derivatives)->Unit(benchmark::kMillisecond);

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
    const auto script = dir / "tessera_refine_rigid_cctbx.py";
    const auto list = dir / "tessera_refine_rigid_hkl.txt";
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
