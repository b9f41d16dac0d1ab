// Orbika's resources as the GUI layer's tables. Texts keep the program's own spelling.
#include "resources.hpp"

#include <utility>

namespace orbika {
namespace {

using K = gk::Control_Kind;

// The base of the other control builders: Edit and Real start from it and then set the fields that
// differ, so a control made here directly keeps the layer's defaults for width, format and range.
gk::Control C(int number, K kind, std::string text = {}) { return gk::make_control(number, kind, std::move(text)); }
// A text field that starts empty. The width has no default here, so the caller must choose it for
// the text expected, as with 60 for a line of six cell parameters and 30 for a space group.
gk::Control Edit(int number, int width) {
    gk::Control c = C(number, K::Edit);
    c.width = width;
    return c;
}
// A number field with four decimals in ten places unless the caller replaces the format
// afterwards. The text is a starting value such as "0.0000" in a plain dialog, but a heading such
// as "Minimum" in a grid's row template.
gk::Control Real(int number, std::string text) {
    gk::Control c = C(number, K::Real, std::move(text));
    c.format = "(f10.4)";
    return c;
}
// A tab in the text sets off the shortcut, as in "&Open\tCtrl+O". The help line is separate from
// the toolbar texts in the string table. Entries that show a current choice, such as the view
// direction, must pass checkable, since it is off by default.
gk::Menu_Item Item(std::string text, int command, std::string help = {}, bool checkable = false) {
    gk::Menu_Item i = gk::make_menu_item(std::move(text), command);
    i.help = std::move(help);
    i.checkable = checkable;
    return i;
}
// A popup keeps its number in command: the layer sends nothing for a popup.
gk::Menu_Item Popup(std::string text, int number, std::vector<gk::Menu_Item> items) {
    // The popup is made first and its number stored afterwards, because make_popup is given just
    // the text and the entries.
    gk::Menu_Item p = gk::make_popup(std::move(text), std::move(items));
    p.command = number;
    return p;
}
// Assembles a dialog from its controls. With buttons left true, OK and Cancel are added here, so a
// caller must not list them too. The dialogs that pass false either bring their own closing
// button, such as Exit or Close, or have none in the table, as with the About box.
gk::Dialog_Resource D(int number, std::string caption, std::vector<gk::Control> controls, bool buttons = true) {
    gk::Dialog_Resource d;
    d.number = number;
    d.caption = std::move(caption);
    d.controls = std::move(controls);
    // The pair is appended after the caller's controls, so it comes last in the list whatever the
    // dialog holds.
    if (buttons) {
        d.controls.push_back(C(Button_OK, K::Default_Button, "OK"));
        d.controls.push_back(C(Button_Cancel, K::Push_Button, "Cancel"));
    }
    return d;
}

// The popups carry the literal numbers 40001 to 40004, 40011, 40015, 40016 and 40026, while the
// entries use the Cmd_ constants. A new popup needs a number that clashes with neither set.
gk::Menu_Resource Main_Menu() {
    gk::Menu_Resource m;
    m.number = Menu_Main;
    m.items = {
        Popup("&File", 40001,
              {Item("&Open\tCtrl+O", Cmd_Open), Item("Edit input TSL file", Cmd_Edit_Input),
               Item("Open a file in editor", Cmd_Edit_File), Item("Close", Cmd_Close), gk::make_separator(),
               Item("Print", Cmd_Print, "Print current plot"),
               Popup("Export Plot", 40011,
                     {Item("PostScript File", Cmd_PostScript, "Export current plot to PostScript File"),
                      Item("Enhanced Windows Metafile", Cmd_Metafile,
                           "Export current Plot to an SVG file (the enhanced metafile is a Windows format)")}),
               gk::make_separator(), Item("Exit", Cmd_Exit, "Exit of the Orbika Program")}),
        Popup("&View", 40002,
              {Popup("Direction", 40015,
                     {Item("a*", Cmd_View_A, {}, true), Item("b*", Cmd_View_B, {}, true),
                      Item("c*", Cmd_View_C, {}, true)}),
               gk::make_separator(),
               Popup("Intensities", 40016,
                     {Item("I_Obs", Cmd_I_Obs, {}, true), Item("I_Calc", Cmd_I_Calc, {}, true),
                      Item("( I_Obs - I_Calc)", Cmd_I_Diff, {}, true)}),
               gk::make_separator(), Item("List Reflections", Cmd_List_Reflections)}),
        Popup("&Settings", 40003,
              {Item("Resolucion circles", Cmd_Res_Circles, "Set resolution circles"),
               Item("Change Unit Cells", Cmd_Change_Cell), Item("Dynamic Change of Unit Cell", Cmd_Dynamic_Cell),
               Item("Change Space Group", Cmd_Change_Group), Item("Change d_min", Cmd_Change_Dmin),
               Item("Setting Limits in XYZ", Cmd_Limits_Xyz), Item("Change ED-planes angles", Cmd_ED_Angles)}),
        Popup("&Calculations", 40026, {Item("Determine Unit Cell", Cmd_Determine_Cell)}),
        Popup("&Help", 40004, {Item("About Orbika", Cmd_About), Item("Orbika Help\tF1", Cmd_Help)}),
    };
    return m;
}

// Turns a list of command numbers into buttons in the same order. The second member of the button
// stays empty, and a 0 passes through like any other number.
gk::Toolbar_Resource Bar(int number, std::vector<int> commands) {
    gk::Toolbar_Resource t;
    t.number = number;
    for (int c : commands) t.buttons.push_back(gk::Toolbar_Button{c, {}});
    return t;
}

} // namespace

// Builds the whole set afresh and returns it by value, so a caller may change its copy without
// affecting a later call. A grid refers to its row template by dialog number, so both have to be
// in the dialog list that is returned.
gk::Resources Orbika_Resources() {
    gk::Resources r;
    r.menus.push_back(Main_Menu());
    // 0 marks a separator
    r.toolbars.push_back(Bar(Toolbar_Main, {Cmd_Open, Cmd_Close, 0, Cmd_Edit_Input, 0, Cmd_Print, 0, Cmd_View_2D,
                                            Cmd_View_3D, 0, Cmd_Toolbar_Help, 0, Cmd_Exit}));
    // The three direction buttons send the same commands as the entries of the Direction popup, so
    // one handler serves menu and toolbar.
    r.toolbars.push_back(Bar(Toolbar_2D, {Cmd_View_A, Cmd_View_B, Cmd_View_C, 0, Cmd_View_User, 0, Cmd_Layer_Up,
                                          Cmd_Layer_Down, 0, Cmd_Show_Res_Circles, 0, Cmd_Observed, Cmd_Absences, 0,
                                          Cmd_Recip_Cell}));
    // Cmd_Observed and Cmd_Recip_Cell stand on the 2D bar as well, so their handler must look at
    // the active view if the two are to behave differently.
    r.toolbars.push_back(Bar(Toolbar_3D, {Cmd_Observed, Cmd_Recip_Cell, 0, Cmd_Rotate_XY, Cmd_Rotate_Z, 0,
                                          Cmd_Translate, Cmd_New_Centre, 0, Cmd_Zoom}));
    // Keyed by command and not by toolbar: a command on two bars has one entry. The non-zero
    // commands of the three bars are covered, so a new button needs a line here to have a text.
    r.strings = {
        {Cmd_Open, "Open Data File"},
        {Cmd_Close, "Close Data File"},
        {Cmd_Edit_Input, "Edit input file"},
        {Cmd_Print, "Print Plot"},
        {Cmd_View_2D, "2D Visualization"},
        {Cmd_View_3D, "3D Visualization"},
        {Cmd_Toolbar_Help, "Help"},
        {Cmd_Exit, "Exit of the Orbika Program"},
        {Cmd_View_A, "View in a*"},
        {Cmd_View_B, "View in b*"},
        {Cmd_View_C, "View in c*"},
        {Cmd_View_User, "View on User choice"},
        {Cmd_Layer_Up, "Up direction"},
        {Cmd_Layer_Down, "Down direction"},
        {Cmd_Show_Res_Circles, "Active the resolution circles"},
        {Cmd_Observed, "Observed reflections"},
        {Cmd_Absences, "Show the Systematic abscenses"},
        {Cmd_Recip_Cell, "Plot reciprocal cell"},
        {Cmd_Rotate_XY, "Rotation on X or Y axis"},
        {Cmd_Rotate_Z, "Rotation on Z axis"},
        {Cmd_Translate, "Traslation"},
        {Cmd_New_Centre, "Locate new center"},
        {Cmd_Zoom, "Zoom"},
    };

    // A reference, so the pushes below go straight into the result. Label numbers start again at
    // 3001 from dialog to dialog, which means that a control is identified by its dialog and
    // number together.
    auto& d = r.dialogs;
    // Labels carry numbers of their own above 3000.
    d.push_back(D(Dlg_Cell, "Unit Cell Parameters",
                  {C(3001, K::Label, "Cell Parameters (1)"), Edit(Fld_Cell_1, 60),
                   C(3002, K::Label, "Cell Parameters (2)"), Edit(Fld_Cell_2, 60),
                   C(3003, K::Label, "Cell Parameters (3)"), Edit(Fld_Cell_3, 60),
                   C(Chk_Multiple_Cells, K::Check_Box,
                     "Use multiple unit cells for 3d representations. If not checked only the first cell "
                     "parameters are read.")}));
    d.push_back(D(Dlg_Space_Group, "Space Group",
                  {C(3001, K::Label, "Space Group Symbol or number"), Edit(Fld_Space_Group, 30)}));
    d.push_back(D(Dlg_Dmin, "Resolution and Wavelength",
                  {C(3001, K::Label, "D_Min (Angstroms)"), Real(Fld_Dmin, "0.0000"),
                   C(3002, K::Label, "D_Max (Angstroms)"), Real(Fld_Dmax, "0.0000"),
                   C(3003, K::Label, "Wavelength"), Real(Fld_Wavelength, "0.0000")}));
    {
        // A grid holds no cells of its own: it names a row template and a number of rows. Here
        // three rows of minimum and maximum serve X, Y and Z.
        gk::Control grid = C(Grid_Limits, K::Grid);
        grid.grid_template = Dlg_Limits_Row;
        grid.grid_rows = 3;
        d.push_back(D(Dlg_Limits_Xyz, "XYZ Limits",
                      {C(3001, K::Label,
                         "Limits in reciprocal Angstroms along Cartesian XYZ axes.                Default "
                         "values:( -1/dmin, +1/dmin)"),
                       grid, C(Chk_Default_Limits, K::Check_Box, "Default Values")}));
        // Row templates are filled in by hand and not through D, which would by default add OK and
        // Cancel to the row.
        gk::Dialog_Resource row;
        row.number = Dlg_Limits_Row;
        row.caption = "XYZ limits row";
        row.controls = {Real(1, "Minimum"), Real(2, "Maximum")};
        // Kept equal to grid_rows of the grid that uses this template, as in the other grids
        // below. Change both together.
        row.row_limit = 3;
        d.push_back(row);
    }
    d.push_back(D(Dlg_Zone_Axis, "Zone Axis Direction",
                  {C(3001, K::Label, "Direction [uvw]:"), Edit(Fld_Zone_Axis, 40)}));
    {
        // per parameter a, b, c, alpha, beta, gamma: label, value field, slider, fine box, range labels
        static const char* names[6] = {"a :", "b :", "c :", "alpha :", "beta :", "gamma :"};
        // These numbers do not follow the order of the parameters: c has 1510 and alpha 1509, and
        // the range labels are out of step in their own way. They have to be looked up by index,
        // whereas the value fields and sliders are numbered consecutively from a base.
        static const int fine[6] = {1507, 1508, 1510, 1509, 1511, 1512};
        static const int left[6] = {1513, 1514, 1516, 1515, 1518, 1517};
        static const int right[6] = {1524, 1523, 1522, 1521, 1520, 1519};
        // Lengths stay above zero, and angles stop short of 0 and 180 degrees, where a cell would
        // have no volume.
        static const float lo[6] = {0.5f, 0.5f, 0.00001f, 1.0f, 1.0f, 1.0f};
        static const float hi[6] = {1000.0f, 1000.0f, 1000.0f, 179.0f, 179.0f, 179.0f};
        std::vector<gk::Control> controls = {C(3001, K::Label, "Space group :"), Edit(Fld_Dyn_Group, 30),
                                             C(3002, K::Group_Box, "Cell parameters")};
        // These two belong to the columns as a whole, so they get the frame but no row or column,
        // unlike the controls made in the loop.
        gk::Control centre = C(3003, K::Label, "0%"), header = C(3004, K::Label, "Fine");
        centre.frame = header.frame = 3002;
        controls.push_back(centre);
        controls.push_back(header);
        // For i = 3, alpha, this gives the value field Fld_Dyn_Value + 3, the slider
        // Trk_Dyn_Slider + 3, the Fine box 1509 and the range labels 1515 and 1521, placed in row
        // 4.
        for (int i = 0; i < 6; ++i) {
            gk::Control label = C(3010 + i, K::Label, names[i]);
            gk::Control value = Real(Fld_Dyn_Value + i, "");
            // Replaces the format set by Real: four decimals for the lengths, three for the
            // angles.
            value.format = i < 3 ? "(f12.4)" : "(f10.3)";
            value.rmin = lo[i];
            value.rmax = hi[i];
            // Within the loop r is the right-hand label and hides the resources of the same name.
            // The dialog list is still reached through d.
            gk::Control l = C(left[i], K::Label, "-40%"), r = C(right[i], K::Label, "+40%");
            gk::Control slider = C(Trk_Dyn_Slider + i, K::Track_Bar);
            // The slider works in whole steps on both sides of 0, so its position is an offset
            // from a reference value and not the parameter itself.
            slider.imin = -50;
            slider.imax = 50;
            gk::Control box = C(fine[i], K::Check_Box);
            // The loop goes through pointers so that frame and row are set in the controls
            // themselves and not in copies.
            for (gk::Control* c : {&label, &value, &l, &slider, &r, &box}) {
                c->frame = 3002;
                c->row = i + 1;
            }
            label.column = 0;
            value.column = 1;
            l.column = 2;
            slider.column = 3;
            r.column = 4;
            box.column = 5;
            // The braced list copies the controls, so frame, row and column must be set before
            // this point. They are added in column order, 0 to 5.
            for (const gk::Control& c : {label, value, l, slider, r, box}) controls.push_back(c);
        }
        // The close button uses the number of Cancel under another text. D is therefore called
        // without its own buttons, which would bring in the same number twice.
        controls.push_back(C(Button_Cancel, K::Push_Button, "Close"));
        d.push_back(D(Dlg_Dynamic_Cell, "Dynamic Change of Unit Cell", controls, false));
    }
    {
        // Two decimals replace the four of Real. The upper bound lies just below the largest
        // float, so in practice it limits nothing, while the lower bound rules out negative
        // spacings.
        gk::Control dmin = Real(Fld_Circles_Dmin, "0.00");
        dmin.format = "(f10.2)";
        dmin.rmin = 0.0;
        dmin.rmax = 3.4e38;
        gk::Control grid = C(Grid_Circles, K::Grid);
        grid.grid_template = Dlg_Circles_Row;
        // Five rows with two circles in each make the ten slots of res_circles.
        grid.grid_rows = 5;
        d.push_back(D(Dlg_Res_Circles, "Resolution Circles Plot",
                      {C(3001, K::Label, "Resolution d_min:"), dmin, grid}));
        gk::Dialog_Resource row;
        row.number = Dlg_Circles_Row;
        row.caption = "Resolution circles row";
        // Each half holds one circle in five controls. The first half is numbered 1 to 5 and the
        // second 6 to 10, so the second colour field is 5 + 4 = 9. Code that reads a row depends
        // on this step of 5.
        for (int half = 0; half < 2; ++half) {
            const int b = 5 * half;
            gk::Control n = C(b + 1, K::Read_Only, "N"), dc = C(b + 3, K::Real, "D"), colour = C(b + 4, K::Read_Only, "Color");
            n.width = 3;
            dc.format = "(f10.2)";
            dc.rmin = 0.0;
            dc.rmax = 3.4e38;
            colour.width = 6;
            row.controls.push_back(n);
            row.controls.push_back(C(b + 2, K::Check_Box));
            row.controls.push_back(dc);
            row.controls.push_back(colour);
            row.controls.push_back(C(b + 5, K::Check_Box, "..."));
        }
        row.row_limit = 5;
        d.push_back(row);
    }
    {
        // Two grids share one template of six check boxes, so a box number alone does not tell
        // them apart: the grid's number is needed too.
        gk::Control show = C(Grid_Show_Cells, K::Grid), move = C(Grid_Move_Cells, K::Grid);
        show.grid_template = move.grid_template = Dlg_Cells_Row;
        show.grid_rows = move.grid_rows = 1;
        // A frame is the number of a group box in the same dialog, here the two boxes listed just
        // before their grids.
        show.frame = 3001;
        move.frame = 3002;
        gk::Control ranges = C(Grid_Cell_Ranges, K::Grid);
        ranges.grid_template = Dlg_Ranges_Row;
        // Six rows of three spinners give 18 numbers, as many as cell_ranges holds for three
        // cells, three axes and two ends.
        ranges.grid_rows = 6;
        d.push_back(D(Dlg_Recip_Cells, "Reciprocal Cells Settings",
                      {C(3001, K::Group_Box, "Plotting Units Cells"), show,
                       C(3002, K::Group_Box, "Movement Selection"), move,
                       C(3003, K::Label, "Cell-1 (range)    Cell-2 (range)    Cell-3 (range)"), ranges,
                       C(Button_Exit, K::Default_Button, "Exit")},
                      false));
        gk::Dialog_Resource row;
        row.number = Dlg_Cells_Row;
        row.caption = "Cells row";
        // The number serves both as the control's number and as its text.
        for (int n = 1; n <= 6; ++n) row.controls.push_back(C(n, K::Check_Box, std::to_string(n)));
        row.row_limit = 1;
        d.push_back(row);
        gk::Dialog_Resource axes;
        axes.number = Dlg_Ranges_Row;
        axes.caption = "Cell ranges row";
        for (int j = 1; j <= 3; ++j) {
            gk::Control c = C(j, K::Spinner, j == 1 ? "X" : j == 2 ? "Y" : "Z");
            // all three axes bounded: a wider range would ask for millions of lines per redraw
            c.imin = -25;
            c.imax = 25;
            axes.controls.push_back(c);
        }
        axes.row_limit = 6;
        d.push_back(axes);
    }
    {
        gk::Control grid = C(Grid_ED_Planes, K::Grid);
        grid.grid_template = Dlg_ED_Row;
        // Matches the row_limit of the template below. A file with more than 40 planes has more
        // planes than this grid has rows.
        grid.grid_rows = 40;
        gk::Control only = C(Fld_Only_Plane, K::Spinner, "1");
        only.imin = 1;
        // The largest 32-bit signed integer, in effect no upper bound: the number of planes
        // depends on the data loaded and is not known when the tables are built. Code that uses
        // the value has to compare it with the planes present.
        only.imax = 2147483647;
        d.push_back(D(Dlg_ED_Angles, "Angles between ED reciprocal planes",
                      {C(3001, K::Label, "Check box for visualize the plane. Change the angle at your will."),
                       C(Button_Exit, K::Default_Button, "Exit"), C(Chk_Check_All, K::Check_Box, "Check All"),
                       C(Chk_Only_Plane, K::Check_Box, "UnCheck all except plane #"), only,
                       C(3002, K::Label, "Calculate unit cell and index all the planes"),
                       C(Button_Calculate_Cell, K::Push_Button, "Calculate Cell"), grid},
                      false));
        gk::Dialog_Resource row;
        row.number = Dlg_ED_Row;
        row.caption = "ED plane row";
        // In this row the label, the check box and the angle take input. The basis vectors, their
        // indices and the zone axis are read-only, so the program has to fill them in.
        gk::Control label = C(1, K::Edit, "Label of the Reciprocal Plane"), basis = C(2, K::Read_Only, "Basis Vectors");
        label.width = 30;
        basis.width = 26;
        gk::Control angle = C(4, K::Real, "Angle");
        angle.format = "(f10.4)";
        gk::Control indices = C(5, K::Read_Only, "Indices of basis vectors"), zone = C(6, K::Read_Only, "Zone Axis");
        indices.width = 30;
        zone.width = 14;
        // Listed in number order, 1 to 6, with the check box made in place as number 3.
        row.controls = {label, basis, C(3, K::Check_Box), angle, indices, zone};
        row.row_limit = 40;
        d.push_back(row);
    }
    // The version, date and credit fields have no text in the table and must be filled when the
    // box is shown.
    d.push_back(D(Dlg_About, "About...",
                  {C(1001, K::Picture), C(3001, K::Label, "Orbika"), C(Fld_About_Version, K::Read_Only),
                   C(Fld_About_Date, K::Read_Only), C(Fld_About_Credit, K::Read_Only)},
                  false));
    return r;
}

} // namespace orbika
