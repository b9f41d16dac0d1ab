// The R-factor block, the phase banner and the reflection lines byte for byte as gfortran writes the
// same layouts and values (tools/final_listing_golden.f90, output in tests/data).
#include <gtest/gtest.h>

#include "final_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using Final_Test::Listing_Units;

// The golden file in its three sections, split at the lines "==".
std::vector<std::string> Golden() {
    const std::string t = Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) +
                                                  "/refine/final/tests/data/final_listing_golden.txt");
    std::vector<std::string> parts(1);
    for (const auto& l : Listing_Units::lines(t)) {
        if (l == "==")
            parts.emplace_back();
        else
            parts.back() += l + "\n";
    }
    return parts;
}

TEST(FinalListingGolden, RFactorBlockAndTagLines) {
    Listing_Units u(3);
    auto& st = *u.st;
    auto& PP = st.PP;
    PP.Final_RBragg(1, 1) = 4.6612f;
    PP.Final_Rf(1, 1) = 3.5123f;
    PP.Cell_Volume(1, 1, 1) = 339.3965f;
    PP.Cell_Volume(2, 1, 1) = 0.033871f * 0.033871f;
    st.Rec.Weight_Fraction(1) = 95.25526f;
    st.Rec.Weight_Fraction_Sigma(1) = 1.054959f;
    st.Ph.ATZ(1) = 1213.05f;
    PP.Brind(1, 1) = 1.0f;
    PP.Irf(2, 1) = 4;
    st.Ph.Jbt(3) = -1;
    PP.Final_RBragg(3, 1) = 12.5f;
    st.Ctl.JCIL = 1;
    refine::Write_R_Factor_Block(st, 1);
    const auto g = Golden();
    ASSERT_EQ(g.size(), 5u);
    const std::string rpa = u.text(2);
    EXPECT_EQ(u.text(7) + rpa, g[0]);
}

TEST(FinalListingGolden, BannerAndReflectionLines) {
    Listing_Units u(1);
    auto& st = *u.st;
    auto& D = st.Dyn;
    st.Ph.Phase_Name(1) = "A phase name longer than thirty characters";
    st.Pat.NPTS(1) = 10;
    st.Pat.THMAX(1) = 20.0f;
    st.Pat.Job(1) = 2; // calculation: Iobs = Icalc = 300, sigma 0
    st.Pat.Ioc(1) = 1;
    st.PP.Prof_Par(1, 1, 1) = 2.0f;
    st.PP.Phase_Nref(1, 1) = 1;
    D.IREFS(1, 1) = refine::Reflection_Code(1, 0, 0, 1, 1);
    D.REFS(1, 1, 1) = 0.1f;
    D.REFS(1, 2, 1) = 11.0f;
    D.REFS(1, 3, 1) = 3.0f;
    D.REFS(1, 4, 1) = 2.0f;
    D.FF(1, 1) = 50.0f;
    D.CORR(1, 1) = 1.0f;
    D.MLT(1, 1) = 2;
    D.HALFG(1, 1) = D.HALFL(1, 1) = 0.1f;
    refine::Write_Phase_Banner(st, 1, 1);
    refine::Final_Reflection_Pass(st, 1, 1);
    const auto g = Golden();
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(u.text(7), g[1]);
    st.PP.Npr(1, 1) = 7; // the TCH layout
    refine::Final_Reflection_Pass(st, 1, 1);
    EXPECT_EQ(u.text(7), g[1] + g[2]);

    // Time of flight (a TCH-type code): d-hkl, alpha and beta, then CORR like every other layout (a
    // correction of 0.5 halves the intensities and shows in the last column).
    st.Pat.Uni(1) = 1;
    D.CORR(1, 1) = 0.5f;
    st.Pat.THMAX(1) = 20000.0f;
    st.PP.Npr(1, 1) = 9;
    D.REFS(1, 2, 1) = 11000.0f;
    D.REFS(1, 5, 1) = 0.5f;
    D.REFS(1, 6, 1) = 0.25f;
    refine::Final_Reflection_Pass(st, 1, 1);
    EXPECT_EQ(u.text(7), g[1] + g[2] + g[3]);

    // The split pseudo-Voigt.
    st.Pat.Uni(1) = 0;
    D.CORR(1, 1) = 1.0f;
    st.PP.Npr(1, 1) = 11;
    D.REFS(1, 2, 1) = 11.0f;
    refine::Final_Reflection_Pass(st, 1, 1);
    EXPECT_EQ(u.text(7), g[1] + g[2] + g[3] + g[4]);
}

} // namespace
