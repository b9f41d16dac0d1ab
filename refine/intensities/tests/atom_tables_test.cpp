// The per-(reflection, atom) scattering table of the simulation: the analytic record with f', the
// Mott-Bethe value of electron data, the magnetic <j0> column (left as it was for an atom without a
// magnetic record), and the size check against MaxPOINT.
#include <gtest/gtest.h>

#include <cmath>

#include "integrated_fixture.hpp"
#include "refine/intensities/integrated_simulation.hpp"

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

} // namespace
