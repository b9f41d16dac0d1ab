// The joint nuclear and magnetic kernel: its nuclear amplitude against cctbx's direct summation, its
// magnetic part against the numpy brute force of the k = 0 antiferromagnet (P 1 2'/m' 1, the group's
// magnetic operators from Msg_Phase), its derivatives against central differences of its own value
// (components and spherical moments, betas, a domain with a shift), and the switches of IHKL, MAG_ONLY
// and the centric code. The same structure described by symmetry modes (Jbt -6) gives the same
// references, with the derivatives passed on to the refined amplitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "magnetic_fixture.hpp"
#include "refine/sfac/sfac_magnetic.hpp"

namespace {

using namespace mag_test;
using refine::Engine_State;
using refine::Sfac_Call;
using refine::Sfac_Mag_Options;
#include "data/magnetic_bruteforce.inc"
#include "data/nuc_mag_cctbx.inc"

// The Cartesian moment of components m along the unit axes as (modulus, phi, theta) in degrees.
std::array<double, 3> spherical_of(const std::array<double, 3>& m) {
    const M3d A = Direct_Matrix();
    double c[3] = {};
    for (int k = 0; k < 3; ++k) {
        const double len = std::sqrt(A[0][std::size_t(k)] * A[0][std::size_t(k)] + A[1][std::size_t(k)] * A[1][std::size_t(k)] +
                                     A[2][std::size_t(k)] * A[2][std::size_t(k)]);
        for (int r = 0; r < 3; ++r) c[r] += m[std::size_t(k)] * A[std::size_t(r)][std::size_t(k)] / len;
    }
    const double rm = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    return {rm, std::atan2(c[1], c[0]) * 57.29577951308232, std::acos(c[2] / rm) * 57.29577951308232};
}

// P 1 2'/m' 1 as the joint kernel reads it: the four operators of -P 2y with their moment matrices
// (time reversal on 2y and m_y), a constant scattering length 0.945 with f' 0.1, f'' 0.3 (species 2)
// and Fe3 <j0> (species 1).
std::unique_ptr<Engine_State> joint_state(int jbt, bool betas) {
    auto st = Magnetic_State("-P 2y", jbt, 2);
    auto& ph = st->Ph;
    ph.Isy(1) = 2;
    auto& g = ph.Msg_Phase(1);
    const auto& sg = ph.Phase_SpaceGroup(1);
    g.ops.clear();
    g.mag_ops.clear();
    const int theta[4] = {1, -1, 1, -1};
    for (std::size_t s = 0; s < sg.Ops.size(); ++s) {
        const auto& R = sg.Ops[s].Rotation;
        const int det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) - R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                        R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
        // -P 2y orders 1, 2y, -1, m_y as the brute force does.
        TSML_Mag_Structures::Mag_Oper_Type m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.moment_rot[std::size_t(i)][std::size_t(j)] = theta[s] * det * R[std::size_t(i)][std::size_t(j)];
        g.ops.push_back(sg.Ops[s]);
        g.mag_ops.push_back(m);
    }
    g.multiplicity = int(g.ops.size());
    g.num_reduced_ops = int(g.ops.size());
    st->Pat.Scat_Coef(9, 2, 1) = 0.945f;
    st->Pat.Scat_Val1(2, 1) = 0.1f;
    st->Pat.Scat_Val2(2, 1) = 0.3f;
    const std::array<double, 3> x[2] = {{0.13, 0.27, 0.41}, {0.5, 0.0, 0.5}};
    const std::array<double, 3> m[2] = {{1.2, -0.7, 2.1}, {0.8, 0.0, -1.6}};
    const double B[2] = {betas ? 0.0 : 0.35, 0.20}, occ[2] = {1.0, 0.25};
    const double beta1[6] = {0.004, 0.003, 0.002, 0.0005, 0.0003, -0.0002};
    for (int i = 1; i <= 2; ++i) {
        auto& a = st->At.Atom_Par;
        for (int k = 0; k < 3; ++k) a(i, k + 1) = float(x[i - 1][std::size_t(k)]);
        a(i, 4) = float(B[i - 1]);
        a(i, 5) = float(occ[i - 1]);
        const auto mm = jbt > 0 ? m[i - 1] : spherical_of(m[i - 1]);
        for (int k = 0; k < 3; ++k) a(i, 6 + k) = float(mm[std::size_t(k)]);
        st->PP.Atom_Scat(i, 1, 1) = 2;
        if (betas && i == 1) {
            st->At.N_t(i) = 3;
            for (int k = 0; k < 6; ++k) a(i, 13 + k) = float(beta1[k]);
        }
    }
    st->Dyn.IHKL(1, 1) = 2;
    return st;
}

Sfac_Call call_for(const Engine_State& st, std::array<double, 3> H) {
    Sfac_Call c;
    c.ir = 1;
    c.nsym = st.Ph.Nsym(1);
    c.nat = st.Ph.Nat(1);
    c.cen = st.Ph.Cen(1);
    c.ihkl = {int(H[0]), int(H[1]), int(H[2])};
    c.H = {float(H[0]), float(H[1]), float(H[2])};
    c.s2 = float(S2_Of(H));
    return c;
}

struct Result {
    float nuclear = -1, magnetic = -1;
};

Result eval(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o = {}, float* d = nullptr, bool fast = false) {
    st.Ph.Sfac_Ready(1, 2) = 0;
    Sfac_Call cc = c;
    cc.deriv = d;
    Result r;
    (fast ? refine::Sfac_Nuc_Mag_Fast : refine::Sfac_Nuc_Mag)(st, cc, o, r.nuclear, r.magnetic);
    return r;
}

using Eval = Result (*)(Engine_State&, const Sfac_Call&, const Sfac_Mag_Options&, float*, bool);

// The nuclear amplitude of every cctbx row, with the Friedel mean (Irf 0) and without (Irf 4).
void expect_nuclear_rows(Engine_State& st, Eval ev) {
    for (int irf : {0, 4}) {
        st.PP.Irf(1, 1) = irf;
        for (const auto& r : Nuc_Ref_Rows) {
            SCOPED_TRACE("Irf " + std::to_string(irf) + " hkl " + std::to_string(r.h) + " " + std::to_string(r.k) + " " +
                         std::to_string(r.l));
            const Result v = ev(st, call_for(st, {double(r.h), double(r.k), double(r.l)}), {}, nullptr, false);
            EXPECT_NEAR(st.Dyn.ASFA(1, 1), r.re, 2e-5 * (1 + std::abs(r.re)));
            EXPECT_NEAR(st.Dyn.BSFA(1, 1), r.im, 2e-5 * (1 + std::abs(r.im)));
            const double plain = r.re * r.re + r.im * r.im;
            const double mean = 0.5 * (plain + r.re_minus * r.re_minus + r.im_minus * r.im_minus);
            EXPECT_NEAR(v.nuclear, irf == 4 ? plain : mean, 4e-5 * (1 + plain));
        }
    }
}

// The magnetic part of every brute-force row, and the fast twin equal to it.
void expect_magnetic_rows(Engine_State& st, Eval ev) {
    for (const auto& r : Mag_Ref_K0_Rows) {
        SCOPED_TRACE("hkl " + std::to_string(r.h) + " " + std::to_string(r.k) + " " + std::to_string(r.l));
        const auto c = call_for(st, {double(r.h), double(r.k), double(r.l)});
        const Result v = ev(st, c, {}, nullptr, false);
        EXPECT_NEAR(v.magnetic, r.perp2, 2e-5 * r.perp2 + 1e-7);
        const Result f = ev(st, c, {}, nullptr, true);
        EXPECT_FLOAT_EQ(f.magnetic, v.magnetic);
        EXPECT_FLOAT_EQ(f.nuclear, v.nuclear);
    }
}

TEST(SfacNucMag, NuclearAmplitudeMatchesCctbx) {
    auto st = joint_state(10, true);
    expect_nuclear_rows(*st, eval);
}

TEST(SfacNucMag, MagneticPartMatchesTheBruteForce) {
    for (int jbt : {10, -10}) {
        SCOPED_TRACE("Jbt " + std::to_string(jbt));
        auto st = joint_state(jbt, false);
        expect_magnetic_rows(*st, eval);
    }
}

TEST(SfacNucMag, SwitchesOfTheReflectionAndThePhase) {
    auto st = joint_state(10, false);
    const auto c = call_for(*st, {1, 0, 1});
    const Result both = eval(*st, c);
    ASSERT_GT(both.nuclear, 0.0f);
    ASSERT_GT(both.magnetic, 0.0f);
    EXPECT_NE(st->Dyn.Mhv(1, 1), std::complex<float>(0.0f));

    st->Dyn.IHKL(1, 1) = 0; // nuclear only: no magnetic value, zero vector
    const Result nuc = eval(*st, c);
    EXPECT_FLOAT_EQ(nuc.nuclear, both.nuclear);
    EXPECT_EQ(nuc.magnetic, 0.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(st->Dyn.Mhv(k, 1), std::complex<float>(0.0f));

    st->Dyn.IHKL(1, 1) = 1; // magnetic only: ASFA and BSFA keep their values
    st->Dyn.ASFA(1, 1) = 7.0f;
    st->Dyn.BSFA(1, 1) = -3.0f;
    const Result mag = eval(*st, c);
    EXPECT_EQ(mag.nuclear, 0.0f);
    EXPECT_FLOAT_EQ(mag.magnetic, both.magnetic);
    EXPECT_EQ(st->Dyn.ASFA(1, 1), 7.0f);
    EXPECT_EQ(st->Dyn.BSFA(1, 1), -3.0f);

    st->Dyn.IHKL(1, 1) = 2;
    st->Ph.MAG_ONLY(1) = 1;
    const Result only = eval(*st, c);
    EXPECT_EQ(only.nuclear, 0.0f);
    EXPECT_FLOAT_EQ(only.magnetic, both.magnetic);
    st->Ph.MAG_ONLY(1) = 0;

    // A non-magnetic atom adds only to the nuclear part.
    st->At.N_t(2) = 0;
    const Result one = eval(*st, c);
    EXPECT_FLOAT_EQ(one.nuclear, both.nuclear);
    EXPECT_NE(one.magnetic, both.magnetic);
    st->At.N_t(2) = 1;

    // No magnetic species in the pattern: no magnetic contribution of that atom.
    st->PP.Atom_Scat(1, 2, 1) = 0;
    st->PP.Atom_Scat(2, 2, 1) = 0;
    EXPECT_EQ(eval(*st, c).magnetic, 0.0f);
    st->PP.Atom_Scat(1, 2, 1) = 1;
    st->PP.Atom_Scat(2, 2, 1) = 1;

    // A moment parallel to the scattering vector is not seen: one atom in P 1 with m along c*.
    auto p1 = Magnetic_State("P 1", 10, 1);
    p1->Ph.Isy(1) = 2;
    auto& g = p1->Ph.Msg_Phase(1);
    g.ops = {p1->Ph.Phase_SpaceGroup(1).Ops[0]};
    TSML_Mag_Structures::Mag_Oper_Type e;
    e.moment_rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    g.mag_ops = {e};
    p1->At.Atom_Par(1, 5) = 1.0f;
    p1->At.Atom_Par(1, 7) = 1.5f; // along b: perpendicular to a* in the monoclinic (b unique) cell
    p1->Dyn.IHKL(1, 1) = 1;
    EXPECT_NEAR(eval(*p1, call_for(*p1, {0, 1, 0})).magnetic, 0.0f, 1e-7);
    EXPECT_GT(eval(*p1, call_for(*p1, {1, 0, 0})).magnetic, 0.1f);

    // A vanishing scattering vector: no value, no vector.
    auto c0 = c;
    c0.s2 = 0.0f;
    EXPECT_EQ(eval(*st, c0).magnetic, 0.0f);
}

// Central differences of nuclear + magnetic against the analytic derivatives of every parameter role.
TEST(SfacNucMag, DerivativesFollowTheValue) {
    Sfac_Mag_Options domain;
    domain.domain = refine::IntMat3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    domain.domain_shift = std::array<float, 3>{0.1f, 0.25f, 0.0f};
    Sfac_Mag_Options twin;
    twin.domain = refine::IntMat3{{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
    twin.letter = 'T';
    struct Case {
        const char* name;
        int jbt;
        bool betas;
        int irf;
        Sfac_Mag_Options o;
    } cases[] = {
        {"components", 10, true, 0, {}},     {"spherical", -10, true, 4, {}},
        {"domain shift", 10, false, 0, domain}, {"twin", -10, false, 4, twin},
    };
    const std::array<double, 3> H{1, 2, -1};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto st = joint_state(k.jbt, k.betas);
        st->PP.Irf(1, 1) = k.irf;
        st->At.N_t(2) = 3;
        st->Ctl.MAXS = 100;
        int n = 0;
        std::vector<std::pair<int, int>> roles;
        for (int i = 1; i <= 2; ++i)
            for (int col : {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18}) {
                if (i == 2 && (col == 2 || col >= 13)) continue; // held by the 2/m site
                if (col >= 13 && !k.betas) continue;            // N_t 1: no beta derivatives
                st->At.Atom_Code(i, col) = ++n;
                st->At.Atom_Mult(i, col) = 1.0f;
                roles.push_back({i, col});
            }
        const auto c = call_for(*st, H);
        std::vector<float> d(std::size_t(n + 1), 0.0f);
        eval(*st, c, k.o, d.data());
        for (int r = 0; r < n; ++r) {
            const auto [i, col] = roles[std::size_t(r)];
            float& x = st->At.Atom_Par(i, col);
            const float x0 = x;
            const float h = col >= 13 ? 1e-4f : col >= 6 && k.jbt < 0 && col > 6 ? 0.05f : 1e-3f;
            x = x0 + h;
            const Result up = eval(*st, c, k.o);
            x = x0 - h;
            const Result dn = eval(*st, c, k.o);
            x = x0;
            const double fd = ((up.nuclear + up.magnetic) - (dn.nuclear + dn.magnetic)) / (2.0 * h);
            EXPECT_NEAR(d[std::size_t(r + 1)], fd, 2e-2 * std::abs(fd) + 2e-3) << "atom " << i << " column " << col;
        }
    }
}

// A magnetic multiplier of 0.5 halves the magnetic derivative; the nuclear term takes its sign only.
TEST(SfacNucMag, MultiplierRules) {
    auto st = joint_state(10, false);
    st->Ctl.MAXS = 10;
    const auto c = call_for(*st, {1, 1, 1});
    st->At.Atom_Code(1, 6) = 1; // moment: magnetic only
    st->At.Atom_Code(1, 4) = 2; // B: nuclear and magnetic
    std::vector<float> d1(3, 0.0f), d2(3, 0.0f);
    st->At.Atom_Mult(1, 6) = 1.0f;
    st->At.Atom_Mult(1, 4) = 1.0f;
    eval(*st, c, {}, d1.data());
    st->At.Atom_Mult(1, 6) = 0.5f;
    st->At.Atom_Mult(1, 4) = 0.5f;
    eval(*st, c, {}, d2.data());
    EXPECT_NEAR(d2[1], 0.5f * d1[1], 1e-6f * (1 + std::abs(d1[1])));
    // B: the nuclear part is halved as the magnetic part is (the shift of B is halved too).
    EXPECT_NEAR(d2[2], 0.5f * d1[2], 1e-5f * (1 + std::abs(d1[2])));
    st->At.Atom_Code(1, 6) = 0;
    st->Dyn.IHKL(1, 1) = 0;
    std::vector<float> dn_half(3, 0.0f), dn_full(3, 0.0f);
    eval(*st, c, {}, dn_half.data());
    st->At.Atom_Mult(1, 4) = 1.0f;
    eval(*st, c, {}, dn_full.data());
    ASSERT_NE(dn_full[2], 0.0f);
    EXPECT_NEAR(dn_half[2], 0.5f * dn_full[2], 1e-5f * (1 + std::abs(dn_full[2])));
}

// ---- The same structure from symmetry modes (Jbt -6).

refine::Mode_Vector_Type mode_vector(int nm, const char* atm, std::array<float, 3> v, float coef) {
    refine::Mode_Vector_Type m;
    m.Nm = nm;
    m.Atm = atm;
    m.V = v;
    m.Coeff = coef;
    return m;
}

// Structural mode 1 (amplitude 0.2, coefficient 0.5) moves atom 1 from its reference position to
// (0.13, 0.27, 0.41); magnetic mode 1 (amplitude 2, coefficient 0.5, given per unit cell length)
// adds (0.5, 0, -0.6) Bohr magnetons to its reference moment. Atom 2 is given in spherical form, so
// the magnetic record naming it is ignored; the records naming Zn9 move nothing.
std::unique_ptr<Engine_State> mode_state(bool betas) {
    auto st = joint_state(10, betas);
    st->Ph.Jbt(1) = -6;
    st->At.Atom_Label(1) = "Fe1";
    st->At.Atom_Label(2) = "Fe2";
    auto& a = st->At.Atom_Par;
    const float shift[3] = {0.03f, 0.0f, -0.04f}, dm[3] = {0.5f, 0.0f, -0.6f};
    for (int k = 0; k < 3; ++k) {
        a(1, 1 + k) -= shift[k];
        a(1, 6 + k) -= dm[k];
    }
    const auto sph = spherical_of({0.8, 0.0, -1.6});
    for (int k = 0; k < 3; ++k) a(2, 6 + k) = float(sph[std::size_t(k)]);
    a(2, 12) = 2.0f;
    auto& R = st->Rec;
    R.Vector_Modes = {{mode_vector(1, "Fe1", {0.3f, 0.0f, -0.4f}, 0.5f), mode_vector(1, "Zn9", {1, 1, 1}, 1.0f)}};
    R.N_vector_modes(1) = 2;
    R.N_amplitudes(1) = 1;
    // Two records of the mode on Fe1 add up.
    R.Mag_Vector_Modes = {{mode_vector(1, "Fe1", {float(0.5 / Cell[0]), 0.0f, 0.0f}, 0.5f),
                           mode_vector(1, "Fe2", {1, 1, 1}, 1.0f), mode_vector(1, "Zn9", {1, 1, 1}, 1.0f),
                           mode_vector(1, "Fe1", {0.0f, 0.0f, float(-0.6 / Cell[2])}, 0.5f)}};
    R.N_mag_vector_modes(1) = 4;
    R.N_mag_amplitudes(1) = 1;
    st->PP.Prof_Par(1, 98, 1) = 0.2f;
    st->PP.Prof_Par(1, 99, 1) = 2.0f;
    return st;
}

Result eval_modes(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o = {}, float* d = nullptr,
                  bool fast = false) {
    st.Ph.Sfac_Ready(1, 1) = 0;
    st.Ph.Sfac_Ready(1, 2) = 0;
    Sfac_Call cc = c;
    cc.deriv = d;
    Result r;
    (fast ? refine::Sfac_Nuc_Mag_Modes_Fast : refine::Sfac_Nuc_Mag_Modes)(st, cc, o, r.nuclear, r.magnetic);
    return r;
}

TEST(SfacNucMagModes, ModesGiveTheCctbxAndBruteForceValues) {
    auto st = mode_state(true);
    expect_nuclear_rows(*st, eval_modes);
    auto sm = mode_state(false);
    expect_magnetic_rows(*sm, eval_modes);
}

// Prepared positions and moments serve until their flags are cleared; the dispatcher's Jbt -6
// branch adds the two parts and keeps the magnetic one.
TEST(SfacNucMagModes, AmplitudesActWhenTheFlagsAreCleared) {
    auto st = mode_state(false);
    const auto c = call_for(*st, {1, 2, -1});
    const Result r0 = eval_modes(*st, c);
    Result r;
    st->PP.Prof_Par(1, 98, 1) = 0.5f;
    st->PP.Prof_Par(1, 99, 1) = -1.0f;
    refine::Sfac_Nuc_Mag_Modes(*st, c, {}, r.nuclear, r.magnetic);
    EXPECT_EQ(r.nuclear, r0.nuclear);
    EXPECT_EQ(r.magnetic, r0.magnetic);
    st->Ph.Sfac_Ready(1, 1) = 0; // positions only
    refine::Sfac_Nuc_Mag_Modes(*st, c, {}, r.nuclear, r.magnetic);
    EXPECT_NE(r.nuclear, r0.nuclear);
    const float moved_nuclear = r.nuclear, same_moments = r.magnetic;
    st->Ph.Sfac_Ready(1, 2) = 0; // moments too
    refine::Sfac_Nuc_Mag_Modes(*st, c, {}, r.nuclear, r.magnetic);
    EXPECT_EQ(r.nuclear, moved_nuclear);
    EXPECT_NE(r.magnetic, same_moments);

    st->Ph.Sfac_Ready(1, 1) = st->Ph.Sfac_Ready(1, 2) = 0;
    float result = 0.0f, mag = -1.0f;
    refine::Sfac_Dispatch_Intensity(*st, c, result, &mag);
    EXPECT_FLOAT_EQ(result, r.nuclear + r.magnetic);
    EXPECT_FLOAT_EQ(mag, r.magnetic);
}

// Central differences of nuclear + magnetic: amplitudes (a negative multiplier flips the sign), the
// atoms' own parameters (atom 2's spherical moment, its refined coordinates), domains.
TEST(SfacNucMagModes, DerivativesFollowTheValue) {
    Sfac_Mag_Options domain;
    domain.domain = refine::IntMat3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    domain.domain_shift = std::array<float, 3>{0.1f, 0.25f, 0.0f};
    Sfac_Mag_Options twin;
    twin.domain = refine::IntMat3{{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
    twin.letter = 'T';
    struct Case {
        const char* name;
        bool betas;
        int irf;
        Sfac_Mag_Options o;
    } cases[] = {{"plain", true, 0, {}}, {"domain shift", false, 4, domain}, {"twin", false, 0, twin}};
    const std::array<double, 3> H{1, 2, -1};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto st = mode_state(k.betas);
        st->PP.Irf(1, 1) = k.irf;
        st->Ctl.MAXS = 100;
        // (atom, column) of atom parameters; (0, slot) of amplitudes.
        std::vector<std::pair<int, int>> roles{{0, 98}, {0, 99}};
        st->PP.Prof_Code(1, 98, 1) = 1;
        st->PP.Prof_Mult(1, 98, 1) = 1.0f;
        st->PP.Prof_Code(1, 99, 1) = 2;
        st->PP.Prof_Mult(1, 99, 1) = -1.0f;
        int n = 2;
        for (const auto& [i, col] : std::vector<std::pair<int, int>>{{1, 4}, {1, 5}, {2, 1}, {2, 3}, {2, 4}, {2, 6}, {2, 7}, {2, 8}}) {
            st->At.Atom_Code(i, col) = ++n;
            st->At.Atom_Mult(i, col) = 1.0f;
            roles.push_back({i, col});
        }
        if (k.betas)
            for (int col = 13; col <= 18; ++col) {
                st->At.Atom_Code(1, col) = ++n;
                st->At.Atom_Mult(1, col) = 1.0f;
                roles.push_back({1, col});
            }
        const auto c = call_for(*st, H);
        std::vector<float> d(std::size_t(n + 1), 0.0f);
        eval_modes(*st, c, k.o, d.data());
        for (int r = 0; r < n; ++r) {
            const auto [i, col] = roles[std::size_t(r)];
            float& x = i == 0 ? st->PP.Prof_Par(1, col, 1) : st->At.Atom_Par(i, col);
            const float x0 = x;
            const float h = col >= 13 && i > 0 ? 1e-4f : i == 2 && col > 6 ? 0.05f : 1e-3f;
            x = x0 + h;
            const Result up = eval_modes(*st, c, k.o);
            x = x0 - h;
            const Result dn = eval_modes(*st, c, k.o);
            x = x0;
            const double sign = i == 0 && col == 99 ? -1.0 : 1.0;
            const double fd = sign * ((up.nuclear + up.magnetic) - (dn.nuclear + dn.magnetic)) / (2.0 * h);
            EXPECT_NEAR(d[std::size_t(r + 1)], fd, 2e-2 * std::abs(fd) + 2e-3) << "atom " << i << " column " << col;
        }
    }
}

// A refined reference coordinate or moment component takes its own derivative and passes nothing to
// the amplitudes; an amplitude whose code is 0 moves the structure but receives nothing.
TEST(SfacNucMagModes, OwnCodesKeepTheirDerivatives) {
    auto st = mode_state(false);
    st->Ctl.MAXS = 10;
    const auto c = call_for(*st, {1, 2, -1});
    st->PP.Prof_Code(1, 98, 1) = 1;
    st->PP.Prof_Mult(1, 98, 1) = 1.0f;
    st->PP.Prof_Code(1, 99, 1) = 2;
    st->PP.Prof_Mult(1, 99, 1) = 1.0f;
    std::vector<float> all(5, 0.0f);
    eval_modes(*st, c, {}, all.data());
    st->At.Atom_Code(1, 1) = 3; // x of atom 1: d x / d A1 = 0.5 x 0.3
    st->At.Atom_Mult(1, 1) = 1.0f;
    st->At.Atom_Code(1, 8) = 4; // m_z of atom 1: d m_z / d A2 = -0.6 / 2
    st->At.Atom_Mult(1, 8) = 1.0f;
    std::vector<float> own(5, 0.0f);
    eval_modes(*st, c, {}, own.data());
    ASSERT_NE(own[3], 0.0f);
    ASSERT_NE(own[4], 0.0f);
    EXPECT_NEAR(own[1] + 0.15f * own[3], all[1], 1e-4f * (1 + std::abs(all[1])));
    EXPECT_NEAR(own[2] - 0.3f * own[4], all[2], 1e-4f * (1 + std::abs(all[2])));

    st->PP.Prof_Code(1, 98, 1) = 0;
    st->PP.Prof_Code(1, 99, 1) = 0;
    std::vector<float> none(5, 0.0f);
    eval_modes(*st, c, {}, none.data());
    EXPECT_EQ(none[1], 0.0f);
    EXPECT_EQ(none[2], 0.0f);
    EXPECT_NEAR(none[3], own[3], 1e-5f * (1 + std::abs(own[3])));
}

} // namespace
