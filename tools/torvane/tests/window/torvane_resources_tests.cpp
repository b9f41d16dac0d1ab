// Dialogs 102 and 103 of Torvane: every control the program reads or writes, with its kind and text.
#include <gtest/gtest.h>

#include "torvane_window.hpp"

namespace {

using K = gk::Control_Kind;

// A null text leaves the control's text unchecked, while "" demands that it is empty: 1001 must
// start blank, but 1011 may show anything.
struct Expected { int id; K kind; const char* text; };

// Controls are looked up by id, so their order in the dialog does not matter, and a control that
// is in the dialog but not in the list goes unnoticed.
void expect_controls(const gk::Dialog_Resource& d, std::initializer_list<Expected> controls) {
    for (const Expected& e : controls) {
        const gk::Control* c = gk::find_control(d, e.id);
        // A missing control ends this helper, not the calling test: the rest of its list is
        // skipped and the caller goes on.
        ASSERT_NE(c, nullptr) << d.number << ": " << e.id;
        EXPECT_EQ(c->kind, e.kind) << d.number << ": " << e.id;
        if (e.text) EXPECT_EQ(c->text, e.text) << d.number << ": " << e.id;
    }
}

TEST(TorvaneResources, DialogTables) {
    const gk::Resources r = Torvane::Torvane_Resources();
    EXPECT_TRUE(gk::check_resources(r).empty());
    // Both dialogs are taken by index below, so their number has to be right first.
    ASSERT_EQ(r.dialogs.size(), 2u);
    const gk::Dialog_Resource& main = r.dialogs[0];
    EXPECT_EQ(main.number, 102);
    expect_controls(main, {
        {1001, K::Edit, ""}, {1007, K::Label, "Magnetic Space Group:"}, {1043, K::Edit, "a,b,c;0,0,0"},
        {1012, K::Label, "(BNS symbol, OG symbol, number)          Setting:"}, {1009, K::Default_Button, "Go!"},
        {1011, K::Integer, nullptr}, {1013, K::Label, "Number of Group:"}, {1017, K::Read_Only, nullptr},
        {1014, K::Label, "BNS symbol:"}, {1021, K::Read_Only, nullptr}, {1015, K::Label, "OG Symbol:"},
        {1005, K::Read_Only, nullptr}, {1016, K::Label, "Crystal System:"}, {1024, K::Read_Only, nullptr},
        {1019, K::Label, "Lattice Type:"}, {1025, K::Integer, nullptr}, {1020, K::Label, "General multiplicity:"},
        {1028, K::Read_Only, nullptr}, {1022, K::Label, "Centrosymmetry:"}, {1023, K::Read_Only, nullptr},
        {1035, K::Label, "Trf. to standard:"}, {1030, K::Read_Only, nullptr}, {1018, K::Label, "Mag. Point Group:"},
        {1045, K::Edit, ""}, {1049, K::Label, "Cell axes"}, {1048, K::Edit, ""}, {1050, K::Label, "Cell angles"},
        {1042, K::Edit, "Enter coordinates & moments in this field as 6 real numbers"},
        {1041, K::Label, "x  y  z    mx  my mz"}, {1036, K::Text, nullptr}, {1033, K::Group_Box, "Output Information"},
        {1006, K::Push_Button, "Symbol Operators"}, {1051, K::Push_Button, "Metrics Data"},
        {1002, K::Push_Button, "Full Info + Wyckoff"}, {1040, K::Push_Button, "Orbit of an Atom"},
        {1004, K::Push_Button, "List Magnetic Groups"}, {1008, K::Push_Button, "Family Groups (BNS)"},
        {1026, K::Push_Button, "Family Groups (OG)"}, {1027, K::Check_Box, "Write into File: Nereval.txt"},
        {1054, K::Check_Box, "Full Info OG"}, {1055, K::Push_Button, "Exit"},
        {1010, K::Group_Box, "General Information"}, {1003, K::Group_Box, "Calculations"}});
    // Ids are unique only within a dialog: 1007 and 1012 are labels in both, with different texts,
    // so each lookup needs its own dialog.
    const gk::Dialog_Resource& selection = r.dialogs[1];
    EXPECT_EQ(selection.number, 103);
    EXPECT_EQ(selection.caption, "Selection of Magnetic Groups");
    expect_controls(selection, {
        {1007, K::Label, "Selection of the Crystal System"}, {1029, K::Radio, "Triclinic"}, {1031, K::Radio, "Monoclinic"},
        {1032, K::Radio, "Orthorhombic"}, {1034, K::Radio, "Tetragonal"}, {1037, K::Radio, "Trigonal"},
        {1038, K::Radio, "Hexagonal"}, {1039, K::Radio, "Cubic"},
        {1012, K::Label, "Selection of the Magnetic Space Group Type"}, {1044, K::Radio, "All"},
        {1046, K::Radio, "Type 1 (Colorless)"}, {1047, K::Radio, "Type 2 (Paramagnetic)"},
        {1052, K::Radio, "Type 3 (Black and White 1)"}, {1053, K::Radio, "Type 4 (Black and White 2)"},
        {1, K::Push_Button, "OK"}, {2, K::Push_Button, "Cancel"}});
    // the two radio groups, in the order their positions are read
    const int systems[] = {1029, 1031, 1032, 1034, 1037, 1038, 1039};
    // The ids have gaps (1029, 1031, 1032, 1034), so a choice cannot be computed from its id and
    // the order in these arrays counts. "All" at position 0 makes a type's position its number,
    // while the systems start at position 0 with Triclinic, which the listing numbers 1.
    const int types[] = {1044, 1046, 1047, 1052, 1053};
    // Each button is compared with the first of its row, which is enough to show that all seven
    // share one group.
    for (int id : systems) EXPECT_EQ(gk::find_control(selection, id)->group, gk::find_control(selection, 1029)->group);
    for (int id : types) EXPECT_EQ(gk::find_control(selection, id)->group, gk::find_control(selection, 1044)->group);
    // One group common to all twelve buttons would pass both loops, yet choosing a type would then
    // clear the chosen system.
    EXPECT_NE(gk::find_control(selection, 1029)->group, gk::find_control(selection, 1044)->group);
}

} // namespace
