// The 50-atom P 1 21/c 1 structure shared by the crystal and rigid-group kernel benchmarks: its
// reflection list, the engine state both start from, and the python3-cctbx direct-summation peer.
#pragma once

#include <benchmark/benchmark.h>

#include "monoclinic_reflections.hpp"
#include "python_peer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"
#include "tables/xray_form_table.hpp"

namespace tessera_bench::fifty_atoms {

constexpr int Atoms = 50;
constexpr double Cell[6] = {10.21, 12.53, 14.08, 90.0, 101.3, 90.0};
constexpr double D_Min = 0.8;
constexpr const char* Elements[5] = {"C", "N", "O", "S", "Fe"};

inline double frac(double x) { return x - std::floor(x); }
// Atom j (0-based): element j mod 5, position by the additive recurrence, B from 0.5 to 1.5.
inline std::array<double, 3> position(int j) {
    return {frac(0.1 + 0.6180339887 * j), frac(0.2 + 0.7548776662 * j), frac(0.3 + 0.5698402910 * j)};
}
inline double b_iso(int j) { return 0.5 + 0.02 * j; }

struct Reflections {
    std::vector<std::array<float, 3>> h;
    std::vector<float> s2;
};

// Unique reflections of 2/m, the extinctions of 21/c dropped.
inline Reflections reflection_list() {
    Reflections r;
    For_Each_Monoclinic_Reflection(Cell, D_Min, true, [&](int h, int k, int l, double d2) {
        r.h.push_back({float(h), float(k), float(l)});
        r.s2.push_back(float(d2 / 4.0));
    });
    return r;
}

struct Bench_State {
    std::unique_ptr<refine::Engine_State> st;
    Reflections refl;
    int npar = 0;
};

// One phase of the 50 atoms with their X-ray form factors, positions, B and full occupancy; no
// refinement codes yet.
inline Bench_State make_base_state() {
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
    }
    b.refl = reflection_list();
    return b;
}

// One pass of `kernel` (called as the crystal kernel is) over the reflections; the sum of the values.
template <class Kernel>
double Run_Pass(Bench_State& b, float* deriv, Kernel&& kernel) {
    auto& st = *b.st;
    double sum = 0.0;
    for (std::size_t r = 0; r < b.refl.h.size(); ++r) {
        float v = 0.0f;
        if (deriv) std::fill(deriv, deriv + b.npar + 1, 0.0f);
        kernel(st, 1, int(r) + 1, 1, st.Ph.Nsym(1), Atoms, 0, 2, b.refl.h[r], b.refl.s2[r], v, deriv);
        sum += v;
    }
    return sum;
}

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

// The peer's best time as the iteration time; `stem` names its temporary files.
inline void Run_Cctbx_Direct(benchmark::State& state, const std::string& stem) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto script = dir / (stem + "_cctbx.py");
    const auto list = dir / (stem + "_hkl.txt");
    std::ofstream(script) << cctbx_script;
    {
        std::ofstream out(list);
        for (const auto& h : reflection_list().h) out << int(h[0]) << ' ' << int(h[1]) << ' ' << int(h[2]) << '\n';
    }
    const auto out = Run_Python_Peer({script.string(), list.string(), "10"});
    const double best = out.size() == 2 ? out[0] : 0.0, sum = out.size() == 2 ? out[1] : 0.0;
    if (Report_Peer_Seconds(state, best, "no python3-cctbx under /usr/bin/python3")) state.counters["sum_F2"] = sum;
}

} // namespace tessera_bench::fifty_atoms
