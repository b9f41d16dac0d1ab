// The generic graphics window: a child window with menu 30004 and toolbar 30108 that draws generic data
// files and the results of sequential refinements, with its own loop while it is open.
#pragma once

#include <string_view>

#include "gk/resources.hpp"
#include "plot/dialog_buttons.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::window {

namespace gen_cmd {
inline constexpr int Menu = 30004, Toolbar = 30108;
inline constexpr int Open = 40200, Close = 40203, Reload = 40198, Print = 40201, Export_Ps = 40195,
                     Export_Emf = 40196, Exit = 40205, Preferences = 40206;
// The main window's commands that start it: empty, or asking at once for a file.
inline constexpr int Generic_Graphs = 40179, View_Sequential = 40155;
} // namespace gen_cmd

// Dialog 175, its row templates and controls, under the numbers of the resource tables.
enum Generic_Dialog_Number : int { Dlg_Generic_Plot = 175, X_Row = 30176, Y_Row = 30177 };
enum Generic_Dialog_Control : int {
    X_Grid = 1633,
    Y_Grid = 1634,
    Fld_Plot_Title = 1635,
    Fld_X_Label = 1636,
    Fld_Y_Label = 1637,
    Rad_PolyLine = 1638,
    Rad_Histogram = 1639,
    Rad_Polar = 1640,
    Grp_Plot_Type = 1641,
    Grp_X_Axis = 1642,
    Grp_Y_Axis = 1643,
    Lbl_Plot_Title = 1644,
    Lbl_X_Label = 1645,
    Lbl_Y_Label = 1646,
    Lbl_Y_Columns = 1648,
};

// Menu 30004, toolbar 30108, their tips and dialog 175 with its two row templates.
void Add_Generic_Resources(gk::Resources& r);
// Dialog 175 on the layer, as the sequential reader's seam.
bool Generic_Plots_Dialog(Generic_Graph& g, Seq_Dialog_Fields& fields);

// Opens the window and runs its loop until Exit or the close box; with open_file the file chooser comes
// up at once, else the title screen is shown.
void Generic_Graphics_Main(Quintaro_State& s, bool open_file);
// One command of the window: 0 done, 1 cancelled or failed, -1 after Exit.
int Ihand_WinGeneric(Quintaro_State& s, int command);
// Asks for a file and reads it by its extension: 0 read, 1 otherwise.
int Open_Generic_File(Quintaro_State& s);
int Reload_Generic_File(Quintaro_State& s);
// Draws the graph, or the title screen while none is loaded, into the window (or the selected target
// with window < 0).
void Draw_Generic_Window(const Quintaro_State& s);
void Print_Generic_Plot(Quintaro_State& s);
void Export_Generic_Plot(Quintaro_State& s, std::string_view kind);

} // namespace quintaro::window
