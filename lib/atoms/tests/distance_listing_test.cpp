// Distance and angle listing (table filled on the way), the listing with symmetry and the distances
// in P1: layouts by column, operator tables, the coordination table and the overflow failures.
#include "atoms/distance_listing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "atoms/distances_p1.hpp"
#include "geometry_test_support.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Geometry;

namespace {

// Runs write(unit) on a scratch file and returns its lines.
template <class F> std::vector<std::string> capture(F&& write) {
    const std::string path = Test_Support::Scratch_File("geometry_listing.txt");
    const int unit = 71;
    EXPECT_EQ(Tessera::open_unit(unit, path, Tessera::Unit_Action::Stream), 0);
    write(unit);
    // The unit is closed before the file is opened for reading, so that all the lines written are
    // there to be read.
    Tessera::close_unit(unit);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::remove(path.c_str());
    return lines;
}

// Columns count from 1 and both ends are included: col("abcdef", 2, 4) is "bcd". A line that ends
// before the first column gives an empty string, so a comparison fails instead of substr throwing.
std::string col(const std::string& line, int first, int last) {
    return line.size() >= std::size_t(first) ? line.substr(first - 1, last - first + 1) : std::string();
}

// Matches only at the start of a line and returns the index of the first hit at or after from, or
// -1. Passing the index of an earlier hit keeps the search inside the block that follows it.
int find(const std::vector<std::string>& lines, const std::string& start, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    return -1;
}

} // namespace

TEST(DistanceListing, AnglesListingAndTable) {
    // P -3 (3 reduced operators, inversion at the origin): the operator table has operator 4 on the
    // right of line 1, operators 5 and 6 on line 2 and an empty third line.
    geometry_test::Structure s;
    geometry_test::build(s, {5.0f, 5.0f, 4.0f, 90, 90, 120}, "P -3", {{0.1f, 0.2f, 0.25f}, {0.3f, 0.1f, 0.6f}},
                         {"Fe1", "O1"});
    ASSERT_EQ(s.group.Reduced_Op_Count, 3);
    const auto lines = capture([&](int u) { Write_Distances_Angles(3.0f, 2.5f, s.cell, s.group, s.atoms, u); });
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    const int t = find(lines, " => Symmetry operators combined with inversion centre:");
    // Asks for more than 0, not just a hit, because the line before the title is read next.
    ASSERT_GT(t, 0);
    EXPECT_EQ(lines[t - 1], "");
    // Even operators stand on the right and odd ones on the left. With 3 reduced operators the
    // combined ones start at 4, so the left half of the first line stays blank.
    EXPECT_EQ(col(lines[t + 1], 1, 34), std::string(34, ' '));
    EXPECT_EQ(col(lines[t + 1], 36, 44), " => SYMM(");
    EXPECT_EQ(col(lines[t + 1], 45, 46), " 4");
    EXPECT_EQ(col(lines[t + 2], 1, 13), " => SYMM( 5):");
    EXPECT_EQ(col(lines[t + 2], 36, 48), " => SYMM( 6):");
    // This line is 80 blanks, while the next one has no characters at all; the two are not
    // interchangeable in the layout.
    EXPECT_EQ(lines[t + 3], std::string(80, ' '));
    EXPECT_EQ(lines[t + 4], "");
    const int h = find(lines, "    Distances less than");
    ASSERT_GT(h, 0);
    EXPECT_EQ(lines[h], "    Distances less than  3.0000  to atom: Fe1    0.1000  0.2000  0.2500");
    // Every contact line against the table.
    int slot = 0, checked = 0;
    const int end = find(lines, "   -  Angles around atom: ", h);
    ASSERT_GT(end, h);
    for (int i = h; i < end; ++i) {
        const std::string& l = lines[i];
        // Contact lines are told from titles and rules by the bracket in columns 14 to 16 and by
        // being long enough to reach the operator text in column 85.
        if (l.size() < 85 || col(l, 14, 16) != "  (") continue;
        EXPECT_EQ(col(l, 2, 5), "   1");
        EXPECT_EQ(col(l, 17, 21), "Fe1  ");
        const int k = std::stoi(col(l, 6, 9));
        // slot advances once per printed contact, so this also checks that the listing and the
        // table have the same order.
        EXPECT_EQ(Coord_Table.Neighbour_Atom[0][slot], k);
        EXPECT_NEAR(std::stof(col(l, 32, 40)), Coord_Table.Neighbour_Dist[0][slot], 1e-4f);
        EXPECT_EQ(col(l, 25, 29), k == 1 ? "Fe1  " : "O1   ");
        // The printed operator number starts at 1, and its text must be the one the group holds
        // for it.
        const int j = std::stoi(col(l, 10, 13));
        const std::string op = s.group.Op_Texts[j - 1].trimmed();
        EXPECT_EQ(l.substr(84, op.size()), op);
        ++slot;
        ++checked;
    }
    EXPECT_EQ(checked, Coord_Table.Neighbour_Count[0]);
    EXPECT_GT(checked, 1);
    // Set_Coordination_All stores operator numbers from 1, but after this routine the column is 0,
    // so a slot cannot be rebuilt from its operator.
    EXPECT_EQ(Coord_Table.Neighbour_Op[0][0], 0); // the listing records no operator
    // The angle block of the first pair within dangl.
    const int a = find(lines, "     Atm-1   Atm-2   Atm-3            d12 =", end);
    ASSERT_GT(a, 0);
    const float r1 = std::stof(col(lines[a], 44, 51)), r2 = std::stof(col(lines[a], 59, 66)),
                r3 = std::stof(col(lines[a], 75, 82));
    const float a1 = std::stof(lines[a + 1].substr(29));
    // The first angle lies between the sides d12 and the second distance, opposite the third, so
    // the law of cosines gives it from the printed lengths; 57.29578 turns radians into degrees.
    // The tolerance leaves room for distances rounded to four decimals.
    EXPECT_NEAR(a1, std::acos((r1 * r1 + r2 * r2 - r3 * r3) / (2 * r1 * r2)) * 57.29578f, 0.01f);
    const float a2 = std::stof(lines[a + 2].substr(29)), a3 = std::stof(lines[a + 3].substr(29));
    // The three angles belong to one triangle, so they add up to 180 apart from rounding.
    EXPECT_NEAR(a1 + a2 + a3, 180.0f, 0.002f);

    // Without a unit the table is filled all the same.
    const Coordination_Type listed = Coord_Table;
    Write_Distances_Angles(3.0f, 2.5f, s.cell, s.group, s.atoms);
    EXPECT_EQ(Coord_Table.Neighbour_Count, listed.Neighbour_Count);
    EXPECT_EQ(Coord_Table.Neighbour_Trans, listed.Neighbour_Trans);
}

TEST(DistanceListing, CentringInTranslationAndOverflow) {
    // Body-centred: the centring shift is part of Neighbour_Trans.
    geometry_test::Structure s;
    geometry_test::build(s, {3, 3, 3, 90, 90, 90}, "I 2 2 2", {{0, 0, 0}});
    // The limit of 2.7 lies between the body-centre distance, 1.5 * sqrt(3) = 2.598, and the cell
    // edge of 3, so the plain translates stay out.
    Write_Distances_Angles(2.7f, 0.0f, s.cell, s.group, s.atoms);
    ASSERT_EQ(Coord_Table.Neighbour_Count[0], 8); // the body-centre images at 2.598
    for (int k = 0; k < 8; ++k)
        for (float t : Coord_Table.Neighbour_Trans[0][k]) EXPECT_EQ(std::fabs(t), 0.5f);
    // A capacity of 1 (dmax 0.5 A, one atom, P1) with six translates at 0.5 A.
    geometry_test::Structure tiny;
    geometry_test::build(tiny, {0.5f, 0.5f, 0.5f, 90, 90, 90}, "P 1", {{0, 0, 0}}, {"Cu12345"});
    const auto lines = capture([&](int u) { Write_Distances_Angles(0.5f, 0.0f, tiny.cell, tiny.group, tiny.atoms, u); });
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    // The message carries only the first five characters of the label.
    EXPECT_EQ(Err_Geometry.message(), " => Too many distances around atom: Cu123");
    // The count of an atom is not raised slot by slot: the overflow leaves it at 0 although the
    // first slot already holds a distance, so data beyond the count must not be used.
    EXPECT_EQ(Coord_Table.Neighbour_Count[0], 0);
    EXPECT_EQ(Coord_Table.Neighbour_Dist[0][0], 0.5f); // the slot stored before the failure
    // The last line written is the contact of atom 1 with atom 1 that still fitted; the second
    // contact fails before it is printed.
    EXPECT_EQ(lines.back().substr(0, 9), "    1   1");
}

TEST(DistanceListing, ListingWithSymmetry) {
    geometry_test::Structure s;
    geometry_test::build(s, {5.0f, 5.0f, 4.0f, 90, 90, 120}, "P -3", {{0.1f, 0.2f, 0.25f}, {0.3f, 0.1f, 0.6f}},
                         {"Fe1", "O1"});
    Reset_Geometry_Error();
    // Emptying the table first makes the later count of 0 show that this listing does not fill it.
    Deallocate_Coordination();
    const auto lines = capture([&](int u) { Write_Distances_Symmetry(u, 3.0f, s.cell, s.group, s.atoms); });
    EXPECT_EQ(lines[0], " => Symmetry operators combined with inversion centre:");
    EXPECT_EQ(lines[3], std::string(80, ' '));
    EXPECT_EQ(Coord_Table.Atom_Count, 0); // untouched
    // The other listing is run only to fill the table with the same contacts, as a reference for
    // the lines already captured.
    Write_Distances_Angles(3.0f, 0.0f, s.cell, s.group, s.atoms);
    int n = 0;
    for (const auto& l : lines) {
        // The bracket stands one column further right than in the angle listing, and only the
        // lines whose first atom is 1 are compared, with row 0 of the table.
        if (col(l, 14, 17) != "   (" || col(l, 2, 5) != "   1") continue;
        EXPECT_EQ(col(l, 18, 22), "Fe1  ");
        EXPECT_NEAR(std::stof(col(l, 33, 42)), Coord_Table.Neighbour_Dist[0][n], 1e-4f);
        // Three coordinates of 8 characters each follow column 65, 89 characters in all.
        EXPECT_EQ(l.size(), 65u + 24u); // coordinates from column 66
        ++n;
    }
    EXPECT_EQ(n, Coord_Table.Neighbour_Count[0]);
}

TEST(DistancesP1, CubicContactsAndDistinctDistances) {
    // The two labels differ only in the underscore, which changes how distinct distances are
    // counted below.
    for (const char* label : {"Cu_1", "Cu1"}) {
        geometry_test::Structure s;
        geometry_test::build(s, {3, 3, 3, 90, 90, 90}, "P 1", {{0, 0, 0}}, {label});
        TSML_Atoms::Cell_Contents_Type c;
        TSML_Atoms::Allocate_Cell_Contents(1, 1, 3.1f, c);
        c.Labels[0] = label;
        c.X[0] = {0, 0, 0};
        const auto lines = capture([&](int u) { P1_dist(3.1f, s.cell, s.group, c, u); });
        EXPECT_FALSE(Err_Geometry.Err_Flag);
        ASSERT_EQ(c.N_Neigh[0], 6);
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(c.Neigh_Dist[k], 3.0f);
        // All six contacts are 3.0 long. With the underscore in the label they count as one
        // distinct distance, without it each contact counts separately.
        EXPECT_EQ(c.N_Dist, std::string(label) == "Cu_1" ? 1 : 6);
        const int m = find(lines, " Neighbouring matrix");
        ASSERT_GT(m, 0);
        EXPECT_EQ(lines[m + 3], "       1");
        // The matrix entry is the number of contacts between the two atoms, here all six of atom 1
        // with its own translates.
        EXPECT_EQ(lines[m + 5], "  1    6");
        const int h = find(lines, " Orig. extr.");
        const std::string& l = lines[h + 3];
        EXPECT_EQ(col(l, 14, 19), Tessera::fixed(label, 6));
        EXPECT_EQ(col(l, 31, 40), "    3.0000");
        // The first contact is the translate at -1 along a, written both as a cell shift and as
        // coordinates.
        EXPECT_EQ(col(l, 43, 50), "(-1,0,0)");
        EXPECT_EQ(col(l, 62, 85), " -1.0000  0.0000  0.0000");
    }
    // A limit of 0 contacts: the first one fails.
    geometry_test::Structure s;
    geometry_test::build(s, {0.4f, 0.4f, 0.4f, 90, 90, 90}, "P 1", {{0, 0, 0}});
    TSML_Atoms::Cell_Contents_Type c;
    TSML_Atoms::Allocate_Cell_Contents(1, 1, 0.5f, c);
    // A marker no count can take: finding it again after the failure shows that N_Neigh was not
    // written.
    c.N_Neigh[0] = -7;
    P1_dist(0.5f, s.cell, s.group, c);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), "Too many connected atoms! in sub. P1_dist");
    EXPECT_EQ(c.N_Neigh[0], -7);
}

TEST(DistanceListing, OperatorTableOfTwentyFourReducedOperators) {
    // F m -3 m: operators 25..48 fill exactly 12 lines; the thirteenth (empty) one is not written.
    geometry_test::Structure s;
    geometry_test::build(s, {4.0f, 4.0f, 4.0f, 90, 90, 90}, "F m -3 m", {{0, 0, 0}}, {"Cu"});
    ASSERT_EQ(s.group.Reduced_Op_Count, 24);
    const auto lines = capture([&](int u) { Write_Distances_Symmetry(u, 2.9f, s.cell, s.group, s.atoms); });
    ASSERT_GE(lines.size(), 14u);
    for (int l = 1; l <= 12; ++l) {
        EXPECT_EQ(col(lines[l], 1, 11), " => SYMM(" + Tessera::fmt_I(23 + 2 * l, 2));
        EXPECT_EQ(col(lines[l], 36, 46), " => SYMM(" + Tessera::fmt_I(24 + 2 * l, 2));
    }
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[15], "    -------------------------------------------------------------------");
    // The twelve face-centre neighbours at a / sqrt(2), each listed once.
    int n = 0;
    // With a = 4 the face centres lie at 2.828, inside the limit of 2.9, and the next translates
    // at 4 lie outside. Many of the 192 operators bring the atom to the same point, so a count of
    // 12 shows that repeated images are dropped.
    for (const auto& l : lines) n += col(l, 14, 17) == "   (";
    EXPECT_EQ(n, 12);
}
