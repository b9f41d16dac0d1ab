// The magnetic section of the per-cycle listing: the clean-ups of the shift step (angles folded into
// +-360, the magnetic phase reduced to its fraction, minimum moduli), the moment modulus with its
// standard deviation and the 0.9999 cap, the moment store, the domain populations and their sum, the
// moments of symmetry-mode phases and the magnetisation of the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_results.hpp"
#include "refine/listing/magnetic_results.hpp"

namespace {

using listing_tests::Phase_Run;
using listing_tests::stop_of;

// A helix (Hel 1) keeps its imaginary moment orthogonal to the real one; the shift step sets it,
// with no line written, and the listing lists the value it set. Orthorhombic cell: R.I = 0 in
// components along the axes.
TEST(MagneticListing, HelixImaginaryMomentKeptOrthogonalByTheShiftStep) {
    const float start[6] = {1.0f, 0.5f, 1.0f, 1.0f, 2.0f, 5.0f}; // Rx Ry Rz Ix Iy Iz
    {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = 1;
        st.Ph.Hel(1) = 1;
        st.At.N_t(1) = 1;
        for (int i = 4; i <= 6; ++i) st.PP.Phase_Cell(1, i, 1) = 90.0f;
        for (int i = 0; i < 6; ++i) st.At.Atom_Par(1, 6 + i) = start[i];
        r.refine_atom(1, 8, 1, 0.5f, 1.0e-4f); // Rz moves to 1.5
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 8), 1.5f);
        EXPECT_NEAR(st.At.Atom_Par(1, 11), -(1.0 * 1.0 + 0.5 * 2.0) / 1.5, 1e-6);
        EXPECT_TRUE(r.out().empty());
        const float iz = st.At.Atom_Par(1, 11);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
        EXPECT_EQ(st.At.Atom_Par(1, 11), iz);
    }
    // Not refined Rz: the imaginary part stays as it is.
    Phase_Run q;
    q.st->Ph.Jbt(1) = 1;
    q.st->Ph.Hel(1) = 1;
    q.st->At.N_t(1) = 1;
    for (int i = 0; i < 6; ++i) q.st->At.Atom_Par(1, 6 + i) = start[i];
    q.refine_atom(1, 6, 1, 0.5f, 1.0e-4f);
    q.L.Shifts = refine::Apply_Shifts(*q.st, q.L.Cycle);
    EXPECT_FLOAT_EQ(q.st->At.Atom_Par(1, 11), 5.0f);
}

TEST(MagneticListing, ShiftCleanUpsByDescription) {
    struct Case {
        const char* what;
        int jbt, hel, mag_flag, slot;
        float start, shift, want;
    };
    const Case cases[] = {
        {"spherical Rphi 370 -> 10", -1, 0, 1, 7, 360.0f, 10.0f, 10.0f},
        {"spherical Rphi -370 -> -10", -1, 0, 1, 7, -360.0f, -10.0f, -10.0f},
        {"MagPh 1.25 -> 0.25", 1, 0, 0, 12, 1.0f, 0.25f, 0.25f},
        {"MagPh -1.25 -> -0.25", 1, 0, 0, 12, -1.0f, -0.25f, -0.25f},
        {"user model slot 12 folded modulo 360", 5, 0, 0, 12, 360.0f, 10.0f, 10.0f},
        {"helix Chi 400 -> 40", -1, 2, 1, 8, 390.0f, 10.0f, 40.0f},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = c.jbt;
        st.Ph.Hel(1) = c.hel;
        st.At.N_t(1) = st.At.N_t(2) = 1;
        st.At.Atom_Par(1, 6) = 2.0f;
        st.At.Atom_Par(1, c.slot) = c.start;
        r.refine_atom(1, c.slot, 1, c.shift, 1.0e-4f);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, c.mag_flag);
        EXPECT_NEAR(st.At.Atom_Par(1, c.slot), c.want, 1e-4) << c.what;
        EXPECT_NEAR(st.Dyn.VALX(1), c.want, 1e-4) << c.what << ": the record holds the cleaned value";
    }
    // A helix atom with Mr = 0 and a refined slot ends with Mr = 1e-4; an unrefined Rphi of 370 stays.
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = -1;
    st.Ph.Hel(1) = 2;
    st.At.N_t(1) = 1;
    st.At.N_t(2) = 2; // no moment: no line, no row
    st.At.Atom_Par(1, 6) = 0.0f;
    st.At.Atom_Par(1, 9) = 370.0f;
    r.refine_atom(1, 7, 1, 0.0f, 1.0e-4f);
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 6), 1.0e-4f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 9), 370.0f);
}

TEST(MagneticListing, ComponentsModulusSigmaAndStore) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = 1;
    st.At.N_t(1) = st.At.N_t(2) = 1;
    // Orthogonal cell: R = (1, 2, 2) muB gives M = 3 whatever the lengths; the axis cosines come from
    // the cell of the pattern the phase contributes to.
    for (int i = 0; i < 6; ++i) st.PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 4.0f + float(i) : 90.0f;
    st.At.Atom_Par(1, 6) = 1.0f;
    st.At.Atom_Par(1, 7) = 2.0f;
    st.At.Atom_Par(1, 8) = 2.0f;
    r.refine_atom(1, 6, 1, 0.0f, 0.0004f); // sigma 0.02 on Rx (listed 20: the float 0.01999.. rounded); sM = 0.02 / 3, 3.000(7)
    st.At.Atom_Par(2, 6) = 0.01f;          // a huge sigma on a small moment: sM 1.0 listed as it is, 0.0(10)
    r.refine_atom(2, 6, 2, 0.0f, 1.0f);
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
    const auto m = refine::Moment_Modulus_Of(st, 1, 1, 6, {1.0, 2.0, 2.0}, {0.0, 0.0, 0.0});
    EXPECT_NEAR(m.M, 3.0, 1e-6);
    EXPECT_NEAR(m.sigma, 0.02 / 3.0, 1e-6);
    const auto sum = r.sum();
    bool large = false, first = false;
    for (const auto& l : sum) {
        first = first || l.find(" Ca1      1.000( 20)   2.000(  0)   2.000(  0)     3.000(   7)") == 0;
        large = large || (l.rfind(" O1", 0) == 0 && l.find("     0.0(  10)") != std::string::npos);
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(large);
    EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Cryst(2, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Sigma(1, 1, 1), 0.02f);
}

// The .sum lines of basis-function coefficients (F9.4 and the su in units of its last digit) and of
// spherical components (F8.3 and the su in F6.3) show every real su, through the one value(su) rule: a
// su of 1e-5 was "(   0)" and "( 0.000)". Where the su shows in the columns, the columns are as they were.
TEST(MagneticListing, BasisAndSphericalLinesShowEverySu) {
    struct Case {
        const char* what;
        int isy, mag_flag;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"basis functions", -2, 0,
         {"   Ca1    C1= 0.500000(  10) C2=   0.2500(  12) C3=   0.0000(   0)", "          Phase/2pi=   0.1250(   0)"}},
        {"spherical", 0, 1,
         {" Ca1       0.500000( 0.000010)    0.250( 0.001)    0.000( 0.000)    0.1250(   0)",
          "        -0.000( 0.000)   -0.000( 0.000)    0.500000( 0.000010) "}},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = 1;
        st.Ph.Isy(1) = c.isy;
        st.At.N_t(1) = 1;
        for (int i = 0; i < 6; ++i) st.PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 4.0f + float(i) : 90.0f;
        st.At.Atom_Par(1, 6) = 0.5f;
        st.At.Atom_Par(1, 7) = 0.25f;
        st.At.Atom_Par(1, 12) = 0.125f;
        r.refine_atom(1, 6, 1, 0.0f, 1.0e-10f); // su 1e-5
        r.refine_atom(1, 7, 2, 0.0f, 1.44e-6f); // su 0.0012
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 1, 1, 0, c.mag_flag);
        const auto sum = r.sum();
        for (const std::string& w : c.want)
            EXPECT_NE(std::find(sum.begin(), sum.end(), w), sum.end()) << c.what << ": no line \"" << w << '"';
        if (::testing::Test::HasFailure())
            for (const auto& l : sum) ADD_FAILURE() << c.what << ": " << l;
    }
}

TEST(MagneticListing, DomainPopulationsSumToOne) {
    for (bool chiral : {false, true}) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = 1;
        st.Ph.MAGDOM_INDEX(1) = 1;
        refine::Magdom_Set_Type s;
        s.N_Dom = 3;
        s.Chiral = chiral;
        for (int d = 0; d < 3; ++d) s.Dom[std::size_t(d)].Dom_Pop = {0.3f, 0.1f};
        s.Dom[0].Dom_Num[0] = 1;
        s.Dom[0].Dom_Code[0] = 1.0f;
        st.Rec.Magdom_Set.push_back(s);
        r.refine_atom(1, 20, 1, 0.05f, 1.0e-4f); // parameter 1's shift and variance
        st.At.Atom_Code(1, 20) = 0;
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
        const auto& D = st.Rec.Magdom_Set[0].Dom;
        EXPECT_NEAR(D[0].Dom_Pop[0], 0.35f, 1e-6);
        float total = 0.0f;
        for (int d = 0; d < 3; ++d) total += D[std::size_t(d)].Dom_Pop[0] + (chiral ? D[std::size_t(d)].Dom_Pop[1] : 0.0f);
        EXPECT_NEAR(total, 1.0f, 1e-6) << chiral;
    }
}

// Moments built from a magnetic mode: Ca1 and O1 get +-amplitude x (a Vx, b Vy, c Vz) on the 4 x 5 x 6
// cell; amplitude 1 with sigma 0.01 gives (3, 0, 2) with sigmas (0.03, 0, 0.02); the three components
// come from the one amplitude, so sM = |M| sigma(A) = 0.0361 (not 0.0273, as if they were independent).
// Opposite moments of one amplitude magnetise nothing, exactly: no su.
TEST(MagneticListing, SymmetryModeMomentsAndMagnetisation) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = -6;
    st.Ph.Isy(1) = 2;
    st.Ph.SHUB_INPUT(1) = 1; // given by its magnetic group: the cycle lists its moments
    st.At.N_t(1) = st.At.N_t(2) = 1;
    st.Rec.N_amplitudes(1) = 0;
    st.Rec.N_mag_amplitudes(1) = 1;
    st.Rec.Mag_Vector_Modes.resize(1);
    for (const auto& [label, sign] : {std::pair{"Ca1", 1.0f}, std::pair{"O1", -1.0f}}) {
        refine::Mode_Vector_Type v;
        v.Nm = 1;
        v.Atm = label;
        v.Coeff = 1.0f;
        v.V = {sign * 0.75f, 0.0f, sign * 2.0f / 6.0f};
        st.Rec.Mag_Vector_Modes[0].push_back(v);
    }
    st.PP.Prof_Par(1, 98, 1) = 1.0f;
    st.PP.Prof_Code(1, 98, 1) = 1;
    st.PP.Prof_Mult(1, 98, 1) = 1.0f;
    st.Dyn.RJAC(1, 1) = 1.0e-4f;
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    // The shift step fills the moment store; the listing lists the same moments.
    EXPECT_NEAR(st.Rec.Mag_Moment_Cryst(1, 1, 1), 3.0f, 1e-5);
    refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
    const auto out = r.out(), sum = r.sum();
    const std::vector<std::string> want_out{" Ca1       3.0000  0.0300   0.0000  0.0000   2.0000  0.0200   3.6056   0.0361",
                                            " O1       -3.0000  0.0300   0.0000  0.0000  -2.0000  0.0200   3.6056   0.0361"};
    for (const auto& w : want_out) {
        EXPECT_NE(std::find(out.begin(), out.end(), w), out.end()) << w;
        EXPECT_NE(std::find(sum.begin(), sum.end(), w), sum.end()) << w;
    }
    EXPECT_NEAR(st.Rec.Mag_Moment_Cryst(3, 2, 1), -2.0f, 1e-5);
    EXPECT_NEAR(st.Rec.Mag_Moment_Sigma(1, 1, 1), 0.03f, 1e-6);
    for (const auto* lines : {&out, &sum}) {
        const auto at = std::find(lines->begin(), lines->end(), " => Vector Magnetization per unit cell:   0.000( 0.000)    0.000( 0.000)    0.000( 0.000)");
        ASSERT_NE(at, lines->end());
        EXPECT_EQ(at[-1], "                                            Ma  (sMa)        Mb  (sMb)        Mc  (sMc)");
        EXPECT_EQ(at[1], " => Module of Magnetization per unit cell:   0.000( 0.000)");
    }
}

TEST(MagneticListing, MagnetisationOverTheOperators) {
    using M3 = std::array<std::array<double, 3>, 3>;
    const M3 one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const M3 ortho{{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}};
    // Hexagonal a = b = 3, c = 5: crystal to orthonormal with a along x.
    const double h = std::sqrt(3.0) / 2.0;
    const M3 hexa{{{3, -1.5, 0}, {0, 3 * h, 0}, {0, 0, 5}}};
    // Monoclinic a = 4, b = 4.5, c = 6, beta = 110 degrees: the columns are the axes, a along x.
    const double beta = 110.0 * std::acos(-1.0) / 180.0;
    const M3 mono{{{4, 0, 6 * std::cos(beta)}, {0, 4.5, 0}, {0, 0, 6 * std::sin(beta)}}};
    struct Case {
        const char* what;
        M3 C;
        std::array<double, 3> L;
        std::vector<M3> R;
        std::vector<refine::Moment_Row> rows;
        std::array<double, 3> M;
        double module;
    };
    const Case cases[] = {
        {"a 2-fold along c keeps only mz", ortho, {4, 5, 6}, {one, two_z}, {{{1, 0, 2}, {0.1, 0, 0.2}, 1.0}}, {0, 0, 2}, 2.0},
        {"ferromagnet of two half atoms", ortho, {4, 5, 6}, {one}, {{{3, 0, 0}, {}, 0.5}, {{3, 0, 0}, {}, 0.5}}, {3, 0, 0}, 3.0},
        {"moment along a + b of a hexagonal cell", hexa, {3, 3, 5}, {one}, {{{1, 1, 0}, {}, 1.0}}, {1, 1, 0}, 1.0},
        // Two parallel moments of 1 muB along a and c: twice the one moment's length, sqrt(2 + 2 cos beta).
        {"two parallel moments of a monoclinic cell", mono, {4, 4.5, 6}, {one}, {{{1, 0, 1}, {}, 1.0}, {{1, 0, 1}, {}, 1.0}},
         {2, 0, 2}, 2.0 * std::sqrt(2.0 + 2.0 * std::cos(beta))},
    };
    for (const Case& c : cases) {
        const auto m = refine::Cell_Magnetisation(c.C, c.L, c.R, c.rows);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.M[std::size_t(i)], c.M[std::size_t(i)], 1e-12) << c.what;
        EXPECT_NEAR(m.module, c.module, 1e-12) << c.what;
    }
    // The images of one atom move together: under {1, 2z} its mx cancels (no su, it is 0 by symmetry)
    // and its mz counts whole, sigma 0.2; two independent atoms add in quadrature.
    const auto m = refine::Cell_Magnetisation(ortho, {4, 5, 6}, {one, two_z}, {{{1, 0, 2}, {0.1, 0, 0.2}, 1.0}});
    EXPECT_EQ(m.sigma[0], 0.0);
    EXPECT_NEAR(m.sigma[2], 0.2, 1e-12);
    const auto two = refine::Cell_Magnetisation(ortho, {4, 5, 6}, {one}, {{{1, 0, 0}, {0.1, 0, 0}, 1.0}, {{1, 0, 0}, {0.1, 0, 0}, 1.0}});
    EXPECT_NEAR(two.sigma[0], 0.1 * std::sqrt(2.0), 1e-12);
    // The same two atoms tied to one parameter (Mn2 = +Mn1, or = -Mn1): 2 sigma, or none at all.
    refine::Moment_Row a{{1, 0, 0}, {0.1, 0, 0}, 1.0}, b = a, c = a;
    a.terms[0].add(7, 1.0);
    b.terms[0].add(7, 1.0);
    c.m[0] = -1.0;
    c.terms[0].add(7, -1.0);
    const auto variance = [](int k, int l) { return k == 7 && l == 7 ? 0.01 : 0.0; };
    EXPECT_NEAR(refine::Cell_Magnetisation(ortho, {4, 5, 6}, {one}, {a, b}, variance).sigma[0], 0.2, 1e-12);
    const auto zero = refine::Cell_Magnetisation(ortho, {4, 5, 6}, {one}, {a, c}, variance);
    EXPECT_EQ(zero.M[0], 0.0);
    EXPECT_EQ(zero.sigma[0], 0.0);
    EXPECT_EQ(zero.module_sigma, 0.0);
}

// A phase in its own magnetic group is listed and magnetised in the final cycle.
TEST(MagneticListing, ShubnikovPhaseIsListedInTheCycle) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 1;
    st.Ph.Jbt(1) = 10;
    st.Ph.Isy(1) = 2;
    st.Ph.MagMat(1) = 1;
    st.Ph.SHUB_INPUT(1) = 1;
    st.At.N_t(1) = st.At.N_t(2) = 1;
    st.At.Atom_Par(1, 6) = 3.0f;
    st.At.Atom_Par(2, 6) = 3.0f;
    r.refine_atom(1, 6, 1, 0.5f, 1.0e-4f);
    EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 6), 3.5f);
    const auto sum = r.sum();
    // Occupancies 0.5: (3.5 + 3) / 2 along a, sigma 0.5 x 0.01.
    EXPECT_NE(std::find(sum.begin(), sum.end(), " => Vector Magnetization per unit cell:   3.250( 0.005)    0.000( 0.000)    0.000( 0.000)"),
              sum.end());
}

// Every magnetic description runs through the cycle: joint crystal and magnetic phases in the crystal
// group, modulated magnetic phases and purely magnetic phases whose operators came as a magnetic group.
// Rm (or Rx, P6) moves 3 -> 3.5; a spherical Rphi 360 + 10 is folded to 10.
TEST(MagneticListing, JointModulatedAndMagneticGroupPhasesAreListedInTheCycle) {
    const char* components = " Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM   MPhas dMPhas sMPhas";
    const char* spherical = " Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas dMPhas sMPhas ";
    const char* user = " Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8";
    struct Case {
        const char* what;
        int jbt, isy, shub;
        const char* header;
    };
    const Case cases[] = {
        {"joint, components", 10, 0, 0, components},
        {"joint, spherical", -10, 0, 0, spherical},
        {"joint, operators with matrices", 10, 1, 0, components},
        {"modulated, components", 15, 1, 0, components},
        {"modulated, spherical", -15, 1, 0, spherical},
        {"components from a magnetic group", 1, 2, 1, components},
        {"user model from a magnetic group", 5, 2, 1, user},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ctl.NPHASE = 1;
        st.Ph.Jbt(1) = c.jbt;
        st.Ph.Isy(1) = c.isy;
        st.Ph.MagMat(1) = 1;
        st.Ph.SHUB_INPUT(1) = c.shub;
        st.At.N_t(1) = 1;
        st.At.N_t(2) = 2;
        st.At.Atom_Par(1, 6) = 3.0f;
        r.refine_atom(1, 6, 1, 0.5f, 1.0e-4f);
        st.At.Atom_Par(1, 7) = 360.0f;
        if (c.header == spherical) r.refine_atom(1, 7, 2, 10.0f, 1.0e-4f);
        EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "") << c.what;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 6), 3.5f) << c.what;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 7), c.header == spherical ? 10.0f : 360.0f) << c.what;
        const auto out = r.out();
        EXPECT_NE(std::find(out.begin(), out.end(), c.header), out.end()) << c.what;
        // The crystal atom O1 gets its atom line only.
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind(" O1 ", 0) == 0; }), 1)
            << c.what;
    }
}

// In a joint phase only atoms of types 1 and 3 carry moment slots: the form-factor atom Ca1 (type 4) and
// the crystal atom O1 (type 2) take no line and no row, so row 1 of the store is Mn1's moment.
TEST(MagneticListing, JointPhaseListsTheAtomsThatCarryMoments) {
    for (int jbt : {10, 15, 1}) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Nat(1) = 3;
        st.Ph.Jbt(1) = jbt;
        st.Ph.MagMat(1) = 1;
        st.At.Atom_Label(3) = "Mn1";
        for (int i = 4; i <= 6; ++i) st.PP.Phase_Cell(1, i, 1) = 90.0f;
        st.At.N_t(1) = 4;
        st.At.N_t(2) = 2;
        st.At.N_t(3) = 3;
        for (int s = 6; s <= 8; ++s) st.At.Atom_Par(3, s) = s == 6 ? 1.0f : 2.0f;
        r.refine_atom(3, 6, 1, 0.0f, 1.0e-4f);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 3, 1, 0, 0);
        const auto sum = r.sum();
        const auto starts = [&](const char* label) {
            return std::count_if(sum.begin(), sum.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; });
        };
        EXPECT_EQ(starts(" Mn1      1.000( 10)   2.000(  0)   2.000(  0)     3.000(   3)"), 1) << jbt;
        // A purely magnetic phase lists every atom that is not of type 0 or 2.
        EXPECT_EQ(starts(" Ca1"), jbt == 1 ? 1 : 0) << jbt;
        EXPECT_EQ(starts(" O1"), 0) << jbt;
        const int row = jbt == 1 ? 2 : 1;
        EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Cryst(1, row, 1), 1.0f) << jbt;
        EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Cryst(3, row, 1), 2.0f) << jbt;
    }
}

// A magnetic phase 2 named after the symmetry-mode phase 1 takes its displaced positions in the shift
// step: Mn1 of phase 1 at z = 0 moved by amplitude 0.1 along c; a name that only starts alike takes
// nothing.
TEST(MagneticListing, DisplacedPositionsFromTheNamedModePhase) {
    struct Case {
        const char* name;
        float z;
    };
    for (const Case& c : {Case{"magph1", 0.1f}, Case{"Mn magph1 spins", 0.1f}, Case{"magph12", 0.3f}, Case{"other", 0.3f}}) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = 6;
        st.Ph.Nat(1) = 1;
        st.Ph.Jbt(2) = 1;
        st.Ph.Nat(2) = 1;
        st.Ph.Phase_Name(2) = std::string(c.name);
        st.At.Atom_Label(1) = "Mn1";
        st.At.Atom_Label(2) = "Mn1";
        st.At.Atom_Par(1, 3) = 0.0f;
        st.At.N_t(2) = 1;
        st.Rec.N_amplitudes(1) = 1;
        st.Rec.Vector_Modes.resize(1);
        refine::Mode_Vector_Type v;
        v.Nm = 1;
        v.Atm = "Mn1";
        v.Coeff = 1.0f;
        v.V = {0.0f, 0.0f, 1.0f};
        st.Rec.Vector_Modes[0].push_back(v);
        st.PP.Prof_Par(1, 98, 1) = 0.1f;
        st.Ctl.NPHASE = 2;
        // The shift step takes the positions; the atom section lists them as they were before.
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 3), c.z) << c.name;
        EXPECT_FLOAT_EQ(r.L.Shifts.unrepaired(st.At.Atom_Par(2, 3)), 0.3f) << c.name;
        refine::Write_Magnetic_Cycle_Results(st, r.L, 1, 2, 1, 0);
        EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 3), c.z) << c.name;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 1), 0.1f) << c.name;
    }
}

} // namespace
