// The viewer's resources as the GUI layer takes them: menu 30001, toolbars 30101 and 30102 with their
// tips, the main dialog 101 around the GL field, the modeless dialogs and their tab pages.
#pragma once

#include "gk/resources.hpp"

namespace prismel {

enum Command : int {
    Cmd_New = 40002, Cmd_Open = 40003, Cmd_Save = 40004, Cmd_Save_As = 40005, Cmd_Close = 40006,
    Cmd_Exit = 40007, Cmd_About = 40009, Cmd_K_Vectors = 40012, Cmd_Symmetry = 40013, Cmd_Moment = 40014,
    Cmd_Atoms = 40015, Cmd_Bonds = 40016, Cmd_List_Moments = 40017, Cmd_Polyhedra = 40018,
    Cmd_Magnetic_Operators = 40019, Cmd_Magnetic_Atoms = 40020, Cmd_Lattice = 40021, Cmd_Axes = 40023,
    Cmd_Manual = 40024, Cmd_Box = 40025, Cmd_Lamp = 40026, Cmd_Export = 40028, Cmd_Graphics = 40029,
    Cmd_Cell_Colour = 40101, Cmd_Multiple_Cells = 40102, Cmd_Hide_Cell = 40103, Cmd_Single_Cell = 40104,
    Cmd_Show_Axes = 40105, Cmd_Hide_Atoms = 40106, Cmd_Hide_Axes = 40107, Cmd_Background = 40108,
    Cmd_Hide_Bonds = 40109, Cmd_Show_Atoms = 40110, Cmd_Hide_H = 40111, Cmd_Show_Bonds = 40112,
    Cmd_Show_Moments = 40113, Cmd_Hide_Moments = 40114, Cmd_New_File = 40115, Cmd_Show_H = 40116,
    Cmd_Open_File = 40117, Cmd_Reload = 40118, Cmd_Save_File = 40119, Cmd_Save_As_File = 40120,
    Cmd_Edit_File = 40121,
};

inline constexpr int Menu_Main = 30001, Toolbar_View = 30101, Toolbar_File = 30102;

// Dialogs; 150 is the row template of the generator grid.
inline constexpr int Dlg_Main = 101, Dlg_Symmetry = 102, Dlg_Box = 103, Dlg_Unused_104 = 104, Dlg_Cell = 105,
                     Dlg_Axes = 106, Dlg_Atoms = 107, Dlg_About = 108, Page_Atom_General = 109,
                     Dlg_K_Vectors = 110, Dlg_Magnetic_Operators = 111, Dlg_Bonds = 112,
                     Page_Atom_Thermal = 113, Page_Atom_Display = 114, Page_Bond_General = 115,
                     Page_Bond_Display = 116, Dlg_Graphics = 117, Dlg_Lamp = 118, Dlg_Splash = 119,
                     Dlg_Moment = 120, Dlg_Magnetic_Atoms = 121, Dlg_Graphic_Format = 122,
                     Dlg_Generator_Row = 150;

// Buttons every modeless dialog shares.
inline constexpr int Button_OK = 1, Button_Cancel = 2, Button_Help = 9;

gk::Resources Viewer_Resources();

} // namespace prismel
