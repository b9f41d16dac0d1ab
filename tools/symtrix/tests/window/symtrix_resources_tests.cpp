// Dialog 102 of Symtrix: every control the program reads or writes, with its kind and text.
#include <gtest/gtest.h>

#include "symtrix_window.hpp"

namespace {

using K = gk::Control_Kind;

// Checks the dialog resources as data, without opening a window. The resources must first pass
// gk's own check; then dialog 102 is looked up and each expected control is compared by id, kind
// and text. Last come the links between controls: the shared radio group and the grid with its row
// template. The order matters, because the lookups after the loop are dereferenced directly and
// rely on the loop having found those ids.
TEST(SymtrixResources, DialogTable) {
    const gk::Resources r = Symtrix::Symtrix_Resources();
    EXPECT_TRUE(gk::check_resources(r).empty());
    const gk::Dialog_Resource* d = nullptr;
    // Iterates by reference: d must point into r, since the address of a loop copy would dangle.
    for (const auto& x : r.dialogs)
        if (x.number == 102) d = &x;
    // Fatal on purpose, as d is dereferenced from here on.
    ASSERT_NE(d, nullptr);
    // A null text means that the text is not compared, whereas "" demands an empty one.
    struct Expected { int id; K kind; const char* text; };
    const Expected controls[] = {
        {1008, K::Edit, ""}, {1007, K::Label, "Space Group:"}, {1043, K::Edit, "a,b,c ;  0,0,0"},
        {1012, K::Label, "(Hermman-Mauguin, Hall, IT Number)   Setting:"}, {1009, K::Default_Button, "Go!"},
        {1037, K::Edit, ""}, {1004, K::Push_Button, "SG from Generators"}, {1023, K::Integer, nullptr},
        {1013, K::Label, "Number of Sp.Group:"}, {1026, K::Read_Only, nullptr}, {1014, K::Label, "Hermann-Mauguin:"},
        {1027, K::Read_Only, nullptr}, {1015, K::Label, "Hall Symbol:"}, {1044, K::Read_Only, nullptr},
        {1035, K::Label, "General Symbol:"}, {1005, K::Read_Only, nullptr}, {1016, K::Label, "Crystal System:"},
        {1029, K::Read_Only, nullptr}, {1017, K::Label, "Laue class:"}, {1030, K::Read_Only, nullptr},
        {1018, K::Label, "Point group:"}, {1031, K::Read_Only, nullptr}, {1019, K::Label, "Bravais Lattice:"},
        {1024, K::Integer, nullptr}, {1021, K::Label, "Reduced # of S.O.:"}, {1025, K::Integer, nullptr},
        {1020, K::Label, "General multiplicity:"}, {1028, K::Read_Only, nullptr}, {1022, K::Label, "Centrosymmetry:"},
        {1032, K::Radio, "Full List"}, {1046, K::Radio, "Reduced set"}, {1047, K::Radio, "No centring"},
        {1034, K::Grid, nullptr}, {1011, K::Group_Box, "Symmetry Operators"}, {1036, K::Text, nullptr},
        {1033, K::Group_Box, "Other Information"}, {1045, K::Edit, ""}, {1049, K::Label, "Cell axes"},
        {1048, K::Edit, ""}, {1050, K::Label, "Cell angles"}, {1042, K::Edit, "Enter coordinates in this field"},
        {1041, K::Label, "(x, y, z)"}, {1006, K::Push_Button, "Symbol Operators"},
        {1002, K::Push_Button, "Wyckoff positions"}, {1039, K::Push_Button, "Systematic Extinctions"},
        {1040, K::Push_Button, "Orbit of an Atom"}, {1051, K::Push_Button, "Metrics Data"},
        {1038, K::Group_Box, "Space Group Information"}, {1010, K::Group_Box, "General Information"},
        {1003, K::Group_Box, "Calculations"}, {1001, K::Group_Box, nullptr}};
    for (const Expected& e : controls) {
        const gk::Control* c = gk::find_control(*d, e.id);
        // A missing control ends the test, while a wrong kind or text is recorded and the loop
        // goes on to the next control.
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_EQ(c->kind, e.kind) << e.id;
        if (e.text) EXPECT_EQ(c->text, e.text) << e.id;
    }
    // one radio group in the order 1, 2, 3; a one-column grid of at least six rows
    EXPECT_EQ(gk::find_control(*d, 1046)->group, gk::find_control(*d, 1032)->group);
    EXPECT_EQ(gk::find_control(*d, 1047)->group, gk::find_control(*d, 1032)->group);
    const gk::Control* grid = gk::find_control(*d, 1034);
    EXPECT_EQ(grid->grid_rows, 6);
    // The grid's row layout is itself a dialog in the same resources, found through the number in
    // grid_template. If row stays null, the grid names a template that is not there.
    const gk::Dialog_Resource* row = nullptr;
    for (const auto& x : r.dialogs)
        if (x.number == grid->grid_template) row = &x;
    ASSERT_NE(row, nullptr);
    // One control in the template makes one column in the grid.
    EXPECT_EQ(row->controls.size(), 1u);
}

} // namespace
