// The job the search tests share: one phase of integrated intensities of the reflections
// 0 <= h, k, l <= 3 (orthorhombic cell) at the top of the reflection arrays, atoms of species 1 of
// constant factor 10, FOBS from the current parameters, search parameters and an annealing schedule;
// and a fixture that works in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "cell/crystal_cell.hpp"
#include "math/random_source.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/search/search.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/run_context.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

namespace Search_Test {

struct Integrated_Job {
    std::unique_ptr<refine::Engine_State> st;
    refine::Capture_Messages cap;
    int nref = 0;

    Integrated_Job(const std::string& group, int nat, int max_param) {
        refine::Refinement_Dims d;
        d.MaxREFLX = 400;
        d.MaxPOINT = 2000;
        d.MaxPARAM = max_param;
        d.MaxOVERL = 4;
        d.NPATT = 2;
        d.NATS = 10;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->Ctl.NPHASE = 1;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        auto& S = *st;
        S.Pat.Patt_Flag(1) = 1;
        S.Pat.INT_FLAG(1) = refine::L_True;
        S.Ph.Jbt(1) = 0;
        TSML_Symmetry::Set_SpaceGroup(group, S.Ph.Phase_SpaceGroup(1));
        TSML_Crystal_Metrics::Set_Cell({5.1f, 6.3f, 7.2f}, {90, 90, 90}, S.Ph.Phase_Metrics(1));
        S.Ph.Phase_SpG(1) = group;
        S.Ph.Phase_Name(1) = "Test phase";
        S.Ph.Nvk_Minus(1) = "N";
        const auto& G = S.Ph.Phase_SpaceGroup(1);
        S.Ph.Nsym(1) = G.Ops.empty() ? 1 : int(G.Ops.size());
        S.Ph.Cen(1) = 1;
        S.Ph.Sym_Mult(1) = 1.0f;
        S.Ph.Sym_Mult_Sq(1) = 1;
        S.PP.Irf(1, 1) = 4;
        S.PP.Contrib(1, 1) = 1;
        S.PP.Prof_Par(1, 1, 1) = 1.0f;
        const auto& g = S.Ph.Phase_Metrics(1).GR;
        const float m[6] = {g[0][0], g[1][1], g[2][2], 2 * g[1][2], 2 * g[0][2], 2 * g[0][1]};
        for (int k = 0; k < 6; ++k) S.PP.Prof_Par(1, 6 + k, 1) = m[k];
        S.Ph.Nat(1) = nat;
        S.Pat.Scat_Coef(9, 1, 1) = 10.0f; // constant factor C
        for (int a = 1; a <= nat; ++a) {
            S.PP.Atom_Scat(a, 1, 1) = 1;
            S.At.Atom_Par(a, 5) = 1.0f;
            S.At.Atom_Par(a, 4) = 0.5f;
            S.At.Atom_Label(a) = "A" + std::to_string(a);
            S.At.Atom_Typ(a) = "X";
        }
        int r = S.Dims.MaxREFLX;
        for (int h = 0; h <= 3; ++h)
            for (int k = 0; k <= 3; ++k)
                for (int l = 0; l <= 3; ++l) {
                    if (h + k + l == 0) continue;
                    S.Dyn.IREFS(r, 1) = refine::Reflection_Code(h, k, l, 1, 1);
                    const float s2 = 0.25f * (m[0] * h * h + m[1] * k * k + m[2] * l * l);
                    S.Dyn.REFS(r, 4, 1) = std::sqrt(s2);
                    S.Dyn.ICOD(r, 1) = 1;
                    S.Dyn.CORR(r, 1) = 1.0f;
                    S.Dyn.SIGM(r, 1) = 1.0f;
                    --r;
                    ++nref;
                }
        S.PP.Nref_Total(1, 1) = nref;
        S.PP.Nobs_Int(1, 1) = nref;
        refine::Job_Code(S.Pat) = "job";
    }
    int last() const { return st->Dims.MaxREFLX; }
    int first() const { return last() - nref + 1; }
    // FOBS from the current parameters (the table built first).
    void observe() {
        auto g = refine::Annealing_Reflection_Tables(*st, 1, 1);
        float cost = 0.0f;
        refine::Annealing_Cost(*st, 1, 1, 0, g.last, g.first, 1.0f, cost);
        double sum = 0.0;
        for (int r = first(); r <= last(); ++r) {
            st->Dyn.FOBS(r, 1) = st->Dyn.FF(r, 1);
            sum += st->Dyn.FF(r, 1);
        }
        st->PP.SumF2(1, 1) = float(sum);
    }
    // Search parameter k within lo..hi, periodic when per.
    void limits(int k, float lo, float hi, float step, int per = 0) {
        auto& D = st->Dyn;
        D.ILI(k) = k;
        D.NUMPAR(k) = 1;
        D.VLM1(k) = lo;
        D.VLM2(k) = hi;
        D.DVX(k) = step;
        D.VX(k) = 0.0f;
        D.JPOUT(k) = per;
        D.NAMPAR(k) = "P" + std::to_string(k);
        st->Ctl.NRELL = std::max(st->Ctl.NRELL, k);
        st->Ctl.MAXS = std::max(st->Ctl.MAXS, k);
    }
    // Search parameter k on column c of atom a.
    void search_atom(int k, int a, int c, float lo, float hi, float step, int per = 0) {
        st->At.Atom_Code(a, c) = k;
        st->At.Atom_Mult(a, c) = 1.0f;
        limits(k, lo, hi, step, per);
    }
    void schedule(int temps, int cycles, int therm) {
        auto& R = st->Rec;
        R.T_ini = 5.0f;
        R.Anneal = 0.9f;
        R.Accept = 0.01f;
        R.NumTemps = temps;
        R.NCyclM = cycles;
        R.NumThCyc = therm;
        R.InitConf = 0;
        R.Nsolu = 3;
        R.Nscalef = 1;
        R.NAlgor = 0;
        R.Seed_Random.fill(12345);
    }
};

// The current folder is a scratch folder while a test runs; the random hook is cleared after it.
struct In_Scratch : ::testing::Test {
    Test_Support::Scratch_Dir dir{"search"};
    std::filesystem::path old = std::filesystem::current_path();
    void SetUp() override { std::filesystem::current_path(dir.path()); }
    void TearDown() override {
        TSML_Random::Set_Uniform_Hook({});
        std::filesystem::current_path(old);
    }
};

} // namespace Search_Test
