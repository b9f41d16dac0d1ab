// Standard form of the operators: translations into [0, 1) with the phase k.L put into the matrices,
// Seitz symbols, the phase constants and their symbols.
#include <gtest/gtest.h>

#include "job_fixture.hpp"

using namespace modalist;
using modalist::testing::run_lines;

TEST(StandardForm, SeitzSymbols) {
    struct Case { std::string xyz, element, seitz; };
    const std::vector<Case> cases{{"-x,-y+1/2,z+1/4", " 2 ( 0, 0, z) -> 4", "{2_00z|0ps}"},
                                  {"z,x,y", "3+ ( x, x, x) -> 5", "{3+_xxx|000}"},
                                  {"x+1/3,y-2/3,z+5/8", " 1            -> 1", "{1|q-ry}"},
                                  {"x+1/5,y,z", " 1            -> 1", "{1|000}"}};
    for (const auto& c : cases) EXPECT_EQ(Seitz_Symbol_Of_Op(c.xyz, c.element), c.seitz) << c.xyz;
}

TEST(StandardForm, TranslationsReducedAndPhasesCorrected) {
    // A read block of P 1 at k = (1/2,0,0): the operator x-1/2,y,z becomes x+1/2,y,z with L = (1,0,0), so its
    // matrix gains the phase k.L = 1/2; the constant of phase 1/4 is " i", of 3/4 "-i", and one 1/2 away
    // from constant a is "-a".
    auto j = run_lines({"SPGR P 1", "LITTLE_GROUP 2 3 1 -1 -1", "SG_SYMM: x,y,z", "A: 1", "B: 1", "B: 0.1", "C: 1", "C: 0.25",
                        "SG_SYMM: x-1/2,y,z", "A: 1", "B: 1", "B: 0.1", "C: 1", "C: 0.75", "KVEC 0.5 0 0 X"});
    ASSERT_EQ(j->status, 0) << j->screen.str();
    const auto& st = j->st;
    EXPECT_FLOAT_EQ(st.Op_Trans[1][0], 0.5f);
    EXPECT_FLOAT_EQ(st.Op_Phase[1], 0.5f);
    EXPECT_NEAR(st.Irreps[0].phase[1][0], 0.5f, 1e-6);
    EXPECT_NEAR(st.Irreps[1].phase[1][0], 0.6f, 1e-6);
    EXPECT_NEAR(st.Irreps[2].phase[1][0], 0.25f, 1e-6);
    ASSERT_EQ(st.Phase_Constant.size(), 3u);
    EXPECT_EQ(st.Phase_Symbol, (std::vector<std::string>{" a", " i", "-a"}));
    EXPECT_NEAR(st.Irrep_Char_Re[0][1], -1.0f, 1e-6);
}
