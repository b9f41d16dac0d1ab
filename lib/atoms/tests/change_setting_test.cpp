// Change of setting of atoms given by all their equivalent positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "atoms/atom_positions.hpp"
#include "atoms/change_setting.hpp"
#include "atoms/geometry_state.hpp"
#include "test_groups.hpp"

using namespace TSML_Atoms;
using namespace TSML_Geometry;
using namespace atoms_test;

namespace {

// Expands a few atoms into all their equivalent positions, passes these through a change of axes
// and origin, and checks the reduced atom list that comes out for the new group. The cases cover
// an unchanged setting, a cell that splits orbits, the two matrix conventions, failures and the
// debug listing. Errors are reported through the shared Err_Geometry, which keeps its state
// between calls, so tests reset it where an earlier failure could be mistaken for a new one.
constexpr Mat3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The atoms keep the order given here, which is what lets the tests name the expected atom by its
// index in the output.
Atom_Positions_List_Type positions_of(const std::vector<std::pair<std::string, Vec3>>& atoms,
                                      const TSML_Symmetry::SpaceGroup_Type& g) {
    Atom_List_Type list;
    Allocate_Atom_List(static_cast<int>(atoms.size()), list);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        list.Atoms[i].Label = atoms[i].first;
        list.Atoms[i].X = atoms[i].second;
    }
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 6, 7}, {90, 90, 90}, cell);
    Atom_Positions_List_Type pos;
    Write_Equiv_Atom_Positions(g, cell, list, pos);
    return pos;
}

} // namespace

TEST(ChangeSetting, IdentityReturnsOneAtomPerOrbit) {
    const auto g = group_P21c();
    const auto pos = positions_of({{"Fe1", {1.1f, 0.2f, 0.3f}}, {"O2", {0, 0, 0}}}, g);
    Atom_List_Type out;
    Reset_Geometry_Error();
    Change_Setting_SG(g, pos, Identity, {0, 0, 0}, out);
    ASSERT_FALSE(Err_Geometry.Err_Flag) << Err_Geometry.message();
    ASSERT_EQ(out.N_Atoms, 2);
    EXPECT_EQ(out.Atoms[0].Label.trimmed(), "Fe1");
    // The input x of 1.1 comes back folded into the cell.
    EXPECT_NEAR(out.Atoms[0].X[0], 0.1f, 1e-6f);
    EXPECT_EQ(out.Atoms[0].Mult, 4);
    EXPECT_EQ(out.Atoms[0].Occ, 1.0f);
    EXPECT_EQ(out.Atoms[1].Label.trimmed(), "O2");
    EXPECT_EQ(out.Atoms[1].Mult, 2);
    // The origin is an inversion centre with 2 positions out of the 4 of a general site, and the
    // occupancy is that ratio, 2 / 4.
    EXPECT_EQ(out.Atoms[1].Occ, 0.5f);
}

TEST(ChangeSetting, DoubledCellSplitsAnOrbit) {
    // Rows of M: the new axes (2a, b, c); the new group P 1 separates x/2 and (x + 1)/2.
    const Mat3 m{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const auto pos = positions_of({{"Cu1_a", {0.2f, 0.3f, 0.4f}}, {"_x", {0.6f, 0.5f, 0.5f}}}, group_P1());
    Atom_List_Type out;
    Change_Setting_SG(group_P1(), pos, m, {0, 0, 0}, out);
    ASSERT_FALSE(Err_Geometry.Err_Flag) << Err_Geometry.message();
    // Each of the two atoms yields two orbits in the doubled cell: x = 0.2 gives 0.1 and 0.6, x =
    // 0.6 gives 0.3 and 0.8.
    ASSERT_EQ(out.N_Atoms, 4);
    EXPECT_EQ(out.Atoms[0].Label.trimmed(), "Cu1");
    EXPECT_NEAR(out.Atoms[0].X[0], 0.1f, 1e-6f);
    // The name is the part of the label before the underscore, and the second orbit of the same
    // atom gets the letter a after it.
    EXPECT_EQ(out.Atoms[1].Label.trimmed(), "Cu1a");
    EXPECT_NEAR(out.Atoms[1].X[0], 0.6f, 1e-6f);
    EXPECT_EQ(out.Atoms[2].Label.trimmed(), ""); // a label that starts with "_" has a blank name
    EXPECT_EQ(out.Atoms[3].Label.trimmed(), "a");
    EXPECT_NEAR(out.Atoms[3].X[0], 0.8f, 1e-6f);
    EXPECT_EQ(out.Atoms[3].Mult, 1);
}

TEST(ChangeSetting, ConventionCodes) {
    // Rows (1 1 0), (0 1 0), (0 0 1): a' = a + b. Without the code x' = (M^t)^-1 x, with "it" M^-1 x.
    const Mat3 m{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};
    const auto pos = positions_of({{"A", {0.5f, 0.25f, 0}}}, group_P1());
    struct Row {
        std::optional<std::string_view> code;
        Vec3 x;
    };
    // For the point (0.5, 0.25, 0) the default gives y = 0.25 - 0.5 = -0.25, folded to 0.75, while
    // M^-1 gives x = 0.5 - 0.25 = 0.25 and leaves y alone. Only "it" and "IT" select the second
    // form; mixed case and unknown codes fall back to the default without an error.
    const Row rows[] = {
        {std::nullopt, {0.5f, 0.75f, 0}}, {"xx", {0.5f, 0.75f, 0}}, {"It", {0.5f, 0.75f, 0}},
        {"it", {0.25f, 0.25f, 0}},        {"IT", {0.25f, 0.25f, 0}},
    };
    for (const auto& r : rows) {
        Atom_List_Type out;
        Change_Setting_SG(group_P1(), pos, m, {0, 0, 0}, out, r.code);
        ASSERT_EQ(out.N_Atoms, 1);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.Atoms[0].X[i], r.x[i], 1e-6f) << (r.code ? *r.code : "none");
    }
}

TEST(ChangeSetting, FailuresLeaveAnEmptyResult) {
    Atom_List_Type out;
    // Three atoms are put in beforehand so that a count of 0 after the failure shows that the
    // result was cleared.
    Allocate_Atom_List(3, out);
    const auto pos = positions_of({{"A", {0.5f, 0.25f, 0}}}, group_P1());
    // Two equal rows make the determinant zero, so no inverse exists.
    const Mat3 singular{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
    Change_Setting_SG(group_P1(), pos, singular, {0, 0, 0}, out);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), "Inversion Matrix Failed on: Change_Setting_SG");
    EXPECT_EQ(out.N_Atoms, 0);

    Reset_Geometry_Error();
    Change_Setting_SG(group_P1(), Atom_Positions_List_Type{}, Identity, {0, 0, 0}, out);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.Err_Text.str().substr(0, 40), " Error allocating PL for        0 values");

    // An atom with no positions still gives one atom, at the origin.
    Atom_Positions_List_Type two = positions_of({{"A", {0.5f, 0.25f, 0}}, {"B", {0.1f, 0.1f, 0.1f}}}, group_P1());
    // Only the count is zeroed; the position already stored for B must not be used.
    two.Atoms[1].N_Pos = 0;
    Reset_Geometry_Error();
    Change_Setting_SG(group_P1(), two, Identity, {0, 0, 0}, out);
    ASSERT_EQ(out.N_Atoms, 2);
    EXPECT_EQ(out.Atoms[1].X, (Vec3{0, 0, 0}));
}

TEST(ChangeSetting, DebugListing) {
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("tessera_similar_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The listing goes to a fixed name in the current directory, so the test moves to a directory
    // of its own, named by process id to keep parallel runs apart.
    fs::current_path(dir);
    const auto pos = positions_of({{"Fe1_1", {0.1f, 0.2f, 0.3f}}}, group_P1());
    Atom_List_Type out;
    Change_Setting_SG(group_P1(), pos, Identity, {0.5f, 0, 0}, out, std::nullopt, true);
    std::ifstream in("similar_debug.lis");
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    // The old directory is restored before the first assertion, because a failed ASSERT returns at
    // once and would leave the whole process in the scratch directory.
    fs::current_path(here);
    fs::remove_all(dir);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "  Debugging SIMILAR calculations  ");
    EXPECT_EQ(v[1], "  ============================== ");
    EXPECT_EQ(v[2], "");
    // The shifted x is printed as 0.1 - 0.5 = -0.4, before any folding into the cell.
    EXPECT_EQ(v[3], "   1  Atom: Fe1          at (  0.1000  0.2000  0.3000) trasform to ( -0.4000  0.2000  0.3000)");
    EXPECT_EQ(v[3].size(), 93u);
}
