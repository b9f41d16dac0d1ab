// Site-symmetry constraints on the coordinates: the numbering contract, ties through a given or a
// searched stabiliser, the working texts, and a relation that codes cannot write.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "atoms/position_constraints.hpp"
#include "test_groups.hpp"

using namespace TSML_Atoms;
using namespace atoms_test;

TEST(PositionConstraints, NumberingAndTies) {
    // General position: uncoded coordinates with a multiplier get new numbers, a tiny one gets code 0.
    std::array<int, 3> codes{0, 7, 0};
    Vec3 mult{0.5f, 1.0f, 0.0005f};
    int counter = 10;
    Get_Position_Constraints({0.1f, 0.2f, 0.3f}, group_P21c(), counter, codes, mult);
    EXPECT_EQ(counter, 11);
    EXPECT_EQ(codes, (std::array<int, 3>{11, 7, 0}));
    EXPECT_EQ(mult, (Vec3{0.5f, 1.0f, 0.0005f}));

    // The three-fold axis x, x, x of P m -3 m (stabiliser searched): y and z follow x.
    codes = {3, 0, 0};
    mult = {-1.0f, 1.0f, 1.0f};
    counter = 3;
    std::ostringstream out;
    Get_Position_Constraints({0.2f, 0.2f, 0.2f}, group_Pm3m(), counter, codes, mult, std::nullopt, &out);
    EXPECT_EQ(codes, (std::array<int, 3>{3, 3, 3}));
    EXPECT_EQ(mult, (Vec3{-1.0f, -1.0f, -1.0f}));
    EXPECT_NE(out.str().find("     Codes   string : (   a  a  a )\n"), std::string::npos) << out.str();

    // The mirror x, -x, z given as a stabiliser of two operators (1 and -y,-x,z): y = -x.
    const std::vector<int> mirror{1, 13 + 24}; // the inversion image of y,x,-z
    codes = {};
    mult = {1, 1, 1};
    counter = 0;
    std::array<std::string, 3> texts;
    Get_Position_Constraints({0.3f, -0.3f, 0.1f}, group_Pm3m(), counter, codes, mult, std::span<const int>(mirror));
    EXPECT_EQ(codes, (std::array<int, 3>{1, 1, 3}));
    EXPECT_EQ(mult, (Vec3{1, -1, 1}));
    EXPECT_TRUE(Position_Constraint_Texts({0.3f, -0.3f, 0.1f}, group_Pm3m(), texts, std::span<const int>(mirror)));
    EXPECT_EQ(texts, (std::array<std::string, 3>{"  a", " -a", "  c"}));

    // The identity alone leaves every coordinate free, whatever the position.
    const std::vector<int> identity{1};
    codes = {5, 6, 7};
    mult = {1, 1, 1};
    Get_Position_Constraints({0, 0, 0}, group_Pm3m(), counter, codes, mult, std::span<const int>(identity));
    EXPECT_EQ(codes, (std::array<int, 3>{5, 6, 7}));
}

TEST(PositionConstraints, RelationOnTwoCoordinatesIsRefused) {
    // -y+z, -x+z, z fixes the plane z = x + y: z would depend on two free coordinates.
    const auto g = make_group("plane", 'P', false, {"x,y,z", "-y+z,-x+z,z"});
    const std::vector<int> ops{1, 2};
    std::array<int, 3> codes{0, 0, 0};
    Vec3 mult{1, 1, 1};
    int counter = 0;
    Reset_Atoms_Error();
    Get_Position_Constraints({0.1f, 0.2f, 0.3f}, g, counter, codes, mult, std::span<const int>(ops));
    EXPECT_TRUE(Err_Atoms.Err_Flag);
    EXPECT_EQ(Err_Atoms.Err_Text.trimmed().rfind("Site-symmetry constraints cannot be expressed by codes", 0), 0u);
    EXPECT_EQ(codes, (std::array<int, 3>{1, 2, 3})); // numbered, not tied
    EXPECT_EQ(mult, (Vec3{1, 1, 1}));
    std::array<std::string, 3> texts;
    EXPECT_FALSE(Position_Constraint_Texts({0.1f, 0.2f, 0.3f}, g, texts, std::span<const int>(ops)));
    Reset_Atoms_Error();
}
