// The initial form factor of the model atoms in the set-up listing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/fortran_format.hpp"
#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Sets up three atoms and checks the table of 100 form-factor values written for the DIPO and MPOL
// ones; Fe gets no block. The DIPO start is compared with a direct call of the form-factor
// routine, the MPOL values with a constant worked out by hand.
TEST(OrbitalFormFactorReport, HundredValuesOfEveryModelAtom) {
    Setup_Run_Dir r(400, 1);
    auto& st = *r.st;
    st.Ph.Nat(1) = 3;
    const char* typ[] = {"DIPO", "Fe", "MPOL"};
    for (int a = 1; a <= 3; ++a) {
        st.At.Atom_Label(a).assign("At" + std::to_string(a));
        st.At.Atom_Typ(a).assign(typ[a - 1]);
    }
    st.At.Spc(1) = 1;
    st.Rec.NORB_FRAME = 1;
    st.Rec.Orbital_Frame[0].Exponents = {0, -2, 0, 0, 0, 0};
    st.At.Atom_Par(1, 19) = 1.0f;
    st.At.Atom_Par(1, 23) = 1.0f;
    st.At.Atom_Par(1, 25) = 4.0f;
    // MPOL: species 1 with <j0> = 1 (D only): the listed values are 0.269542 W0.
    st.PP.Atom_Scat(3, 2, 1) = -1;
    st.Pat.Scat_Coef(7, 1, 1) = 1.0f;
    // W0 = 2 gives 2 x 0.269542 = 0.539084, listed as 0.5391 at every step because <j0> is
    // constant.
    st.At.Atom_Par(3, 19) = 2.0f;
    refine::Report_Orbital_Form_Factors(st, 1, 1);
    const auto l = r.listing();
    // Two blocks of 12 lines: two heading lines and ten rows of ten values, eight characters each.
    ASSERT_EQ(l.size(), 24u);
    EXPECT_EQ(l[0], " => Initial magnetic form-factor for atom: At1    DIPO");
    EXPECT_EQ(l[1], "    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 (step=0.01): ");
    float re = 0, im = 0;
    // The routine takes the square of sinTheta/Lambda: 0.01 squared is 0.0001.
    refine::Orbital_Form_Factor(st, 1, 1, 0.0001f, {0, 0, 1}, re, im);
    EXPECT_EQ(l[2].substr(0, 8), Tessera::fmt_F(re, 8, 4));
    EXPECT_EQ(l[12], " => Initial magnetic form-factor for atom: At3    MPOL");
    EXPECT_EQ(l[14].substr(0, 8), "  0.5391");
    // Characters 72 to 79 of the tenth row hold the hundredth value.
    EXPECT_EQ(l[23].substr(72, 8), "  0.5391");
}

} // namespace
