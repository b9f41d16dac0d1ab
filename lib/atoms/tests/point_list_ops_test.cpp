// Point lists in a new cell (bounds, copies, names) and orbit numbering under a group.
#include "atoms/point_list_ops.hpp"

#include <gtest/gtest.h>

#include "symmetry/construction.hpp"

using namespace TSML_Geometry;

namespace {

Point_List_Type make_list(const std::vector<std::pair<std::string, Vec3>>& pts) {
    Point_List_Type l;
    int status = 0;
    Allocate_Point_List(static_cast<int>(pts.size()), l, status);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        l.Name[i] = pts[i].first;
        l.X[i] = pts[i].second;
    }
    l.Count = static_cast<int>(pts.size());
    return l;
}
Mat3 diag(float d) { return {{{d, 0, 0}, {0, d, 0}, {0, 0, d}}}; }

} // namespace

TEST(PointListOps, NewCell) {
    const Point_List_Type src = make_list({{"A", {1.25f, -0.5f, 0.1f}}, {"B", {0.5f, 0.5f, 0.5f}}});
    Point_List_Type dst; // empty: grows to what is generated
    int status = 9;
    Points_To_New_Cell(diag(1), {0, 0, 0}, src, dst, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(dst.Count, 2);
    EXPECT_EQ(dst.Name[0].trimmed(), "A_1");
    EXPECT_EQ(dst.Name[1].trimmed(), "B_2");
    EXPECT_NEAR(dst.X[0][0], 0.25f, 1e-6f);
    EXPECT_NEAR(dst.X[0][1], 0.5f, 1e-6f);

    Points_To_New_Cell(diag(2), {0, 0, 0}, make_list({{"P", {0.2f, 0.4f, 0.6f}}}), dst, status);
    ASSERT_EQ(dst.Count, 8);
    EXPECT_EQ(dst.Name[7].trimmed(), "P_8");
    EXPECT_NEAR(dst.X[7][0], 0.6f, 1e-6f); // (0.2 + 1) / 2
    EXPECT_NEAR(dst.X[7][2], 0.8f, 1e-6f);

    Points_To_New_Cell(diag(0.5f), {0, 0, 0}, make_list({{"Q", {0.25f, 0.25f, 0.25f}}}), dst, status);
    ASSERT_EQ(dst.Count, 1);
    EXPECT_NEAR(dst.X[0][0], 0.5f, 1e-6f);

    // Whole-cell translates of each other: one point, named after the first.
    Points_To_New_Cell(diag(1), {0, 0, 0}, make_list({{"C", {0.1f, 0.2f, 0.3f}}, {"D", {1.1f, 0.2f, -0.7f}}}), dst,
                       status);
    ASSERT_EQ(dst.Count, 1);
    EXPECT_EQ(dst.Name[0].trimmed(), "C_1");

    const Point_List_Type before = dst;
    Points_To_New_Cell(diag(0), {0, 0, 0}, src, dst, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dst.Count, before.Count);
}

TEST(PointListOps, Orbits) {
    TSML_Symmetry::SpaceGroup_Type ic;
    TSML_Symmetry::Set_SpaceGroup("I m m m", ic);
    Point_List_Type l = make_list({{"a", {0.1f, 0.2f, 0.3f}}, {"b", {0.6f, 0.7f, 0.8f}}, {"c", {0.9f, 0.2f, 0.3f}},
                                   {"d", {0.3f, 0.3f, 0.3f}}, {"e", {1.1f, 1.2f, 0.3f}}});
    Set_Point_Orbits(ic, l);
    EXPECT_EQ(l.Orbit, (std::vector<int>{1, 1, 1, 2, 1}));
    TSML_Symmetry::SpaceGroup_Type p1;
    TSML_Symmetry::Set_SpaceGroup("P 1", p1);
    Set_Point_Orbits(p1, l);
    EXPECT_EQ(l.Orbit, (std::vector<int>{1, 2, 3, 4, 1}));
    l.Count = 0;
    Set_Point_Orbits(p1, l);
    EXPECT_EQ(l.Orbit, (std::vector<int>(5, 0)));
}
