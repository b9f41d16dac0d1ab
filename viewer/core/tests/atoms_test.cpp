// Atoms: orbits against cctbx multiplicities, spheres against a brute-force search, list bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "math/vector_matrix.hpp"
#include "viewer/model.hpp"

using namespace viewer;

namespace {

// Checks where the model places atoms and how it keeps its atom list. The tests give a
// Viewer_Model a Recording_Scene, so whatever the model draws can be replayed and the sphere
// centres read back in Cartesian coordinates. The table of groups and points drives the
// multiplicity test, and the sphere test works out its expected centres itself by applying the
// group's operators and lattice translations. The remaining tests cover the origin, molecule mode,
// hiding, deleting, colours and an unreadable group.
struct Orbit_Case {
    const char* group;
    Vec3 point;
    int multiplicity;
};

// One representative point per Wyckoff position and its multiplicity, from cctbx
// (tools/viewer_orbit_values.py): triclinic to cubic, primitive and centred.
const Orbit_Case Orbit_Cases[] = {
    {"2", {0.123400f, 0.234500f, 0.345600f}, 2}, // i
    {"2", {0.500000f, 0.500000f, 0.500000f}, 1}, // h
    {"2", {0.000000f, 0.500000f, 0.500000f}, 1}, // g
    {"2", {0.500000f, 0.000000f, 0.500000f}, 1}, // f
    {"2", {0.500000f, 0.500000f, 0.000000f}, 1}, // e
    {"2", {0.500000f, 0.000000f, 0.000000f}, 1}, // d
    {"2", {0.000000f, 0.500000f, 0.000000f}, 1}, // c
    {"2", {0.000000f, 0.000000f, 0.500000f}, 1}, // b
    {"2", {0.000000f, 0.000000f, 0.000000f}, 1}, // a
    {"14", {0.123400f, 0.234500f, 0.345600f}, 4}, // e
    {"14", {0.500000f, 0.000000f, 0.500000f}, 2}, // d
    {"14", {0.000000f, 0.000000f, 0.500000f}, 2}, // c
    {"14", {0.500000f, 0.000000f, 0.000000f}, 2}, // b
    {"14", {0.000000f, 0.000000f, 0.000000f}, 2}, // a
    {"15", {0.123400f, 0.234500f, 0.345600f}, 8}, // f
    {"15", {0.000000f, 0.234500f, 0.250000f}, 4}, // e
    {"15", {0.250000f, 0.250000f, 0.500000f}, 4}, // d
    {"15", {0.250000f, 0.250000f, 0.000000f}, 4}, // c
    {"15", {0.000000f, 0.500000f, 0.000000f}, 4}, // b
    {"15", {0.000000f, 0.000000f, 0.000000f}, 4}, // a
    {"62", {0.123400f, 0.234500f, 0.345600f}, 8}, // d
    {"62", {0.123400f, 0.250000f, 0.345600f}, 4}, // c
    {"62", {0.000000f, 0.000000f, 0.500000f}, 4}, // b
    {"62", {0.000000f, 0.000000f, 0.000000f}, 4}, // a
    {"136", {0.123400f, 0.234500f, 0.345600f}, 16}, // k
    {"136", {0.178950f, 0.178950f, 0.345600f}, 8}, // j
    {"136", {0.123400f, 0.234500f, 0.000000f}, 8}, // i
    {"136", {0.000000f, 0.500000f, 0.345600f}, 8}, // h
    {"136", {-0.055550f, 0.055550f, 0.000000f}, 4}, // g
    {"136", {0.178950f, 0.178950f, 0.000000f}, 4}, // f
    {"136", {0.000000f, 0.000000f, 0.345600f}, 4}, // e
    {"136", {0.000000f, 0.500000f, 0.250000f}, 4}, // d
    {"136", {0.000000f, 0.500000f, 0.000000f}, 4}, // c
    {"136", {0.000000f, 0.000000f, 0.500000f}, 2}, // b
    {"136", {0.000000f, 0.000000f, 0.000000f}, 2}, // a
    {"139", {0.123400f, 0.234500f, 0.345600f}, 32}, // o
    {"139", {0.000000f, 0.234500f, 0.345600f}, 16}, // n
    {"139", {0.178950f, 0.178950f, 0.345600f}, 16}, // m
    {"139", {0.123400f, 0.234500f, 0.000000f}, 16}, // l
    {"139", {-0.071050f, 0.428950f, 0.250000f}, 16}, // k
    {"139", {0.123400f, 0.500000f, 0.000000f}, 8}, // j
    {"139", {0.123400f, 0.000000f, 0.000000f}, 8}, // i
    {"139", {0.178950f, 0.178950f, 0.000000f}, 8}, // h
    {"139", {0.000000f, 0.500000f, 0.345600f}, 8}, // g
    {"139", {0.250000f, 0.250000f, 0.250000f}, 8}, // f
    {"139", {0.000000f, 0.000000f, 0.345600f}, 4}, // e
    {"139", {0.000000f, 0.500000f, 0.250000f}, 4}, // d
    {"139", {0.000000f, 0.500000f, 0.000000f}, 4}, // c
    {"139", {0.000000f, 0.000000f, 0.500000f}, 2}, // b
    {"139", {0.000000f, 0.000000f, 0.000000f}, 2}, // a
    {"166", {0.123400f, 0.234500f, 0.345600f}, 36}, // i
    {"166", {-0.055550f, 0.055550f, 0.345600f}, 18}, // h
    {"166", {0.006150f, 0.000000f, 0.500000f}, 18}, // g
    {"166", {0.006150f, 0.000000f, 0.000000f}, 18}, // f
    {"166", {0.500000f, 0.000000f, 0.000000f}, 9}, // e
    {"166", {0.500000f, 0.000000f, 0.500000f}, 9}, // d
    {"166", {0.000000f, 0.000000f, 0.345600f}, 6}, // c
    {"166", {0.000000f, 0.000000f, 0.500000f}, 3}, // b
    {"166", {0.000000f, 0.000000f, 0.000000f}, 3}, // a
    {"194", {0.123400f, 0.234500f, 0.345600f}, 24}, // l
    {"194", {0.117250f, 0.234500f, 0.345600f}, 12}, // k
    {"194", {0.123400f, 0.234500f, 0.250000f}, 12}, // j
    {"194", {0.006150f, 0.000000f, 0.000000f}, 12}, // i
    {"194", {0.117250f, 0.234500f, 0.250000f}, 6}, // h
    {"194", {0.500000f, 0.000000f, 0.000000f}, 6}, // g
    {"194", {0.333333f, -0.333333f, 0.345600f}, 4}, // f
    {"194", {0.000000f, 0.000000f, 0.345600f}, 4}, // e
    {"194", {0.333333f, -0.333333f, -0.250000f}, 2}, // d
    {"194", {0.333333f, -0.333333f, 0.250000f}, 2}, // c
    {"194", {0.000000f, 0.000000f, 0.250000f}, 2}, // b
    {"194", {0.000000f, 0.000000f, 0.000000f}, 2}, // a
    {"225", {0.123400f, 0.234500f, 0.345600f}, 192}, // l
    {"225", {0.178950f, 0.178950f, 0.345600f}, 96}, // k
    {"225", {0.000000f, 0.234500f, 0.345600f}, 96}, // j
    {"225", {0.500000f, 0.290050f, 0.290050f}, 48}, // i
    {"225", {0.000000f, 0.290050f, 0.290050f}, 48}, // h
    {"225", {0.123400f, 0.250000f, 0.250000f}, 48}, // g
    {"225", {0.234500f, 0.234500f, 0.234500f}, 32}, // f
    {"225", {0.123400f, 0.000000f, 0.000000f}, 24}, // e
    {"225", {0.000000f, 0.250000f, 0.250000f}, 24}, // d
    {"225", {0.250000f, 0.250000f, 0.250000f}, 8}, // c
    {"225", {0.500000f, 0.500000f, 0.500000f}, 4}, // b
    {"225", {0.000000f, 0.000000f, 0.000000f}, 4}, // a
    {"230", {0.123400f, 0.234500f, 0.345600f}, 96}, // h
    {"230", {0.125000f, 0.069450f, 0.180550f}, 48}, // g
    {"230", {0.123400f, 0.000000f, 0.250000f}, 48}, // f
    {"230", {0.234500f, 0.234500f, 0.234500f}, 32}, // e
    {"230", {0.375000f, 0.000000f, 0.250000f}, 24}, // d
    {"230", {0.125000f, 0.000000f, 0.250000f}, 24}, // c
    {"230", {0.125000f, 0.125000f, 0.125000f}, 16}, // b
    {"230", {0.000000f, 0.000000f, 0.000000f}, 16}, // a
};

} // namespace

TEST(Atoms, OrbitsAgreeWithCctbxMultiplicities) {
    for(const auto& c : Orbit_Cases) {
        // A new scene and model per row keep the atoms and group of one case out of the next.
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Space_Group(c.group);
        // Stops the test at a group that was not read: such a group leaves one position per atom,
        // so the comparison below would say nothing about the orbit. The flag lives outside the
        // model, so it is read right after the group is set.
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << c.group;
        m.Add_Atom("X1", "Fe", c.point, 1, false);
        // An expectation, not an assertion, so one wrong orbit does not hide the rows after it.
        // The streamed point tells apart rows of the same group.
        EXPECT_EQ(m.Atoms().back().multiplicity, c.multiplicity)
            << c.group << " " << c.point[0] << " " << c.point[1] << " " << c.point[2];
    }
}

// The model's spheres and the brute-force list must be the same set of points. The cases take in
// sites on the cell's corners and faces, a box wider than one cell, and a box with different
// limits on each axis.
TEST(Atoms, SpheresAreTheTranslatedOrbitInsideTheBox) {
    const struct {
        const char* group;
        Vec3 point;
        // Lower and upper limit for x, then y, then z, in fractions of the cell.
        Box box;
    } cases[] = {{"225", {0, 0, 0}, {-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}},
                 {"225", {0.25f, 0.25f, 0.25f}, {-0.2f, 1.7f, -0.2f, 1.7f, -0.2f, 1.7f}},
                 {"62", {0.1234f, 0.25f, 0.3456f}, {-0.3f, 2.4f, -0.1f, 1.2f, 0.2f, 0.9f}},
                 {"230", {0.125f, 0.f, 0.25f}, {-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}}};
    for(const auto& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Space_Group(c.group);
        // Three different edges make swapped axes show up, and right angles let the expected
        // centres be found by multiplying each fraction by its edge.
        m.Set_Viewer_Cell({5, 6, 7}, {90, 90, 90});
        m.Set_Box(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
        m.Add_Atom("X1", "O", c.point, 1, false);
        // Read with no Draw_Atoms call in between, so Add_Atom itself has to bring the master list
        // up to date, using the box set before it.
        std::vector<Vec3> got = scene.sphere_centres(*m.Atoms_Master_List());
        // Brute force: every operator image and every translation in a wide range, kept once.
        std::vector<Vec3> want;
        const auto& g = *m.Viewer_Space_Group();
        for(int k = 0; k < g.Multiplicity; ++k) {
            const auto x = TSML_Symmetry::Transform_Point(g.Ops[k], c.point);
            // The boxes reach from -0.3 to 2.4, so four cells either way leave room for operator
            // images that start outside the unit cell.
            for(int i = -4; i <= 4; ++i)
                for(int j = -4; j <= 4; ++j)
                    for(int l = -4; l <= 4; ++l) {
                        const Vec3 p{x[0] + i, x[1] + j, x[2] + l};
                        // Points on a limit must not be lost to rounding; a limit of 1.15 accepts
                        // up to 1.151.
                        const float e = 1e-3f;
                        if(p[0] < c.box[0] - e || p[0] > c.box[1] + e || p[1] < c.box[2] - e || p[1] > c.box[3] + e ||
                           p[2] < c.box[4] - e || p[2] > c.box[5] + e)
                            continue;
                        const Vec3 cart{p[0] * 5, p[1] * 6, p[2] * 7};
                        // Several operators reach the same special position, so a point closer
                        // than 0.01 to a kept one is a repeat. In the first case this leaves 14
                        // points: 8 corners and 6 face centres. In the second, the values 0.25,
                        // 0.75 and 1.25 fit on each axis, which gives 27.
                        if(std::none_of(want.begin(), want.end(), [&](const Vec3& w) {
                               return std::fabs(w[0] - cart[0]) + std::fabs(w[1] - cart[1]) + std::fabs(w[2] - cart[2]) < 1e-2f;
                           }))
                            want.push_back(cart);
                    }
        }
        // With equal counts, looking in one direction is enough. Wanted points are at least 0.01
        // apart and a match lies within 0.005, so one sphere cannot serve two of them.
        ASSERT_EQ(got.size(), want.size()) << c.group;
        for(const Vec3& w : want)
            EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const Vec3& s) {
                return std::fabs(w[0] - s[0]) + std::fabs(w[1] - s[1]) + std::fabs(w[2] - s[2]) < 5e-3f;
            })) << c.group << " " << w[0] << " " << w[1] << " " << w[2];
    }
}

TEST(Atoms, OriginAndMoleculeEdgeCases) {
    {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Add_Atom("O1", "O", {0, 0, 0}, 1, false);
        EXPECT_EQ(scene.sphere_centres(*m.Atoms_Master_List()).size(), 8u); // the 8 corners
        // The atom is held at 1e-4 on each axis, so its copies one cell further on lie at 1.0001
        // and fall outside a box that ends at 1. One of the eight corners remains.
        m.Set_Box(0, 1, 0, 1, 0, 1);
        m.Draw_Atoms();
        const auto once = scene.sphere_centres(*m.Atoms_Master_List());
        ASSERT_EQ(once.size(), 1u);
        for(float x : once[0]) EXPECT_FLOAT_EQ(x, 1e-4f);
    }
    {
        // The origin in P -1 is one site, though its image folds to 0.9999 and the atom is raised to 1e-4.
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Space_Group("P -1");
        m.Add_Atom("O1", "O", {0, 0, 0}, 1, false);
        m.Add_Atom("O2", "O", {0, 0.5f, 0.5f}, 1, false);
        EXPECT_EQ(m.Atoms()[0].multiplicity, 1);
        EXPECT_EQ(m.Atoms()[1].multiplicity, 1);
        // Compared exactly: a site with just one zero coordinate keeps that zero and is not raised
        // as the origin is.
        EXPECT_EQ(m.Atoms()[1].positions[0], (Vec3{0, 0.5f, 0.5f}));
    }
    {
        Recording_Scene scene;
        Viewer_Model m(scene);
        // Set before the atom is added. In this mode the coordinates are neither folded into the
        // cell nor repeated, but the cell still scales them: 3.2 * 2 = 6.4 and -1 * 2 = -2.
        m.Molecule_Mode = true;
        m.Set_Viewer_Cell({2, 2, 2}, {90, 90, 90});
        m.Add_Atom("C1", "C", {3.2f, -1.0f, 0.4f}, 1, false);
        const auto c = scene.sphere_centres(*m.Atoms_Master_List());
        ASSERT_EQ(c.size(), 1u);
        EXPECT_NEAR(c[0][0], 6.4f, 1e-5);
        EXPECT_NEAR(c[0][1], -2.0f, 1e-5);
    }
}

TEST(Atoms, HidingDeletingAndData) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    // The box holds only the middle of the cell, so each visible atom at 0.5 gives exactly one
    // sphere and the sphere count is the count of visible atoms.
    m.Set_Box(0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f);
    // Hiding goes by the exact two-character species: "H " and "D " are hidden, while lower case
    // "h " and "Ho" stay, which leaves two spheres.
    for(const char* s : {"H ", "D ", "h ", "Ho"}) m.Add_Atom(std::string("A") + s, s, {0.5f, 0.5f, 0.5f}, 1, false);
    m.Set_Hydrogens_Hidden(true);
    std::vector<bool> hidden;
    for(const auto& a : m.Atoms()) hidden.push_back(a.hidden);
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(scene.sphere_centres(*m.Atoms_Master_List()).size(), 2u);

    // Atoms are numbered from 1 in these calls, and a number past the end gives placeholder data
    // instead of an error. Deleting such a number changes nothing.
    const Atom_Data none = m.Get_Atom_Data(9);
    EXPECT_EQ(none.label, "???");
    EXPECT_EQ(none.species, "??");
    EXPECT_EQ(none.colour, (Colour{0, 0, 0, 0}));
    EXPECT_TRUE(none.colour_from_table);
    m.Delete_Atom(9);
    EXPECT_EQ(m.Atoms().size(), 4u);

    // After a delete the master list no longer calls the freed number, which a new atom may receive.
    const int freed = m.Atoms()[3].list_id;
    // Number 4 is the entry at index 3, whose list number had to be read before the entry went.
    m.Delete_Atom(4);
    for(const Command& c : *scene.list(*m.Atoms_Master_List())) EXPECT_NE(c.i, freed);
    m.Add_Atom("N1", "N", {0.5f, 0.5f, 0.5f}, 2, false);
    EXPECT_EQ(m.Atoms().back().label, "N1");
    // An entry is the species in two characters, then the label, padded to a common width. The
    // closing entry for a new atom is there even when the list holds no atoms, as the end of this
    // test shows.
    EXPECT_EQ(m.Atom_Name_List(), (std::vector<std::string>{"H AH         ", "D AD         ", "h Ah         ",
                                                             "N N1         ", "-New atom-   "}));
    Atom_Changes green;
    green.colour = Colour{0, 1, 0, 1};
    // Only the colour is filled in. Giving one takes the atom off the element table; asking for
    // the table again below brings back nitrogen's colour in place of the green.
    m.Set_Atom_Data(4, green);
    EXPECT_FALSE(m.Get_Atom_Data(4).colour_from_table);
    Atom_Changes table;
    table.colour_from_table = true;
    m.Set_Atom_Data(4, table);
    EXPECT_EQ(m.Get_Atom_Data(4).colour, (Colour{0.188f, 0.314f, 0.973f, 1}));
    m.Free_Atoms();
    EXPECT_EQ(m.Atom_Name_List(), (std::vector<std::string>{"-New atom-   "}));
}

TEST(Atoms, AGroupThatDoesNotReadLeavesOnePosition) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Space_Group("Q 9 9 9 nonsense");
    // The change is flagged even though the symbol could not be read.
    EXPECT_TRUE(m.Symmetry_Changed);
    m.Add_Atom("O1", "O", {0.1f, 0.2f, 0.3f}, 1, false);
    EXPECT_EQ(m.Atoms()[0].multiplicity, 1);
    // A redraw must not alter the fallback of one position either.
    m.Draw_Atoms();
    EXPECT_EQ(m.Atoms()[0].multiplicity, 1);
}
