// The atoms functions compare positions modulo the lattice of the group they are given: for a group of
// lattice letter Z the answer must not depend on which group the symmetry module built last.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_positions.hpp"
#include "atoms/cell_contents.hpp"
#include "atoms/change_setting.hpp"
#include "atoms/point_list_ops.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Atoms;
using namespace TSML_Geometry;

namespace {

// A 3-fold axis with the centring (1/3,2/3,0), (2/3,1/3,0) given as a generator: lattice letter Z.
TSML_Symmetry::SpaceGroup_Type z_group() {
    TSML_Symmetry::SpaceGroup_Type g;
    const std::vector<std::string> gens{"x+1/3,y+2/3,z", "-y,x-y,z"};
    TSML_Symmetry::Set_SpaceGroup("", g, gens, 2, "GEN");
    return g;
}

void build_p21c() {
    TSML_Symmetry::SpaceGroup_Type p;
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", p);
    ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag);
}

} // namespace

TEST(GroupLattice, ZGroupAnswersDoNotDependOnGroupBuiltLast) {
    const TSML_Symmetry::SpaceGroup_Type g = z_group();
    ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << TSML_Symmetry::Err_Symmetry.message();
    ASSERT_EQ(g.Lattice_Letter.view(), "Z");
    ASSERT_EQ(g.Lattice_Count, 3);
    const Vec3 x{0.1f, 0.2f, 0.3f};

    // Two points a centring vector apart are one orbit (the centred operators alone merge them too).
    Point_List_Type points;
    int status = 1;
    Allocate_Point_List(2, points, status);
    ASSERT_EQ(status, 0);
    points.Count = 2;
    points.X[0] = x;
    points.X[1] = {x[0] + 1.0f / 3.0f, x[1] + 2.0f / 3.0f, x[2]};
    build_p21c();
    Set_Point_Orbits(g, points);
    EXPECT_EQ(points.Orbit[0], 1);
    EXPECT_EQ(points.Orbit[1], 1);

    // The conventional cell's images that differ by a centring vector are one position: three, not the
    // nine of a primitive lattice.
    Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atoms[0].Label = "Fe1";
    list.Atoms[0].X = x;
    Cell_Contents_Type contents;
    std::ostringstream out;
    Fill_Cell_Contents(out, false, true, z_group(), list, contents);
    const int before = contents.N_Atoms;
    build_p21c();
    Fill_Cell_Contents(out, false, true, g, list, contents);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(contents.N_Atoms, before);
    EXPECT_EQ(list.Atoms[0].Mult, before);

    // The unchanged setting gives back the one atom.
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 7}, {90, 90, 120}, cell);
    Atom_Positions_List_Type positions;
    Write_Equiv_Atom_Positions(g, cell, list, positions);
    constexpr Mat3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Atom_List_Type changed;
    Reset_Geometry_Error();
    build_p21c();
    Change_Setting_SG(g, positions, identity, {0, 0, 0}, changed);
    ASSERT_FALSE(Err_Geometry.Err_Flag) << Err_Geometry.message();
    EXPECT_EQ(changed.N_Atoms, 1);
}
