// The per-(reflection, atom) scattering table of the simulation: the analytic record with f', the
// Mott-Bethe value of electron data, the magnetic <j0> column (left as it was for an atom without a
// magnetic record), the size check against MaxPOINT, and the symmetry-mode kernel that reads the
// table against the crystal kernel for the same moved atoms.
#include <gtest/gtest.h>

#include <cmath>

#include "integrated_fixture.hpp"
#include "refine/intensities/integrated_simulation.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "symmetry/construction.hpp"

namespace {

struct Tables : int_test::Job {
    Tables(int max_point = 40) : Job(20, max_point, 2) {
        auto& S = *st;
        S.Ph.Nat(1) = 2;
        for (int k = 6; k <= 11; ++k) S.PP.Prof_Par(1, k, 1) = 0.0f;
        S.PP.Prof_Par(1, 6, 1) = 1.0f; // 1/d^2 = h^2: s^2 = h^2 / 4
        S.PP.Nref_Total(1, 1) = 3;
        for (int i = 0; i < 3; ++i) S.Dyn.IREFS(20 - i, 1) = refine::Reflection_Code(i + 1, 0, 0, 1, 1);
        // Species 1: C = 3, Z = 8; species 2 a magnetic record A a B b C c D.
        S.PP.Atom_Scat(1, 1, 1) = 1;
        S.PP.Atom_Scat(2, 1, 1) = 1;
        S.PP.Atom_Scat(2, 2, 1) = 2;
        S.Pat.Scat_Coef(9, 1, 1) = 3.0f;
        S.Pat.Scat_Coef(11, 1, 1) = 8.0f;
        S.Pat.Scat_Val1(1, 1) = 0.5f;
        const float j0[7] = {0.4f, 10.0f, 0.5f, 3.0f, 0.1f, 1.0f, 0.0f};
        for (int i = 0; i < 7; ++i) S.Pat.Scat_Coef(i + 1, 2, 1) = j0[i];
    }
};

TEST(Atom_Tables, Values_By_Kind) {
    Tables t;
    auto& S = *t.st;
    S.Rec.Int_Work.Atom_Refl_Table.assign(12, -9.0f);
    refine::Atom_Reflection_Tables(S, 1, 1, 0, 20, 18);
    // Row (j_top - j) * NATM + a: reflection (2 0 0) is the second, s^2 = 1.
    EXPECT_FLOAT_EQ(refine::Atom_Table_Value(S, 3, 1), 3.5f); // f' + C
    EXPECT_FLOAT_EQ(refine::Atom_Table_Value(S, 3, 2), -9.0f); // no magnetic record: kept
    const float s2 = 1.0f;
    EXPECT_NEAR(refine::Atom_Table_Value(S, 4, 2),
                0.4f * std::exp(-10.0f * s2) + 0.5f * std::exp(-3.0f * s2) + 0.1f * std::exp(-1.0f * s2), 1e-6);
    // Electron data: 0.023934 (Z - f) / s2 with f the X-ray value at s2 = 0.25 (reflection 1 0 0).
    S.PP.Jtyp(1, 1) = 4;
    S.Pat.Scat_Val1(1, 1) = 0.0f;
    refine::Atom_Reflection_Tables(S, 1, 1, 0, 20, 18);
    EXPECT_NEAR(refine::Atom_Table_Value(S, 1, 1), 0.47868f, 1e-5);
}

TEST(Atom_Tables, Size_Is_Checked) {
    Tables fits(6); // 2 atoms x 3 reflections = MaxPOINT
    EXPECT_NO_THROW(refine::Atom_Reflection_Tables(*fits.st, 1, 1, 0, 20, 18));
    Tables over(5);
    EXPECT_THROW(refine::Atom_Reflection_Tables(*over.st, 1, 1, 0, 20, 18), refine::Fatal_Stop);
    EXPECT_TRUE(over.said("Number of atoms x Reflections too big!: NATM x NREF ="));
    EXPECT_TRUE(over.said("increase MaxPOINT above NATM x NREF"));
}

TEST(Atom_Tables, Mode_Kernel_Matches_The_Crystal_Kernel) {
    Tables t(40);
    auto& S = *t.st;
    t.phase(1, "P 21 21 21", {6.0f, 7.0f, 8.0f, 90, 90, 90});
    S.Ph.Nsym(1) = S.Ph.Phase_SpaceGroup(1).Reduced_Op_Count;
    S.Ph.Cen(1) = 1;
    S.Ph.Sym_Mult_Sq(1) = 1;
    S.Ph.Sym_Mult(1) = 1.0f;
    S.Pat.Scat_Val2(1, 1) = 0.3f;
    S.Pat.Scat_Coef(1, 1, 1) = 2.0f;
    S.Pat.Scat_Coef(2, 1, 1) = 5.0f;
    const float base[2][5] = {{0.11f, 0.23f, 0.37f, 0.6f, 1.0f}, {0.41f, 0.05f, 0.77f, 1.1f, 0.5f}};
    for (int a = 1; a <= 2; ++a)
        for (int c = 1; c <= 5; ++c) S.At.Atom_Par(a, c) = base[a - 1][c - 1];
    S.At.Atom_Label(1) = "Fe1";
    S.At.Atom_Label(2) = "O1";
    S.Rec.Vector_Modes.assign(1, {});
    refine::Mode_Vector_Type m;
    m.Nm = 1;
    m.Atm = "Fe1";
    m.Coeff = 0.5f;
    m.V = {0.01f, 0.0f, -0.02f};
    S.Rec.Vector_Modes[0].push_back(m);
    S.PP.Prof_Par(1, 98, 1) = 2.0f; // amplitude 1
    S.Dyn.IREFS(20, 1) = refine::Reflection_Code(1, 2, 3, 1, 1);
    S.PP.Nref_Total(1, 1) = 1;
    const std::array<float, 3> h{1, 2, 3};
    const float s2 = 0.25f * (1 / 36.0f + 4 / 49.0f + 9 / 64.0f);
    S.PP.Prof_Par(1, 6, 1) = 1 / 36.0f;
    S.PP.Prof_Par(1, 7, 1) = 1 / 49.0f;
    S.PP.Prof_Par(1, 8, 1) = 1 / 64.0f;
    refine::Atom_Reflection_Tables(S, 1, 1, 0, 20, 20);
    S.Ph.Jbt(1) = 6;
    const float direct = refine::Sfac_Atoms_Direct(S, 1, 20, 20, 1, 0, h, s2);
    // The crystal kernel with Fe1 moved by coeff x V x amplitude.
    S.Ph.Jbt(1) = 0;
    S.At.Atom_Par(1, 1) += 0.01f;
    S.At.Atom_Par(1, 3) -= 0.02f;
    float crystal = 0.0f;
    refine::Sfac_Crystal(S, 1, 20, 1, S.Ph.Nsym(1), 2, 0, 1, h, s2, crystal, nullptr);
    EXPECT_NEAR(direct, crystal, 1e-4f * crystal);
    EXPECT_GT(direct, 0.0f);
}

} // namespace
