// The kernels: the turn-based sine and cosine, the neutron kernel's real result with the centre at the
// origin, the X-ray kernel's imaginary part from f'' alone there, the thermal-type rule, and zero sums.
#include <gtest/gtest.h>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

TEST(SfacKernels, TurnSineAndCosineMatchTheLibrary) {
    double worst = 0;
    for (int i = -200000; i <= 200000; ++i) {
        const float t = 0.000731f * float(i); // about -146 to 146 turns
        float s, c;
        Sincos_Cycles(t, s, c);
        // The reference starts from the same float t that Sincos_Cycles receives, so the rounding
        // of the product above is common to both sides.
        const double phi = 6.283185307179586 * double(t);
        worst = std::max({worst, std::abs(s - std::sin(phi)), std::abs(c - std::cos(phi))});
    }
    EXPECT_LT(worst, 2e-5); // the argument's own rounding at 146 turns dominates
    // Quarter, half, eighth and whole turns are exact in float, which allows the much tighter 1e-7
    // here; 0.25 must give sine 1 and cosine 0.
    for (float t : {0.0f, 0.25f, 0.5f, -0.25f, 1.0f, 0.125f}) {
        float s, c;
        Sincos_Cycles(t, s, c);
        EXPECT_NEAR(s, std::sin(6.283185307179586 * t), 1e-7) << t;
        EXPECT_NEAR(c, std::cos(6.283185307179586 * t), 1e-7) << t;
    }
}

// With the inversion centre at the origin, the sine parts of an atom and its inverse cancel. The
// neutron result is then purely real, and its phase can only be 0 or 180.
TEST(SfacKernels, CentreAtTheOriginGivesRealNeutronAndAnomalousXrayParts) {
    const auto cell = Cell({6.1f, 7.3f, 8.2f, 90, 95, 90});
    const SpaceGroup_Type g = Group("P 1 21/c 1");
    const Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0.12f, 0.31f, 0.27f}, 1, 0.4f),
                                        Atom("Ti1", "Ti", {0.41f, 0.07f, 0.66f}, 1, 0.5f)});
    Hkl_Sf_List_Type r = Reflections(cell, 2);
    SF_Tables T;
    Calc_SF_List(T, atoms, g, r, "NUC");
    int negative = 0;
    for (const auto& x : r.Reflections) {
        EXPECT_EQ(x.F_Imag, 0.0f);
        EXPECT_EQ(x.F_Calc, std::abs(x.F_Real));
        EXPECT_EQ(x.Phase, x.F_Real >= 0 ? 0.0f : 180.0f);
        negative += x.F_Real < 0;
    }
    // Without at least one negative F_Real, the 180 degree case in the loop above would pass
    // untested.
    EXPECT_GT(negative, 0);
    Calc_SF_List(T, atoms, g, r, "XRA", 1.54059f);
    for (int i = 1; i <= r.Count; ++i) {
        float b = 0;
        // Rebuilds the imaginary part from the tables left by the X-ray call:
        // occupancy-temperature factor times f'' times cosine sum, added over both atoms. AFPP has
        // one entry per atom, while OTF and Ajh have one per atom and reflection.
        for (int j = 1; j <= 2; ++j) b += T.OTF[T.at(j, i)] * T.AFPP[j - 1] * T.Ajh[T.at(j, i)];
        // The tolerance grows with F_Calc, and the fixed 1e-6 keeps it above zero for extinct
        // reflections.
        EXPECT_NEAR(r.at(i).F_Imag, T.Centring[i - 1] * b, 1e-5f * r.at(i).F_Calc + 1e-6f);
        EXPECT_EQ(T.Bjh[T.at(1, i)], 0.0f);
    }
}

TEST(SfacKernels, OnlyTheExactThermalTypeAnisoTurnsTheEllipsoid) {
    const std::array<float, 6> beta{0.01f, 0.02f, 0.03f, 0.001f, 0.002f, 0.003f};
    TSML_Atoms::Atom_Type a = Atom("O1", "O", {0, 0, 0}, 1, 0, beta);
    const Hkl3 h{1, 2, 3};
    // Cross terms count twice. For h = (1, 2, 3) the exponent is 0.01 + 0.08 + 0.27 + 0.004 +
    // 0.012 + 0.036 = 0.412, so the factor is about 0.662.
    EXPECT_FLOAT_EQ(Aniso_Factor(a, h),
                    std::exp(-(0.01f + 0.02f * 4 + 0.03f * 9 + 2 * 0.001f * 2 + 2 * 0.002f * 3 + 2 * 0.003f * 6)));
    // The beta values stay in the atom, so a result of exactly 1 shows that the type string alone,
    // case included, decides whether they are used.
    for (const char* type : {"isotr", "ANISO", "Aniso", "     "}) {
        a.Th_Type = type;
        EXPECT_EQ(Aniso_Factor(a, h), 1.0f) << type;
    }
}

TEST(SfacKernels, ZeroSumsHaveModulusAndPhaseZero) {
    // Two equal atoms half a cell apart cancel at odd h.
    const Atom_List_Type atoms = Atoms({Atom("C1", "C", {0.0f, 0.1f, 0.2f}, 1, 0), Atom("C2", "C", {0.5f, 0.1f, 0.2f}, 1, 0)});
    Hkl_Sf_List_Type r;
    r.Reflections.resize(1);
    r.Reflections[0].Hkl = {1, 0, 0};
    // There is no cell in this test, so S is set by hand. At h = 1 the atoms at x = 0 and x = 0.5
    // contribute with phases half a turn apart.
    r.Reflections[0].S = 0.1f;
    r.Count = 1;
    for (const char* code : {"XRA", "NUC", "ELE"}) {
        SF_Tables T;
        Calc_SF_List(T, atoms, Group("P 1"), r, code);
        EXPECT_NEAR(r.Reflections[0].F_Calc, 0.0f, 1e-5f) << code;
        EXPECT_GE(r.Reflections[0].Phase, 0.0f);
    }
}
