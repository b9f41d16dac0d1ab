// Site-symmetry constraints on a second-order tensor: general position, cubic site, a signed pattern
// from a given stabiliser, new codes and the listing.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "atoms/tensor_constraints.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "test_groups.hpp"

using namespace TSML_Atoms;
using namespace atoms_test;

TEST(TensorConstraints, GeneralPositionIsUnconstrained) {
    Tensor6 t{1, 2, 3, 0.4f, 0.5f, 0.6f};
    const Tensor6 t_in = t;
    std::array<int, 6> codes{0, 5, 0, 0, 0, 0};
    Tensor6 mult{0.5f, 1, 0.005f, 0, 0, 0};
    int counter = 10;
    Get_Tensor_Constraints({0.1f, 0.2f, 0.3f}, t, group_P21c(), counter, codes, mult);
    EXPECT_EQ(counter, 11); // only the first component gets a new code (0.005 is too small)
    EXPECT_EQ(codes, (std::array<int, 6>{11, 5, 0, 0, 0, 0}));
    EXPECT_EQ(mult, (Tensor6{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(t, t_in);
}

TEST(TensorConstraints, CubicSiteMakesTheTensorIsotropic) {
    Tensor6 t{1, 2, 3, 0.4f, 0.5f, 0.6f};
    std::array<int, 6> codes{};
    Tensor6 mult{1, 1, 1, 1, 1, 1};
    int counter = 0;
    std::ostringstream out;
    Get_Tensor_Constraints({0, 0, 0}, t, group_Pm3m(), counter, codes, mult, std::nullopt, &out);
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(t, (Tensor6{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(codes, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(mult, (Tensor6{1, 1, 1, 0, 0, 0}));
    const std::string s = out.str();
    EXPECT_EQ(s, "     Codes on TensVal       :      1    1    1    0    0    0\n"
                 "     Codes and multipliers:  a a a 0 0 0   1.000  1.000  1.000  0.000  0.000  0.000\n"
                 "     Tensor_TOT matrix:  \n"
                 "                          656.0000      0.0000      0.0000\n"
                 "                            0.0000    656.0000      0.0000\n"
                 "                            0.0000      0.0000    656.0000\n");
}

TEST(TensorConstraints, GivenStabiliserWithOppositeSigns) {
    // The three-fold axis along [1 1 -1]: operators 1, -z,x,-y (8) and y,-z,-x (11) of P m -3 m.
    const std::vector<int> ops{1, 8, 11};
    Tensor6 t{1, 2, 3, 0.5f, 0.6f, 0.7f};
    std::array<int, 6> codes{};
    Tensor6 mult{1, 1, 1, 1, 1, 1};
    int counter = 0;
    Get_Tensor_Constraints({0.3f, 0.3f, -0.3f}, t, group_Pm3m(), counter, codes, mult, std::span<const int>(ops));
    EXPECT_EQ(t, (Tensor6{1, 1, 1, 0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(mult, (Tensor6{1, 1, 1, 1, -1, -1}));
    EXPECT_EQ(codes, (std::array<int, 6>{1, 1, 1, 4, 4, 4}));
    // A list of the identity alone: no constraint.
    const std::vector<int> identity{1};
    Tensor6 u{1, 2, 3, 0.5f, 0.6f, 0.7f};
    Get_Tensor_Constraints({0, 0, 0}, u, group_Pm3m(), counter, codes, mult, std::span<const int>(identity));
    EXPECT_EQ(u, (Tensor6{1, 2, 3, 0.5f, 0.6f, 0.7f}));
}

TEST(TensorConstraints, MonoclinicAxisZeroesTwoComponents) {
    // Two-fold axis along b at (0, y, 0) of C 2/m (with its mirror, 2/m): t12 = t23 = 0.
    Tensor6 t{1, 2, 3, 0.4f, 0.5f, 0.6f};
    std::array<int, 6> codes{};
    Tensor6 mult{1, 1, 1, 1, 1, 1};
    int counter = 0;
    Get_Tensor_Constraints({0, 0.2f, 0}, t, group_C2m(), counter, codes, mult);
    EXPECT_EQ(t, (Tensor6{1, 2, 3, 0, 0.5f, 0}));
    EXPECT_EQ(mult, (Tensor6{1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(codes, (std::array<int, 6>{1, 2, 3, 0, 5, 0}));
}

// A site given outside the cell has the constraints of its image in the cell: -P 2y at
// (0.5, 0, 0.5) + (2, -1, 3) has 4 free components (cctbx site_symmetry), and every Wyckoff
// representative of the 230 standard settings keeps its codes when moved by (2, -1, 3).
TEST(TensorConstraints, SiteOutsideTheCell) {
    auto constraints = [](const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& g) {
        Tensor6 t{1, 2, 3, 0.4f, 0.5f, 0.6f};
        std::array<int, 6> codes{};
        Tensor6 mult{1, 1, 1, 1, 1, 1};
        int counter = 0;
        Get_Tensor_Constraints(x, t, g, counter, codes, mult);
        return std::pair{codes, mult};
    };
    TSML_Symmetry::SpaceGroup_Type p2m;
    TSML_Symmetry::Set_SpaceGroup("-P 2y", p2m);
    const auto [codes, mult] = constraints({2.5f, -1.0f, 3.5f}, p2m);
    int free_components = 0;
    for (std::size_t i = 0; i < 6; ++i) free_components += codes[i] != 0 && mult[i] != 0.0f ? 1 : 0;
    EXPECT_EQ(free_components, 4);
    EXPECT_EQ(codes[3], 0);
    EXPECT_EQ(codes[5], 0);

    int sites = 0, differ = 0;
    for (int number = 1; number <= 230; ++number) {
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(std::to_string(number), g);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << number;
        for (int w = 0; w < g.Wyckoff->Orbit_Count; ++w) {
            TSML_Symmetry::Rot3 a{};
            TSML_Symmetry::Vec3f b{};
            TSML_Symmetry::Xyz_to_Op(g.Wyckoff->Orbits[std::size_t(w)].Positions[0], 1, a, b, false);
            const std::array<float, 3> free{0.1234f, 0.2345f, 0.3456f};
            Vec3 x{};
            for (int i = 0; i < 3; ++i) {
                x[i] = b[std::size_t(i)];
                for (int j = 0; j < 3; ++j) x[i] += float(a[std::size_t(i)][std::size_t(j)]) * free[std::size_t(j)];
            }
            const Vec3 moved{x[0] + 2.0f, x[1] - 1.0f, x[2] + 3.0f};
            ++sites;
            if (constraints(x, g) != constraints(moved, g)) ++differ;
        }
    }
    EXPECT_GT(sites, 1400); // the special positions of the 230 settings
    EXPECT_EQ(differ, 0);
}
