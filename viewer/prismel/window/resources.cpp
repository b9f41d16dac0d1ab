// The viewer's menu, toolbars, tips and dialogs, declared in code under the numbers its tables use.
#include "resources.hpp"

namespace prismel {
namespace {

using K = gk::Control_Kind;

gk::Control C(int number, K kind, std::string text = {}) { return gk::make_control(number, kind, std::move(text)); }
gk::Control Radio(int number, std::string text, int group, bool checked = false) {
    gk::Control c = C(number, K::Radio, std::move(text));
    c.group = group;
    c.checked = checked;
    return c;
}
gk::Control Real(int number, double lo, double hi, std::string format = "(f8.3)") {
    gk::Control c = C(number, K::Real);
    c.rmin = lo;
    c.rmax = hi;
    c.format = std::move(format);
    return c;
}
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
gk::Control List(int number, int lines = 8) {
    gk::Control c = C(number, K::Option_List);
    c.lines = lines;
    c.width = 24;
    return c;
}
gk::Control Tab(int number, std::vector<int> pages) {
    gk::Control c = C(number, K::Tab);
    c.pages = std::move(pages);
    return c;
}

// OK (Enter), Cancel and Help, as each modeless dialog has them.
void Buttons(std::vector<gk::Control>& controls) {
    controls.push_back(C(Button_OK, K::Default_Button, "OK"));
    controls.push_back(C(Button_Cancel, K::Push_Button, "Cancel"));
    controls.push_back(C(Button_Help, K::Push_Button, "Help"));
}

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
    out.push_back(C(label, K::Label, std::move(text)));
    out.push_back(std::move(field));
}

} // namespace

gk::Resources Viewer_Resources() {
    auto* const Item = &gk::make_menu_item;
    auto* const Popup = &gk::make_popup;
    auto* const Separator = &gk::make_separator;
    gk::Resources r;
    gk::Menu_Resource menu;
    menu.number = Menu_Main;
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
        for(int c : commands) t.buttons.push_back({c, {}});
        return t;
    };
    r.toolbars = {bar(Toolbar_File, {Cmd_New_File, Cmd_Open_File, Cmd_Reload, Cmd_Save_File, Cmd_Save_As_File,
                                     Cmd_Edit_File}),
                  bar(Toolbar_View, {Cmd_Background, 0, Cmd_Hide_Cell, Cmd_Single_Cell, Cmd_Multiple_Cells,
                                     Cmd_Cell_Colour, 0, Cmd_Hide_Axes, Cmd_Show_Axes, 0, Cmd_Hide_Atoms,
                                     Cmd_Show_Atoms, Cmd_Show_H, Cmd_Hide_H, 0, Cmd_Hide_Bonds, Cmd_Show_Bonds, 0,
                                     Cmd_Hide_Moments, Cmd_Show_Moments})};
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
        gk::Control gl = C(1001, K::Picture);
        gl.width = 60;
        gl.lines = 20;
        gk::Control status = C(1006, K::Read_Only);
        status.width = 60;
        d.push_back(D(Dlg_Main, "",
                      {gl, Radio(1002, "Rotate", 1, true), Radio(1003, "Zoom", 1), Radio(1004, "Translate", 1),
                       C(1005, K::Push_Button, "Centre"), C(1208, K::Check_Box, "READ CONTINUOUS"), status},
                      false));
    }
    // 102: symmetry, with the grid of operator texts (row template 150).
    {
        std::vector<gk::Control> c{Radio(1009, "By symbol", 1, true), Radio(1010, "By generators", 1),
                                   C(1007, K::Label, "Space group symbol :"), Edit(1008, 40, "P 1"),
                                   C(1011, K::Group_Box, " Generators")};
        gk::Control grid = C(1012, K::Grid);
        grid.frame = 1011;
        grid.grid_template = Dlg_Generator_Row;
        grid.grid_rows = 1;
        grid.lines = 8;
        c.push_back(grid);
        Labelled(c, 1060, "Herman-Mauguin Symbol :", C(1061, K::Read_Only));
        Labelled(c, 1056, "Hall Symbol :", C(1057, K::Read_Only));
        Labelled(c, 1058, "System :", C(1059, K::Read_Only));
        d.push_back(D(Dlg_Symmetry, "Symmetry...", c));
        gk::Dialog_Resource row;
        row.number = Dlg_Generator_Row;
        row.caption = "Operator";
        gk::Control col = Edit(1, 40);
        row.controls = {col};
        row.row_limit = 0;
        d.push_back(row);
    }
    // 103: box limits.
    {
        std::vector<gk::Control> c;
        const char* names[6] = {"Xmin", "Xmax", "Ymin", "Ymax", "Zmin", "Zmax"};
        for(int i = 0; i < 6; ++i) {
            gk::Control f = Real(1015 + 2 * i, -50, 50, "(f8.2)");
            f.text = i % 2 ? "1.00" : "0.00";
            Labelled(c, 1014 + 2 * i, names[i], f);
        }
        d.push_back(D(Dlg_Box, "Box limits...", c));
    }
    d.push_back(D(Dlg_Unused_104, "Dialog 104", {C(1, K::Label, "")}, false));
    // 105: cell parameters.
    {
        std::vector<gk::Control> c;
        const char* names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
        for(int i = 0; i < 6; ++i) Labelled(c, 1028 + 2 * i, names[i], Real(1029 + 2 * i, 0, 1000, "(f10.4)"));
        d.push_back(D(Dlg_Cell, "Cell parameters...", c));
    }
    // 106: axes (shown; its fields are not read).
    {
        std::vector<gk::Control> c;
        for(int f : {1041, 1043, 1062}) {
            gk::Control x = Real(f, -100, 100, "(f8.2)");
            x.text = "-0.30";
            Labelled(c, f - 1, f == 1041 ? "x" : f == 1043 ? "y" : "z", x);
        }
        c.push_back(C(1064, K::Check_Box, "Show labels"));
        c.push_back(Radio(1066, "RGB", 1, true));
        c.push_back(Radio(1067, "Single", 1));
        c.push_back(C(1068, K::Push_Button, "Change"));
        d.push_back(D(Dlg_Axes, "Axes...", c));
    }
    // 107: atoms, with the pages 109 general, 114 display, 113 thermal.
    d.push_back(D(Dlg_Atoms, "Atoms...",
                  {List(1069), C(1071, K::Push_Button, "Delete"), C(1070, K::Push_Button, "Insert"),
                   Tab(1072, {Page_Atom_General, Page_Atom_Display, Page_Atom_Thermal})}));
    {
        std::vector<gk::Control> c;
        Labelled(c, 1076, "Label", Edit(1080, 10));
        Labelled(c, 1077, "Symbol", Edit(1081, 2));
        Labelled(c, 1078, "x", Real(1082, -1e6, 1e6, "(f9.5)"));
        Labelled(c, 1079, "y", Real(1083, -1e6, 1e6, "(f9.5)"));
        Labelled(c, 1074, "z", Real(1084, -1e6, 1e6, "(f9.5)"));
        Labelled(c, 1075, "Multiplicity", C(1085, K::Read_Only));
        d.push_back(D(Page_Atom_General, "General", c, false));
    }
    {
        std::vector<gk::Control> c{Radio(1086, "Isotropic", 1, true), Radio(1087, "Anisotropic", 1)};
        const char* names[6] = {"U11", "U22", "U33", "U12", "U13", "U23"};
        for(int i = 0; i < 6; ++i) Labelled(c, 1088 + 2 * i, names[i], Real(1089 + 2 * i, -10, 10, "(f8.4)"));
        d.push_back(D(Page_Atom_Thermal, "Thermal par.", c, false));
    }
    {
        std::vector<gk::Control> c{C(1101, K::Check_Box, "Show atom")};
        Labelled(c, 1102, "Radius", Real(1103, 0, 100, "(f8.3)"));
        c.push_back(Radio(1107, "From table", 1, true));
        c.push_back(Radio(1108, "User defined", 1));
        Labelled(c, 1121, "Red", Track(1124, 0, 100));
        Labelled(c, 1122, "Green", Track(1125, 0, 100));
        Labelled(c, 1123, "Blue", Track(1126, 0, 100));
        Labelled(c, 1104, "Transparency", Track(1105, 0, 100));
        d.push_back(D(Page_Atom_Display, "Display", c, false));
    }
    // 108: about.
    {
        gk::Dialog_Resource a;
        a.number = Dlg_About;
        a.caption = "About...";
        gk::Control g = C(1053, K::Group_Box, "Authors");
        gk::Control t = C(1055, K::Label, "Prismel, the structure viewer of the Tessera suite");
        t.frame = 1053;
        a.controls = {g, t, C(1054, K::Picture), C(Button_OK, K::Default_Button, "OK")};
        d.push_back(a);
    }
    // 110: magnetic phase (lattice letter and k vectors).
    {
        gk::Control combo = C(1110, K::Combo);
        combo.items = {"P", "A", "B", "C", "I", "R", "F"};
        std::vector<gk::Control> c;
        Labelled(c, 1109, "Lattice type :", combo);
        c.push_back(List(1113));
        Labelled(c, 1114, "kx", Real(1117, -100, 100, "(f8.4)"));
        Labelled(c, 1115, "ky", Real(1118, -100, 100, "(f8.4)"));
        Labelled(c, 1116, "kz", Real(1119, -100, 100, "(f8.4)"));
        c.push_back(C(1112, K::Push_Button, "Delete"));
        c.push_back(C(1120, K::Push_Button, "Insert"));
        d.push_back(D(Dlg_K_Vectors, "Magnetic phase...", c));
    }
    d.push_back(D(Dlg_Magnetic_Operators, "Magnetic symmetry operators ...",
                  {C(1128, K::Label, "SYMM"), List(1127), Edit(1130, 40), C(1131, K::Push_Button, "Delete"),
                   C(1132, K::Push_Button, "Insert"), C(1133, K::Label, "MSYM"), List(1134), Edit(1136, 40),
                   C(1137, K::Push_Button, "Delete"), C(1138, K::Push_Button, "Insert")}));
    // 112: bonds, with the pages 115 general and 116 display.
    d.push_back(D(Dlg_Bonds, "Bonds...",
                  {List(1139), C(1140, K::Push_Button, "Delete"), C(1142, K::Push_Button, "Insert"),
                   Tab(1141, {Page_Bond_General, Page_Bond_Display})}));
    {
        std::vector<gk::Control> c{C(1143, K::Label, "Connect by ..."), Radio(1144, "Symbol", 1, true),
                                   Radio(1145, "Label", 1)};
        Labelled(c, 1146, "Atom 1", Edit(1168, 10));
        Labelled(c, 1147, "Atom 2", Edit(1169, 10));
        Labelled(c, 1148, "Min distance", Real(1149, 0, 20, "(f8.3)"));
        Labelled(c, 1151, "Max distance", Real(1150, 0, 20, "(f8.3)"));
        d.push_back(D(Page_Bond_General, "General", c, false));
    }
    {
        std::vector<gk::Control> c{C(1154, K::Check_Box, "Show bond")};
        Labelled(c, 1155, "Radius", Real(1156, 0, 100, "(f8.3)"));
        c.push_back(Radio(1157, "From atoms", 1, true));
        c.push_back(Radio(1158, "User defined", 1));
        Labelled(c, 1159, "Red", Track(1163, 0, 100));
        Labelled(c, 1160, "Green", Track(1164, 0, 100));
        Labelled(c, 1161, "Blue", Track(1165, 0, 100));
        Labelled(c, 1162, "Transparency", Track(1166, 0, 100));
        d.push_back(D(Page_Bond_Display, "Display", c, false));
    }
    // 117 graphics, 118 lamp, 119 splash, 120 magnetic moment.
    {
        std::vector<gk::Control> c;
        Labelled(c, 1170, "Graphic quality", Track(1171, 0, 60));
        Labelled(c, 1174, "Shininess", Track(1175, 0, 128));
        Labelled(c, 1178, "Specular red", Track(1181, 0, 100));
        Labelled(c, 1179, "Specular green", Track(1182, 0, 100));
        Labelled(c, 1180, "Specular blue", Track(1183, 0, 100));
        d.push_back(D(Dlg_Graphics, "Graphics...", c));
    }
    {
        std::vector<gk::Control> c;
        Labelled(c, 1186, "X", Real(1189, -1000, 1000, "(f8.2)"));
        Labelled(c, 1187, "Y", Real(1190, -1000, 1000, "(f8.2)"));
        Labelled(c, 1188, "Z", Real(1191, -1000, 1000, "(f8.2)"));
        Labelled(c, 1193, "Red", Track(1196, 0, 100));
        Labelled(c, 1194, "Green", Track(1197, 0, 100));
        Labelled(c, 1195, "Blue", Track(1198, 0, 100));
        d.push_back(D(Dlg_Lamp, "Lamp...", c));
    }
    d.push_back(D(Dlg_Splash, "Prismel", {C(1, K::Label, "Prismel Ver-2.0")}, false));
    {
        std::vector<gk::Control> c;
        Labelled(c, 1199, "Arrow length", Track(1202, 0, 100));
        Labelled(c, 1200, "Arrow width", Track(1203, 0, 100));
        Labelled(c, 1201, "Moment radius", Track(1207, 0, 100));
        d.push_back(D(Dlg_Moment, "Magnetic moment...", c));
    }
    d.push_back(D(Dlg_Magnetic_Atoms, "Magnetic atoms...", {C(1, K::Label, "")}, false));
    d.push_back(D(Dlg_Graphic_Format, "Select Graphic Format File", {C(1, K::Label, "")}, false));
    return r;
}

} // namespace prismel
