// Coordination table: neighbour counts and distances against cctbx on real and awkward structures
// (hexagonal, face-centred, atoms near the cell edges and outside the cell), the single-atom refresh
// against a full fill, and the capacity rule.
#include "atoms/coordination.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry_test_support.hpp"

using namespace TSML_Geometry;

namespace {

// Fills the thread's default Coord_Table through Allocate_Coordination and then
// Set_Coordination_All, and checks its rows against reference distances, hand-counted cubic
// lattices and a second fill. The capacity returned by the allocation is handed on to the fill,
// which may raise it. Atom and operator numbers stored in the table start at 1, while its rows and
// slots are indexed from 0. Since each fill overwrites the same table, a test that compares two
// fills has to copy the first one.
std::vector<float> sorted_distances(int i) {
    std::vector<float> d(Coord_Table.Neighbour_Dist[i].begin(),
                         Coord_Table.Neighbour_Dist[i].begin() + Coord_Table.Neighbour_Count[i]);
    std::sort(d.begin(), d.end());
    return d;
}

} // namespace

TEST(Coordination, NeighboursMatchCctbx) {
    const auto cases = geometry_test::read_cctbx_cases();
    ASSERT_EQ(cases.size(), 6u);
    for (const auto& s : cases) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << TSML_Symmetry::Err_Symmetry.message();
        int cap = 0;
        Allocate_Coordination(s.atoms.N_Atoms, s.group.Multiplicity, s.dmax, cap);
        Set_Coordination_All(cap, s.dmax, s.cell, s.group, s.atoms);
        for (int i = 0; i < s.atoms.N_Atoms; ++i) {
            SCOPED_TRACE(i + 1);
            // Table rows follow the search order, not the distance, so they are sorted before
            // being compared with the reference one by one.
            const auto d = sorted_distances(i);
            ASSERT_EQ(d.size(), s.distances[i].size());
            for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], s.distances[i][k], 2.0e-4f);
            // Every slot is reproduced by its operator and translation.
            for (int k = 0; k < Coord_Table.Neighbour_Count[i]; ++k) {
                const int a = Coord_Table.Neighbour_Atom[i][k], op = Coord_Table.Neighbour_Op[i][k];
                // Recomputes the neighbour from what the slot stores: operator op applied to atom
                // a, plus the translation. The distance from atom i to that point must agree with
                // the stored one, which ties the four columns of a slot together.
                auto z = TSML_Symmetry::Transform_Point(s.group.Ops[op - 1], s.atoms.Atoms[a - 1].X);
                const auto& t = Coord_Table.Neighbour_Trans[i][k];
                for (int c = 0; c < 3; ++c) {
                    z[c] += t[c];
                    // Centring belongs to the operators in this table, so the translation must be
                    // a whole number of cells, compared exactly.
                    EXPECT_EQ(t[c], std::round(t[c]));
                }
                const auto& xo = s.atoms.Atoms[i].X;
                const float dd = TSML_Math3D::Cartesian_Length(s.cell.Cr_Orth_cel,
                                                               {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                EXPECT_NEAR(dd, Coord_Table.Neighbour_Dist[i][k], 1.0e-4f);
            }
        }
    }
}

TEST(Coordination, SlotOrderAndLimits) {
    // Simple cubic a = 3, one atom: six translates at exactly 3.0 = dmax, ordered by translation.
    geometry_test::Structure s;
    geometry_test::build(s, {3, 3, 3, 90, 90, 90}, "P 1", {{0.0f, 0.0f, 0.0f}});
    int cap = 0;
    Allocate_Coordination(1, 1, 3.0f, cap);
    EXPECT_EQ(cap, 421); // trunc(7.5^3) = 421 > n m = 1
    Set_Coordination_All(cap, 3.0f, s.cell, s.group, s.atoms);
    ASSERT_EQ(Coord_Table.Neighbour_Count[0], 6);
    const std::vector<std::array<float, 3>> expected{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Coord_Table.Neighbour_Trans[0][k], expected[k]);
        // A contact at exactly dmax is kept, so the limit is inclusive; the atom itself at
        // distance zero is not listed.
        EXPECT_FLOAT_EQ(Coord_Table.Neighbour_Dist[0][k], 3.0f);
        EXPECT_EQ(Coord_Table.Neighbour_Atom[0][k], 1);
        EXPECT_EQ(Coord_Table.Neighbour_Op[0][k], 1);
    }
    // Below 0.4 A the capacity is n m; an empty list gives an empty table.
    Allocate_Coordination(5, 48, 0.3f, cap);
    // Here the capacity is just 5 * 48, the atoms times the group multiplicity.
    EXPECT_EQ(cap, 240);
    EXPECT_EQ(Coord_Table.Max_Neighbours, 240);
    Allocate_Coordination(0, 4, 3.0f, cap);
    TSML_Atoms::Atom_List_Type none;
    Set_Coordination_All(cap, 3.0f, s.cell, s.group, none);
    EXPECT_EQ(Coord_Table.Atom_Count, 0);
    Allocate_Coordination(3, 1, std::numeric_limits<float>::infinity(), cap);
    // An infinite distance is held at the largest int instead of overflowing the conversion.
    EXPECT_EQ(cap, std::numeric_limits<int>::max());
    Deallocate_Coordination();
    EXPECT_EQ(Coord_Table.Atom_Count, 0);
    EXPECT_EQ(Coord_Table.Max_Neighbours, 0);
    EXPECT_TRUE(Coord_Table.Neighbour_Count.empty());
}

TEST(Coordination, TableGrowsBeyondCapacity) {
    // A small dmax-derived capacity that the fill outgrows keeps every neighbour.
    geometry_test::Structure s;
    geometry_test::build(s, {2, 2, 2, 90, 90, 90}, "P 1", {{0.0f, 0.0f, 0.0f}});
    int cap = 0;
    Allocate_Coordination(1, 1, 0.3f, cap);
    EXPECT_EQ(cap, 1);
    // The distance is larger than the one used for the allocation, so a row sized for 1 neighbour
    // has to grow. With a = 2 the translates within 4 A are those with h2 + k2 + l2 up to 4: 6 +
    // 12 + 8 + 6 = 32.
    Set_Coordination_All(cap, 4.0f, s.cell, s.group, s.atoms); // 32 translates within 4 A
    EXPECT_EQ(Coord_Table.Neighbour_Count[0], 32);
    EXPECT_EQ(Coord_Table.Max_Neighbours, 32);
}

TEST(Coordination, SingleAtomRefreshEqualsFullFill) {
    auto cases = geometry_test::read_cctbx_cases();
    for (auto& s : cases) {
        SCOPED_TRACE(s.name);
        int cap = 0;
        Allocate_Coordination(s.atoms.N_Atoms, s.group.Multiplicity, s.dmax, cap);
        Set_Coordination_All(cap, s.dmax, s.cell, s.group, s.atoms);
        s.atoms.Atoms[0].X[0] += 0.031f;
        s.atoms.Atoms[0].X[2] -= 0.017f;
        // Moving atom 1 also changes the rows of the atoms around it, so the refresh has to update
        // those as well as its own; that is why every row is compared below.
        Set_Coordination_Atom(1, cap, s.dmax, s.cell, s.group, s.atoms);
        // A copy is needed because the full fill that follows writes into the same Coord_Table.
        const Coordination_Type refreshed = Coord_Table;
        Set_Coordination_All(cap, s.dmax, s.cell, s.group, s.atoms);
        for (int i = 0; i < s.atoms.N_Atoms; ++i) {
            const int n = Coord_Table.Neighbour_Count[i];
            ASSERT_EQ(refreshed.Neighbour_Count[i], n);
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(refreshed.Neighbour_Atom[i][k], Coord_Table.Neighbour_Atom[i][k]);
                EXPECT_EQ(refreshed.Neighbour_Op[i][k], Coord_Table.Neighbour_Op[i][k]);
                // Equality is exact: the refresh must give the same bits and the same slot order
                // as the full fill.
                EXPECT_EQ(refreshed.Neighbour_Dist[i][k], Coord_Table.Neighbour_Dist[i][k]);
                EXPECT_EQ(refreshed.Neighbour_Trans[i][k], Coord_Table.Neighbour_Trans[i][k]);
            }
        }
    }
    // A number outside the list changes nothing.
    const Coordination_Type before = Coord_Table;
    // Valid numbers run from 1 to the number of atoms, so 0 is just below the range.
    Set_Coordination_Atom(0, 1, 1.0f, cases[0].cell, cases[0].group, cases[0].atoms);
    Set_Coordination_Atom(99, 1, 1.0f, cases[0].cell, cases[0].group, cases[0].atoms);
    EXPECT_EQ(before.Neighbour_Count, Coord_Table.Neighbour_Count);
}
