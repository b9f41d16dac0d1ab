// The ATOM, BOND, CONN and POLY cards: columns as laid out, one blank after every text field.
#include <gtest/gtest.h>

#include <sstream>

#include "viewer/model.hpp"

using namespace viewer;

// A name of ten letters fills its column, so only the written blank keeps it apart from "Fe". An
// atom without a colour gets no COLOR part, and the last bool turns into NODISPLAY.
TEST(Cards, FieldsNeverRunTogether) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    m.Molecule_Mode = true; // positions kept as given, a wide coordinate included
    m.Add_Atom("ABCDEFGHIJ", "Fe", {-10.12345f, 0.5f, 0.25f}, 0.75f, false);
    m.Add_Atom("O1", "O", {0.5f, 0.5f, 0.25f}, 1.26f, true, Colour{1, 0, 0, 1});
    m.Add_Atom("C1", "C", {6.0f, 900.1f, -1234.5f}, 12.5f, false); // past the fields' widths
    ASSERT_TRUE(m.Add_Conn_Rule("Fe", "O", 0, 3.2f, 1, false));
    ASSERT_TRUE(m.Add_Bond_Rule("ABCDEFGHIJ", "O1", 0.5f, 3.2f, 1.5f, true, Colour{0, 0, 1, 1}));
    std::ostringstream atoms, bonds;
    m.Write_Atom_Cards(atoms);
    m.Write_Bond_Cards(bonds);
    // A shown item ends in ten blanks, the width of " NODISPLAY", so trailing blanks count in this
    // comparison. 900.1 has no exact float, hence 900.09998.
    EXPECT_EQ(atoms.str(),
              "ATOM ABCDEFGHIJ Fe -10.12345  0.50000  0.25000 RADIUS 0.750          \n"
              "ATOM O1         O    0.50000  0.50000  0.25000 COLOR 1.000 0.000 0.000 1.000 RADIUS 1.260 NODISPLAY\n"
              "ATOM C1         C    6.00000 900.09998          -1234.50000 RADIUS 12.500          \n");
    // BOND gives its upper limit and radius one column more than CONN, hence the double blanks
    // before 3.200 and 1.500.
    EXPECT_EQ(bonds.str(),
              "CONN Fe         O           0.000 3.200 RADIUS 1.000          \n"
              "BOND ABCDEFGHIJ O1           0.500  3.200 RADIUS  1.500 COLOR 0.000 0.000 1.000 1.000 NODISPLAY\n");
}

TEST(Cards, PolyCardsCarryTheirEdges) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    m.Add_Atom("Ti1", "Ti", {0.5f, 0.5f, 0.5f}, 1, false);
    m.Add_Atom("O1", "O", {0.5f, 0.5f, 0}, 1, false);
    m.Set_Viewer_Space_Group("221");
    m.Draw_Atoms();
    // Ti and O lie half a 4 unit edge apart, a distance of 2, so the limit of 2.1 takes in the
    // oxygens around Ti.
    ASSERT_TRUE(m.Add_Conn_Rule("Ti", "O", 0, 2.1f, 1, false));
    ASSERT_TRUE(m.Add_Poly_Rule("Ti1", false, Colour{0.2f, 0.4f, 0.6f, 0.5f}, true, Vec3{1, 1, 0}, 2));
    ASSERT_TRUE(m.Add_Poly_Rule("Ti1", true, Colour{0, 1, 0, 1}, false));
    std::ostringstream out;
    m.Write_Poly_Cards(out);
    // Edge colour and radius are written only for the rule that asks for edges; the hidden rule
    // ends in NODISPLAY in place of the ten blanks.
    EXPECT_EQ(out.str(), "POLY Ti1         COLOR 0.200 0.400 0.600 0.500 EDGE EDGECOL 1.000 1.000 0.000 RADIUS 2.000"
                         "          \n"
                         "POLY Ti1         COLOR 0.000 1.000 0.000 1.000 NODISPLAY\n");
}
