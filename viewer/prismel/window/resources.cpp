// The viewer's menu, toolbars, tips and dialogs, declared in code under the numbers its tables use.
#include "resources.hpp"

namespace prismel {
namespace {

using K = gk::Control_Kind;

// The other control helpers below start from this one and then fill in the fields their kind
// needs. The text is taken by value and moved on, so a string literal passed in is built once.
gk::Control C(int number, K kind, std::string text = {}) { return gk::make_control(number, kind, std::move(text)); }
// The buttons of one group must be declared in the order the program counts them: a group is read
// through its first button as a position from 1, so "User defined" after "From table" on the atom
// display page reads as 2.
gk::Control Radio(int number, std::string text, int group, bool checked = false) {
    gk::Control c = C(number, K::Radio, std::move(text));
    c.group = group;
    c.checked = checked;
    return c;
}
// The limits are in the field's own unit. The format is a Fortran edit descriptor: "(f8.3)" is
// eight characters wide with three decimals, so 1.39 shows as 1.390.
gk::Control Real(int number, double lo, double hi, std::string format = "(f8.3)") {
    gk::Control c = C(number, K::Real);
    c.rmin = lo;
    c.rmax = hi;
    c.format = std::move(format);
    return c;
}
// Positions are whole numbers. A colour component goes on a 0 to 100 bar through Trackbar_Value,
// which truncates (0.999 gives 99), and position 40 comes back as 0.4.
gk::Control Track(int number, int lo, int hi) {
    gk::Control c = C(number, K::Track_Bar);
    c.imin = lo;
    c.imax = hi;
    return c;
}
gk::Control Edit(int number, int width, std::string text = {}) {
    gk::Control c = C(number, K::Edit, std::move(text));
    c.width = width;
    return c;
}
// No entries are declared here, since they depend on the model. They are filled in at run time,
// and the program reads a selection as a position from 1, with 0 for nothing selected.
gk::Control List(int number, int lines = 8) {
    gk::Control c = C(number, K::Option_List);
    c.lines = lines;
    c.width = 24;
    return c;
}
// The pages are dialog numbers, not controls: each one needs a Dialog_Resource of its own in the
// same Resources, or the tab refers to nothing.
gk::Control Tab(int number, std::vector<int> pages) {
    gk::Control c = C(number, K::Tab);
    c.pages = std::move(pages);
    return c;
}

// OK (Enter), Cancel and Help, as each modeless dialog has them.
void Buttons(std::vector<gk::Control>& controls) {
    // These numbers are the same in each dialog that has the buttons, so a press is told apart by
    // dialog and button number together. No other control of such a dialog may use 1, 2 or 9.
    controls.push_back(C(Button_OK, K::Default_Button, "OK"));
    controls.push_back(C(Button_Cancel, K::Push_Button, "Cancel"));
    controls.push_back(C(Button_Help, K::Push_Button, "Help"));
}

// The shared buttons go after the controls passed in, which keeps them last. Pass false for a tab
// page, whose values are applied by the buttons of the dialog around it, and for a dialog that has
// none.
gk::Dialog_Resource D(int number, std::string caption, std::vector<gk::Control> controls, bool buttons = true) {
    gk::Dialog_Resource d;
    d.number = number;
    d.caption = std::move(caption);
    d.controls = std::move(controls);
    if(buttons) Buttons(d.controls);
    return d;
}

// Label and real field pairs: (label number, text, field number).
void Labelled(std::vector<gk::Control>& out, int label, std::string text, gk::Control field) {
    // The label goes in directly before its field, so the pair stays together in the control list.
    // The field can be of any kind: read-only texts, track bars and a combo are passed here as
    // well as real fields.
    out.push_back(C(label, K::Label, std::move(text)));
    out.push_back(std::move(field));
}

} // namespace

// Builds the whole set anew at each call and keeps no state. Entries refer to each other by number
// only (tab to page, grid to row template, control to frame), so the order in which dialogs are
// pushed is free, but a number changed in one place must be changed in the other.
gk::Resources Viewer_Resources() {
    // These are function pointers, so default arguments of the gk functions do not apply through
    // them: each call below has to pass the full argument list.
    auto* const Item = &gk::make_menu_item;
    auto* const Popup = &gk::make_popup;
    auto* const Separator = &gk::make_separator;
    gk::Resources r;
    gk::Menu_Resource menu;
    menu.number = Menu_Main;
    // An ampersand marks the access key of an entry, and it has to differ within one popup: "S&ave
    // as" takes the a because "&Save" already has the S. Menu entries and toolbar buttons have
    // separate command numbers even for the same action, such as Cmd_Open and Cmd_Open_File, so
    // the handler has to know both.
    menu.items = {
        Popup("&File", {Item("&New", Cmd_New), Item("&Open", Cmd_Open), Item("&Save", Cmd_Save),
                        Item("S&ave as", Cmd_Save_As), Item("&Close", Cmd_Close), Separator(),
                        Item("Export Graphics", Cmd_Export), Separator(), Item("E&xit", Cmd_Exit)}),
        Popup("&Structure", {Item("Lattice parameters", Cmd_Lattice), Item("Symmetry", Cmd_Symmetry),
                             Item("Box limits", Cmd_Box), Item("Atoms", Cmd_Atoms), Item("Bonds", Cmd_Bonds),
                             Item("Polyhedra", Cmd_Polyhedra)}),
        Popup("&Magnetic", {Item("Lattice and K vectors", Cmd_K_Vectors),
                            Item("Magnetic Operators", Cmd_Magnetic_Operators),
                            Item("Magnetic atoms", Cmd_Magnetic_Atoms), Item("Magnetic moment", Cmd_Moment),
                            Item("List magnetic moments", Cmd_List_Moments)}),
        Popup("&View", {Item("Axes", Cmd_Axes), Item("Graphics", Cmd_Graphics), Item("Lamp", Cmd_Lamp)}),
        Popup("&Help", {Item("Manual", Cmd_Manual), Item("&About", Cmd_About)}),
    };
    r.menus = {menu};

    auto bar = [](int number, std::vector<int> commands) {
        gk::Toolbar_Resource t;
        t.number = number;
        // A 0 in the list is a gap between buttons, not a command, and needs no tip. The view bar
        // has 15 buttons and five gaps.
        for(int c : commands) t.buttons.push_back({c, {}});
        return t;
    };
    r.toolbars = {bar(Toolbar_File, {Cmd_New_File, Cmd_Open_File, Cmd_Reload, Cmd_Save_File, Cmd_Save_As_File,
                                     Cmd_Edit_File}),
                  bar(Toolbar_View, {Cmd_Background, 0, Cmd_Hide_Cell, Cmd_Single_Cell, Cmd_Multiple_Cells,
                                     Cmd_Cell_Colour, 0, Cmd_Hide_Axes, Cmd_Show_Axes, 0, Cmd_Hide_Atoms,
                                     Cmd_Show_Atoms, Cmd_Show_H, Cmd_Hide_H, 0, Cmd_Hide_Bonds, Cmd_Show_Bonds, 0,
                                     Cmd_Hide_Moments, Cmd_Show_Moments})};
    // Tips are looked up by command number, so a new toolbar button needs a line here too; the
    // resource test looks up each nonzero command and does not accept an empty tip.
    r.strings = {{Cmd_New_File, "New File"},
                 {Cmd_Open_File, "Open File"},
                 {Cmd_Reload, "Reload File"},
                 {Cmd_Save_File, "Save File"},
                 {Cmd_Save_As_File, "Save as ..."},
                 {Cmd_Edit_File, "Edit *.prx file"},
                 {Cmd_Cell_Colour, "Change cell color"},
                 {Cmd_Multiple_Cells, "Display multiple cells"},
                 {Cmd_Hide_Cell, "Hide Cell"},
                 {Cmd_Single_Cell, "Display single cell"},
                 {Cmd_Show_Axes, "Display axes"},
                 {Cmd_Hide_Atoms, "Hide atoms"},
                 {Cmd_Hide_Axes, "Hide axes"},
                 {Cmd_Background, "Background color"},
                 {Cmd_Hide_Bonds, "Hide bonds"},
                 {Cmd_Show_Atoms, "Display atoms"},
                 {Cmd_Hide_H, "Hide H atoms"},
                 {Cmd_Show_Bonds, "Display bonds"},
                 {Cmd_Show_Moments, "Display moments"},
                 {Cmd_Hide_Moments, "Hide moments"},
                 {Cmd_Show_H, "Display H atoms"}};

    std::vector<gk::Dialog_Resource>& d = r.dialogs;

    // 101: the client area around the GL field.
    {
        gk::Control gl = C(Pic_GL, K::Picture);
        gl.width = 60;
        gl.lines = 20;
        // One line serves both the file name and messages: it shows the name after a read, "READ
        // CONTINUOUS" while the file is being followed, or the text of an error.
        gk::Control status = C(Txt_Status, K::Read_Only);
        status.width = 60;
        d.push_back(D(Dlg_Main, "",
                      {gl, Radio(Rad_Rotate, "Rotate", 1, true), Radio(Rad_Zoom, "Zoom", 1),
                       Radio(Rad_Translate, "Translate", 1), C(Button_Centre, K::Push_Button, "Centre"),
                       C(Chk_Read_Continuous, K::Check_Box, "READ CONTINUOUS"), status},
                      false));
    }
    // 102: symmetry, with the grid of operator texts (row template 150).
    {
        std::vector<gk::Control> c{
            Radio(Rad_By_Symbol, "By symbol", 1, true), Radio(Rad_By_Generators, "By generators", 1),
            C(Lbl_Group_Symbol, K::Label, "Space group symbol :"), Edit(Fld_Group_Symbol, 40, "P 1"),
            C(Grp_Generators, K::Group_Box, " Generators")};
        // The single row is only the starting state. The grid is refilled from the space group, so
        // "P 63/m m c" leaves 24 rows, of which the eight lines show a part.
        gk::Control grid = C(Grid_Generators, K::Grid);
        grid.frame = Grp_Generators;
        grid.grid_template = Dlg_Generator_Row;
        grid.grid_rows = 1;
        grid.lines = 8;
        c.push_back(grid);
        // These three are results, not input: they are filled when a symbol is accepted and show
        // "-NA-" when it is not.
        Labelled(c, Lbl_HM, "Herman-Mauguin Symbol :", C(Txt_HM, K::Read_Only));
        Labelled(c, Lbl_Hall, "Hall Symbol :", C(Txt_Hall, K::Read_Only));
        Labelled(c, Lbl_System, "System :", C(Txt_System, K::Read_Only));
        d.push_back(D(Dlg_Symmetry, "Symmetry...", c));
        // Built by hand because a row template takes neither the shared buttons nor a caption of
        // its own dialog. Its number must be the one given as grid_template above, and its column
        // number, 1, is what the program uses to read a cell.
        gk::Dialog_Resource row;
        row.number = Dlg_Generator_Row;
        row.caption = "Operator";
        gk::Control col = Edit(1, 40);
        row.controls = {col};
        // Zero does not hold the grid to no rows: the 24 operators of the example above all fit.
        row.row_limit = 0;
        d.push_back(row);
    }
    // 103: box limits.
    {
        std::vector<gk::Control> c;
        const char* names[6] = {"Xmin", "Xmax", "Ymin", "Ymax", "Zmin", "Zmax"};
        // Labels and fields alternate in the numbering, hence the step of 2. With Xmin at 1015, i
        // = 1 gives 1017 for Xmax and i = 5 gives 1025 for Zmax. Even i is a minimum and starts at
        // 0.00, odd i a maximum at 1.00, which together make one cell.
        for(int i = 0; i < 6; ++i) {
            gk::Control f = Real(Fld_Box_First + 2 * i, -50, 50, "(f8.2)");
            f.text = i % 2 ? "1.00" : "0.00";
            Labelled(c, Lbl_Box_First + 2 * i, names[i], f);
        }
        d.push_back(D(Dlg_Box, "Box limits...", c));
    }
    // The number is declared so that 101 to 122 has no hole, which the resource test checks. Its
    // label has number 1, the same as Button_OK, so the shared buttons must stay off here.
    d.push_back(D(Dlg_Unused_104, "Dialog 104", {C(1, K::Label, "")}, false));
    // 105: cell parameters.
    {
        std::vector<gk::Control> c;
        const char* names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
        // Lengths and angles share the range 0 to 1000, so the field itself lets an impossible
        // angle through. A gamma of 180 is refused only when OK is pressed, with "Invalid cell
        // parameters" in the status line and the old cell kept.
        for (int i = 0; i < 6; ++i)
            Labelled(c, Lbl_Cell_First + 2 * i, names[i], Real(Fld_Cell_First + 2 * i, 0, 1000, "(f10.4)"));
        d.push_back(D(Dlg_Cell, "Cell parameters...", c));
    }
    // 106: axes (shown; its fields are not read).
    {
        std::vector<gk::Control> c;
        // The label number is taken as the field number less one, so the three axis fields must
        // keep their labels directly before them in the numbering.
        for (int f : {Fld_Axis_X, Fld_Axis_Y, Fld_Axis_Z}) {
            gk::Control x = Real(f, -100, 100, "(f8.2)");
            x.text = "-0.30";
            Labelled(c, f - 1, f == Fld_Axis_X ? "x" : f == Fld_Axis_Y ? "y" : "z", x);
        }
        c.push_back(C(Chk_Axis_Labels, K::Check_Box, "Show labels"));
        c.push_back(Radio(Rad_Axis_RGB, "RGB", 1, true));
        c.push_back(Radio(Rad_Axis_Single, "Single", 1));
        c.push_back(C(Button_Axis_Colour, K::Push_Button, "Change"));
        d.push_back(D(Dlg_Axes, "Axes...", c));
    }
    // 107: atoms, with the pages 109 general, 114 display, 113 thermal.
    d.push_back(D(Dlg_Atoms, "Atoms...",
                  {List(List_Atoms), C(Button_Atom_Delete, K::Push_Button, "Delete"),
                   C(Button_Atom_Insert, K::Push_Button, "Insert"),
                   Tab(Tab_Atom, {Page_Atom_General, Page_Atom_Display, Page_Atom_Thermal})}));
    {
        std::vector<gk::Control> c;
        Labelled(c, Lbl_Atom_Label, "Label", Edit(Fld_Atom_Label, 10));
        Labelled(c, Lbl_Atom_Symbol, "Symbol", Edit(Fld_Atom_Symbol, 2));
        // Coordinates are not confined to one cell, so the limits are wide. The format has room
        // for a value such as -10.12345, which takes exactly nine characters.
        Labelled(c, Lbl_Atom_X, "x", Real(Fld_Atom_X, -1e6, 1e6, "(f9.5)"));
        Labelled(c, Lbl_Atom_Y, "y", Real(Fld_Atom_Y, -1e6, 1e6, "(f9.5)"));
        Labelled(c, Lbl_Atom_Z, "z", Real(Fld_Atom_Z, -1e6, 1e6, "(f9.5)"));
        // Worked out from the position and the space group, so it changes when the group does: an
        // atom at x, 2x, z gets 12 in "P 63/m m c".
        Labelled(c, Lbl_Atom_Multiplicity, "Multiplicity", C(Txt_Atom_Multiplicity, K::Read_Only));
        d.push_back(D(Page_Atom_General, "General", c, false));
    }
    {
        std::vector<gk::Control> c{Radio(Rad_Isotropic, "Isotropic", 1, true),
                                   Radio(Rad_Anisotropic, "Anisotropic", 1)};
        const char* names[6] = {"U11", "U22", "U33", "U12", "U13", "U23"};
        // The order is the three diagonal terms, then U12, U13 and U23, and it fixes the field
        // numbers: i = 3 is U12, at Fld_Beta_First + 6.
        for (int i = 0; i < 6; ++i)
            Labelled(c, Lbl_Beta_First + 2 * i, names[i], Real(Fld_Beta_First + 2 * i, -10, 10, "(f8.4)"));
        d.push_back(D(Page_Atom_Thermal, "Thermal par.", c, false));
    }
    {
        std::vector<gk::Control> c{C(Chk_Show_Atom, K::Check_Box, "Show atom")};
        Labelled(c, Lbl_Atom_Radius, "Radius", Real(Fld_Atom_Radius, 0, 100, "(f8.3)"));
        // The choice decides where the colour comes from. With "User defined", a moved colour bar
        // goes to the selected atom at once, without Insert or OK; "From table" followed by Insert
        // gives the atom its element colour again.
        c.push_back(Radio(Rad_Colour_Table, "From table", 1, true));
        c.push_back(Radio(Rad_Colour_User, "User defined", 1));
        Labelled(c, Lbl_Atom_Red, "Red", Track(Trk_Atom_Red, 0, 100));
        Labelled(c, Lbl_Atom_Green, "Green", Track(Trk_Atom_Green, 0, 100));
        Labelled(c, Lbl_Atom_Blue, "Blue", Track(Trk_Atom_Blue, 0, 100));
        Labelled(c, Lbl_Atom_Transparency, "Transparency", Track(Trk_Atom_Transparency, 0, 100));
        d.push_back(D(Page_Atom_Display, "Display", c, false));
    }
    // 108: about.
    {
        // Not made with D, because this box has an OK button only, with nothing to cancel.
        gk::Dialog_Resource a;
        a.number = Dlg_About;
        a.caption = "About...";
        gk::Control g = C(Grp_Authors, K::Group_Box, "Authors");
        gk::Control t = C(Lbl_About, K::Label, "Prismel, the structure viewer of the Tessera suite");
        t.frame = Grp_Authors;
        a.controls = {g, t, C(Pic_About, K::Picture), C(Button_OK, K::Default_Button, "OK")};
        d.push_back(a);
    }
    // 110: magnetic phase (lattice letter and k vectors).
    {
        gk::Control combo = C(Cmb_Lattice, K::Combo);
        // The program works with the position of an entry, counted from 1, so P is 1 and a
        // reordered list would change what a stored position selects.
        combo.items = {"P", "A", "B", "C", "I", "R", "F"};
        std::vector<gk::Control> c;
        Labelled(c, Lbl_Lattice, "Lattice type :", combo);
        // The entry after the last vector is "-New k vector-": with two vectors it is entry 3. It
        // is selected again after an Insert, so that pressing Insert twice adds two vectors.
        c.push_back(List(List_K));
        Labelled(c, Lbl_Kx, "kx", Real(Fld_Kx, -100, 100, "(f8.4)"));
        Labelled(c, Lbl_Ky, "ky", Real(Fld_Ky, -100, 100, "(f8.4)"));
        Labelled(c, Lbl_Kz, "kz", Real(Fld_Kz, -100, 100, "(f8.4)"));
        c.push_back(C(Button_K_Delete, K::Push_Button, "Delete"));
        c.push_back(C(Button_K_Insert, K::Push_Button, "Insert"));
        d.push_back(D(Dlg_K_Vectors, "Magnetic phase...", c));
    }
    // Two independent lists in one dialog, each with its own edit field, Delete and Insert. The
    // captions repeat, so only the button numbers tell which list is meant.
    d.push_back(D(Dlg_Magnetic_Operators, "Magnetic symmetry operators ...",
                  {C(Lbl_Symm, K::Label, "SYMM"), List(List_Symm), Edit(Fld_Symm, 40),
                   C(Button_Symm_Delete, K::Push_Button, "Delete"),
                   C(Button_Symm_Insert, K::Push_Button, "Insert"), C(Lbl_Msym, K::Label, "MSYM"),
                   List(List_Msym), Edit(Fld_Msym, 40), C(Button_Msym_Delete, K::Push_Button, "Delete"),
                   C(Button_Msym_Insert, K::Push_Button, "Insert")}));
    // 112: bonds, with the pages 115 general and 116 display.
    d.push_back(D(Dlg_Bonds, "Bonds...",
                  {List(List_Bonds), C(Button_Bond_Delete, K::Push_Button, "Delete"),
                   C(Button_Bond_Insert, K::Push_Button, "Insert"),
                   Tab(Tab_Bond, {Page_Bond_General, Page_Bond_Display})}));
    {
        // The choice sets the kind of rule that Insert makes: "Symbol" joins atoms by species (a
        // CONN rule), so "Cu" matches each copper atom, while "Label" joins named atoms such as
        // "Cu1" (a BOND rule).
        std::vector<gk::Control> c{C(Lbl_Connect, K::Label, "Connect by ..."),
                                   Radio(Rad_By_Bond_Symbol, "Symbol", 1, true),
                                   Radio(Rad_By_Bond_Label, "Label", 1)};
        Labelled(c, Lbl_Bond_Atom_1, "Atom 1", Edit(Fld_Bond_Atom_1, 10));
        Labelled(c, Lbl_Bond_Atom_2, "Atom 2", Edit(Fld_Bond_Atom_2, 10));
        // Insert acts only while the new-bond entry is selected; with an existing rule selected,
        // edits to these fields followed by Insert leave the rules as they were.
        Labelled(c, Lbl_Min_Distance, "Min distance", Real(Fld_Min_Distance, 0, 20, "(f8.3)"));
        Labelled(c, Lbl_Max_Distance, "Max distance", Real(Fld_Max_Distance, 0, 20, "(f8.3)"));
        d.push_back(D(Page_Bond_General, "General", c, false));
    }
    {
        std::vector<gk::Control> c{C(Chk_Show_Bond, K::Check_Box, "Show bond")};
        Labelled(c, Lbl_Bond_Radius, "Radius", Real(Fld_Bond_Radius, 0, 100, "(f8.3)"));
        c.push_back(Radio(Rad_Bond_Colour_Atoms, "From atoms", 1, true));
        c.push_back(Radio(Rad_Bond_Colour_User, "User defined", 1));
        Labelled(c, Lbl_Bond_Red, "Red", Track(Trk_Bond_Red, 0, 100));
        Labelled(c, Lbl_Bond_Green, "Green", Track(Trk_Bond_Green, 0, 100));
        Labelled(c, Lbl_Bond_Blue, "Blue", Track(Trk_Bond_Blue, 0, 100));
        Labelled(c, Lbl_Bond_Transparency, "Transparency", Track(Trk_Bond_Transparency, 0, 100));
        d.push_back(D(Page_Bond_Display, "Display", c, false));
    }
    // 117 graphics, 118 lamp, 119 splash, 120 magnetic moment.
    {
        std::vector<gk::Control> c;
        Labelled(c, Lbl_Quality, "Graphic quality", Track(Trk_Quality, 0, 60));
        // 128 is the largest shininess exponent that OpenGL accepts for a material, so the bar's
        // position can go up to that limit but not past it.
        Labelled(c, Lbl_Shininess, "Shininess", Track(Trk_Shininess, 0, 128));
        Labelled(c, Lbl_Specular_Red, "Specular red", Track(Trk_Specular_Red, 0, 100));
        Labelled(c, Lbl_Specular_Green, "Specular green", Track(Trk_Specular_Green, 0, 100));
        Labelled(c, Lbl_Specular_Blue, "Specular blue", Track(Trk_Specular_Blue, 0, 100));
        d.push_back(D(Dlg_Graphics, "Graphics...", c));
    }
    {
        std::vector<gk::Control> c;
        // The position has real fields because it may be negative and far from the model, while
        // the colour below uses the same 0 to 100 bars as the atoms.
        Labelled(c, Lbl_Lamp_X, "X", Real(Fld_Lamp_X, -1000, 1000, "(f8.2)"));
        Labelled(c, Lbl_Lamp_Y, "Y", Real(Fld_Lamp_Y, -1000, 1000, "(f8.2)"));
        Labelled(c, Lbl_Lamp_Z, "Z", Real(Fld_Lamp_Z, -1000, 1000, "(f8.2)"));
        Labelled(c, Lbl_Lamp_Red, "Red", Track(Trk_Lamp_Red, 0, 100));
        Labelled(c, Lbl_Lamp_Green, "Green", Track(Trk_Lamp_Green, 0, 100));
        Labelled(c, Lbl_Lamp_Blue, "Blue", Track(Trk_Lamp_Blue, 0, 100));
        d.push_back(D(Dlg_Lamp, "Lamp...", c));
    }
    // The label is number 1 here too, so this dialog also has to go without the shared buttons.
    d.push_back(D(Dlg_Splash, "Prismel", {C(1, K::Label, "Prismel Ver-2.0")}, false));
    {
        std::vector<gk::Control> c;
        // Sizes on bars are whole numbers, so a value set here moves in steps of one position,
        // unlike the radii of atoms and bonds, which have real fields with three decimals.
        Labelled(c, Lbl_Arrow_Length, "Arrow length", Track(Trk_Arrow_Length, 0, 100));
        Labelled(c, Lbl_Arrow_Width, "Arrow width", Track(Trk_Arrow_Width, 0, 100));
        Labelled(c, Lbl_Moment_Radius, "Moment radius", Track(Trk_Moment_Radius, 0, 100));
        d.push_back(D(Dlg_Moment, "Magnetic moment...", c));
    }
    // This dialog and the next hold an empty label only. Controls added to them with the shared
    // buttons would need another number for that label, since 1 is then taken by OK.
    d.push_back(D(Dlg_Magnetic_Atoms, "Magnetic atoms...", {C(1, K::Label, "")}, false));
    d.push_back(D(Dlg_Graphic_Format, "Select Graphic Format File", {C(1, K::Label, "")}, false));
    return r;
}

} // namespace prismel
