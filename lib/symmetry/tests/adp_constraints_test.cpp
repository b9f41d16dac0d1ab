// Restrictions of site rotations on the anisotropic displacement parameters. Expected relations are
// the invariant subspace of beta = R beta R^T, worked out by hand and checked with numpy's null space.
#include "symmetry/adp_constraints.hpp"

#include <gtest/gtest.h>

#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {
struct Beta_Case {
    const char* op;
    std::array<int, 6> codes;
    std::array<float, 6> multipliers;
};
} // namespace

TEST(AdpConstraints, RelationsOfSiteRotations) {
    const Beta_Case cases[] = {
        {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
        {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
        {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
        {"y,x,z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, 1}},
        {"z,x,y", {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
        {"-y,x,z", {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}},
        {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
        {"x-y,-y,-z", {1, 2, 3, 2, 5, 5}, {1, 1, 1, 0.5f, 1, 2}},
        {"-y,-x,z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}},
        {"x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}},
    };
    for (const Beta_Case& c : cases) {
        SCOPED_TRACE(c.op);
        std::array<int, 6> codes{};
        std::array<float, 6> mult{};
        Err_Symmetry.set("stale");
        Beta_Codes_From_Xyz(c.op, codes, mult);
        EXPECT_FALSE(Err_Symmetry.Err_Flag);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(mult, c.multipliers);
    }
}

TEST(AdpConstraints, Failures) {
    std::array<int, 6> codes{};
    std::array<float, 6> mult{};
    const std::array<int, 6> none{-1, -1, -1, -1, -1, -1};
    const std::array<float, 6> zero{};

    // determinant 1, trace -3: no crystallographic rotation
    Beta_Codes_From_Op(Rot3{{{-1, -1, -1}, {-1, -1, 0}, {-1, 0, -1}}}, codes, mult);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.Err_Text.str().substr(0, 43), "Symmetry relations in B Factors are wrong! ");
    EXPECT_EQ(codes, none);
    EXPECT_EQ(mult, zero);

    Beta_Codes_From_Op(Rot3{}, codes, mult);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(codes, none);

    // a text that does not read keeps the reader's message
    Beta_Codes_From_Xyz("x,y", codes, mult);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Blank operator field");
    EXPECT_EQ(codes, none);
    EXPECT_EQ(mult, zero);
}
