// The commensurately modulated kernel: the supercell multipliers of the stated examples and a sweep
// that every component finds a denominator, the structure factor against cctbx's direct summation of
// the explicit supercell in P 1 divided by the number of cells (main reflections and satellites), the
// unmodulated limit, the centric branch against the inverted supercell, and its derivatives (positions,
// B, occupancy, betas, every wave parameter, both result forms) against central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "magnetic_fixture.hpp"
#include "refine/sfac/modulated_supercell.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_dispatch.hpp"

namespace {

using namespace mag_test;
using refine::Engine_State;
using refine::Sfac_Call;
#include "data/supercell_cctbx.inc"

TEST(SupercellMultipliers, DenominatorsOfTheStatedExamples) {
    struct Case {
        float x;
        int q;
    } cases[] = {{0.0f, 1}, {1.0f, 1}, {-2.0f, 1}, {0.5f, 2}, {0.3333f, 3}, {-0.3333f, 3}, {0.25f, 4},
                 {1.0f / 6.0f, 6}, {0.0011f, 477}, {0.75f, 4}, {1.5f, 2}, {300.5f, 2}, {0.9999f, 2}}; // 0.9999: 2/2 is the first fraction within 0.001
    for (const auto& c : cases) EXPECT_EQ(refine::Fraction_Denominator(c.x), c.q) << c.x;
    // Every value of [0, 2] finds a denominator whose fraction lies within 0.001 of it (or of its
    // fractional part).
    for (int i = 0; i <= 20000; ++i) {
        const double x = i * 1.0e-4;
        const int q = refine::Fraction_Denominator(float(x));
        ASSERT_GE(q, 1) << x;
        const double f = x - std::floor(x);
        const auto near = [&](double y) { return std::abs(y * q - std::round(y * q)) <= 0.001 * q * (1 + 1e-4); };
        EXPECT_TRUE(near(x) || near(f)) << x << " q " << q;
    }
}

TEST(SupercellMultipliers, VectorsOfAPhase) {
    auto st = Magnetic_State("P 1", 15, 1);
    auto& ph = st->Ph;
    const auto set = [&](int v, float x, float y, float z) {
        ph.Prop_Vec(1, v, 1) = x;
        ph.Prop_Vec(1, v, 2) = y;
        ph.Prop_Vec(1, v, 3) = z;
    };
    ph.Nvk(1) = 1;
    set(1, 1.0f / 3.0f, 0.0f, 0.5f);
    EXPECT_EQ(refine::Supercell_Multipliers(*st, 1, 1), (std::array<int, 3>{3, 1, 2}));
    ph.Nvk(1) = 2;
    set(1, 0.25f, 0.0f, 0.0f);
    set(2, 1.0f / 6.0f, 0.0f, 1.0f);
    EXPECT_EQ(refine::Supercell_Multipliers(*st, 1, 2), (std::array<int, 3>{12, 1, 1}));
    ph.PHASE_MAG_K(1, 2) = 1; // a vector of a magnetic wave counts as integral
    EXPECT_EQ(refine::Supercell_Multipliers(*st, 1, 2), (std::array<int, 3>{4, 1, 1}));
}

// P 1 2 1 with k = (1/3, 0, 1/2): Mn1 with one wave, O1 without, one displacement set that turns the
// wave with each operator's rotation.
std::unique_ptr<Engine_State> modulated_state(int cen = 1) {
    auto st = Magnetic_State(cen == 2 ? "-P 2y" : "P 2y", 15, 2);
    auto& ph = st->Ph;
    ph.Cen(1) = cen;
    ph.Nvk(1) = 1;
    ph.Prop_Vec(1, 1, 1) = float(1.0 / 3.0);
    ph.Prop_Vec(1, 1, 3) = 0.5f;
    ph.DepMat(1) = 1;
    const auto& g = ph.Phase_SpaceGroup(1);
    for (std::size_t s = 0; s < g.Ops.size(); ++s) {
        TSML_Symmetry::Rot3 R = g.Ops[s].Rotation;
        const int det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) - R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                        R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
        for (auto& row : R)
            for (int& e : row) e *= det;
        ph.Dep_Rot(1, 1, int(s) + 1) = det * Table_Index(R); // polar: the rotation itself
    }
    auto& a = st->At.Atom_Par;
    const double x[2][3] = {{0.13, 0.27, 0.41}, {0.6, 0.1, 0.8}};
    const double B[2] = {0.35, 0.5}, occ[2] = {1.0, 0.5};
    for (int i = 1; i <= 2; ++i) {
        for (int k = 0; k < 3; ++k) a(i, k + 1) = float(x[i - 1][k]);
        a(i, 4) = float(B[i - 1]);
        a(i, 5) = float(occ[i - 1]);
        st->At.N_t(i) = 0;
        st->PP.Atom_Scat(i, 1, 1) = i + 1;
    }
    st->Pat.Scat_Coef(9, 2, 1) = -0.373f;
    st->Pat.Scat_Coef(9, 3, 1) = 0.5803f;
    st->At.ATOM_NKI(1) = 1;
    st->At.Vek_List(1, 1) = 1;
    st->At.Mag_List(1, 1) = 1;
    const float wave[7] = {0.05f, -0.03f, 0.02f, 0.01f, 0.04f, -0.02f, 0.1f};
    for (int k = 0; k < 7; ++k) a(1, 19 + k) = wave[k];
    return st;
}

Sfac_Call call_for(const Engine_State& st, std::array<double, 3> H) {
    Sfac_Call c;
    c.ir = 1;
    c.nsym = int(st.Ph.Phase_SpaceGroup(1).Ops.size());
    c.nat = 2;
    c.cen = st.Ph.Cen(1);
    c.H = {float(H[0]), float(H[1]), float(H[2])};
    c.s2 = float(S2_Of(H));
    return c;
}

float eval(Engine_State& st, const Sfac_Call& c, float* d = nullptr) {
    st.Ph.Sfac_Ready(1, 2) = 0;
    Sfac_Call cc = c;
    cc.deriv = d;
    float r = -1.0f;
    refine::Sfac_Modulated_Supercell(st, cc, r);
    return r;
}

TEST(SfacModulatedSupercell, MatchesTheExplicitSupercell) {
    auto st = modulated_state();
    for (const auto& r : Super_Ref_Rows) {
        SCOPED_TRACE("H " + std::to_string(r.H[0]) + " " + std::to_string(r.H[1]) + " " + std::to_string(r.H[2]));
        const float v = eval(*st, call_for(*st, {r.H[0], r.H[1], r.H[2]}));
        const double F2 = r.re * r.re + r.im * r.im;
        EXPECT_NEAR(st->Dyn.ASFA(1, 1), r.re, 2e-5 * (1 + std::abs(r.re)));
        EXPECT_NEAR(st->Dyn.BSFA(1, 1), r.im, 2e-5 * (1 + std::abs(r.im)));
        EXPECT_NEAR(v, F2, 4e-5 * (1 + F2));
    }
}

// Without waves the supercell sum is the crystal kernel's (without Sym_Mult) on main reflections and
// vanishes on satellites.
TEST(SfacModulatedSupercell, UnmodulatedLimit) {
    auto st = modulated_state();
    st->At.ATOM_NKI(1) = 0;
    st->Ph.Isy(1) = 0;
    for (const std::array<double, 3>& H : {std::array<double, 3>{1, 0, 0}, {1, 1, -1}, {2, 1, 3}}) {
        const float v = eval(*st, call_for(*st, H));
        float crystal = 0.0f;
        refine::Sfac_Crystal(*st, 1, 1, 1, 2, 2, 0, 1, {float(H[0]), float(H[1]), float(H[2])}, float(S2_Of(H)), crystal,
                             nullptr);
        EXPECT_NEAR(v, crystal, 1e-5f * (1 + crystal));
    }
    EXPECT_NEAR(eval(*st, call_for(*st, {1.0 / 3.0, 0, 0.5})), 0.0f, 1e-10f);
    // Integral vectors: one cell.
    st->Ph.Prop_Vec(1, 1, 1) = 1.0f;
    st->Ph.Prop_Vec(1, 1, 3) = 0.0f;
    st->At.ATOM_NKI(1) = 1;
    EXPECT_GT(eval(*st, call_for(*st, {1, 0, 0})), 0.0f);
}

// The centric branch is the supercell with the inversion applied to positions and displacements
// (cctbx over the atoms and their inverted images, divided by 2N): the reduced set 1, 2y with Cen 2.
TEST(SfacModulatedSupercell, CentricBranchIsTheInvertedSupercell) {
    auto st = modulated_state(2);
    for (const auto& r : Super_Ref_Centric_Rows) {
        SCOPED_TRACE("H " + std::to_string(r.H[0]) + " " + std::to_string(r.H[1]) + " " + std::to_string(r.H[2]));
        auto c = call_for(*st, {r.H[0], r.H[1], r.H[2]});
        c.nsym = 2;
        const float v = eval(*st, c);
        EXPECT_NEAR(st->Dyn.ASFA(1, 1), r.re, 2e-5 * (1 + std::abs(r.re)));
        EXPECT_EQ(st->Dyn.BSFA(1, 1), 0.0f);
        EXPECT_NEAR(v, r.re * r.re, 4e-5 * (1 + r.re * r.re));
    }
}

// A negative Nvk appends -k to the vector list (the second half); the atoms name only +k. The -k
// satellites carry the conjugate Fourier terms of the same waves, so for an unpolarised beam the
// satellite hkl - k has the intensity of its Friedel mate -hkl + k, the magnetic part equals that of
// the same spiral as a magnetic phase (Jbt 1), and the displacement wave gives its nuclear part.
void append_minus_k(Engine_State& st) {
    auto& ph = st.Ph;
    ph.Nvk(1) = 2;
    ph.Nvk_Minus(1) = "Y";
    for (int c = 1; c <= 3; ++c) ph.Prop_Vec(1, 2, c) = -ph.Prop_Vec(1, 1, c);
    ph.K_Equiv(1, 1) = ph.K_Equiv(1, 2) = 0;
}

float dispatched(Engine_State& st, int v, std::array<double, 3> H, int nat) {
    Sfac_Call c = call_for(st, H);
    c.nat = nat;
    st.Dyn.IHKL(1, 1) = v;
    st.Ph.Sfac_Ready(1, 2) = 0;
    float r = -1.0f, mag = -1.0f;
    refine::Sfac_Dispatch_Intensity(st, c, r, &mag);
    return r;
}

TEST(SfacModulatedSupercell, MinusKSatellitesCarryTheConjugateTerms) {
    // Vek 0 (every vector), -1 and 1 all put the atom on the -k satellites: the list was completed with
    // -k for a real moment, which needs both halves.
    for (int vek : {0, -1, 1}) {
        SCOPED_TRACE("magnetic spiral, k = (0, 0, 0.31), Vek " + std::to_string(vek));
        auto st = Magnetic_State("P 1", 15, 1);
        st->Ph.Prop_Vec(1, 1, 3) = 0.31f;
        append_minus_k(*st);
        st->Ph.PHASE_MAG_K(1, 1) = 1; // what the atom line (Mag 1) marks
        st->At.Vek(1) = vek;
        st->At.N_t(1) = 1;
        const float x[5] = {0.13f, 0.27f, 0.41f, 0.5f, 1.0f}; // x, y, z, B, occupancy
        for (int m = 0; m < 5; ++m) st->At.Atom_Par(1, m + 1) = x[m];
        st->At.Atom_Par(1, 6) = 3.0f;  // Rx
        st->At.Atom_Par(1, 10) = 3.0f; // Iy: a circular helix
        for (const std::array<double, 3>& G : {std::array<double, 3>{1, 0, 0}, {1, 2, -1}}) {
            const std::array<double, 3> Hp{G[0], G[1], G[2] + 0.31}, Hm{G[0], G[1], G[2] - 0.31};
            st->Ph.Jbt(1) = 15;
            const float plus = dispatched(*st, 1, Hp, 1), minus = dispatched(*st, 2, Hm, 1);
            const float mate = dispatched(*st, 1, {-Hm[0], -Hm[1], -Hm[2]}, 1);
            st->Ph.Jbt(1) = 1;
            const float plus1 = dispatched(*st, 1, Hp, 1), minus1 = dispatched(*st, 2, Hm, 1);
            EXPECT_GT(plus, 0.05f);
            EXPECT_NEAR(plus, plus1, 1e-5f * plus1);
            EXPECT_NEAR(minus, minus1, 1e-5f * minus1);
            EXPECT_GT(minus, 0.05f);
            EXPECT_NEAR(minus, mate, 1e-5f * mate);
        }
    }
    {
        SCOPED_TRACE("displacement wave, k = (1/3, 0, 1/2)");
        auto st = modulated_state();
        append_minus_k(*st);
        st->Ph.PHASE_MODUL(1, 1) = 1; // the wave's Dep and Dvek 1
        for (const std::array<double, 3>& G : {std::array<double, 3>{1, 0, 0}, {2, 1, -1}}) {
            const std::array<double, 3> Hm{G[0] - 1.0 / 3.0, G[1], G[2] - 0.5};
            const float minus = dispatched(*st, 2, Hm, 2);
            const float mate = dispatched(*st, 1, {-Hm[0], -Hm[1], -Hm[2]}, 2);
            EXPECT_GT(minus, 1e-6f); // first-order satellites of waves of a few hundredths of an angstrom
            EXPECT_NEAR(minus, mate, 1e-5f * (1 + mate));
            EXPECT_NEAR(minus, eval(*st, call_for(*st, Hm)), 1e-6f * (1 + minus));
        }
    }
}

TEST(SfacModulatedSupercell, DerivativesFollowTheValue) {
    for (int irf : {0, 4}) {
        for (int cen : {1, 2}) {
            SCOPED_TRACE("Irf " + std::to_string(irf) + " Cen " + std::to_string(cen));
            auto st = modulated_state(cen);
            st->PP.Irf(1, 1) = irf;
            st->Pat.Scat_Val2(2, 1) = 0.2f; // f'' so that the two result forms differ
            st->At.N_t(1) = 2;
            for (int m = 0; m < 6; ++m) st->At.Atom_Par(1, 13 + m) = float(0.001 * (m + 1));
            st->Ctl.MAXS = 100;
            std::vector<std::pair<int, int>> roles;
            int n = 0;
            for (int col : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
                st->At.Atom_Code(1, col) = ++n;
                st->At.Atom_Mult(1, col) = 1.0f;
                roles.push_back({1, col});
            }
            for (int col : {1, 3, 5}) {
                st->At.Atom_Code(2, col) = ++n;
                st->At.Atom_Mult(2, col) = 1.0f;
                roles.push_back({2, col});
            }
            auto c = call_for(*st, {4.0 / 3.0, 1, -0.5});
            if (cen == 2) c.nsym = 2;
            std::vector<float> d(std::size_t(n + 1), 0.0f);
            eval(*st, c, d.data());
            for (int r = 0; r < n; ++r) {
                const auto [i, col] = roles[std::size_t(r)];
                float& x = st->At.Atom_Par(i, col);
                const float x0 = x;
                const float h = col >= 13 && col <= 18 ? 1e-4f : 1e-3f;
                x = x0 + h;
                const float up = eval(*st, c);
                x = x0 - h;
                const float dn = eval(*st, c);
                x = x0;
                const double fd = (double(up) - double(dn)) / (2.0 * h);
                EXPECT_NEAR(d[std::size_t(r + 1)], fd, 2e-2 * std::abs(fd) + 1e-4) << "atom " << i << " column " << col;
            }
        }
    }
}

} // namespace
