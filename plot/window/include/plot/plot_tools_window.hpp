// The window side of the plot tools: the mouse of the main plot on the layer (rubber bands in
// exclusive-or, status panes, the clipboard dialog 128), the reflection highlights and the information
// box, the HKL generator's bars and its dialogs 156 and 157, and the 3D line, 3D surface and contour
// plots of the intensity grid.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "plot/dialog_buttons.hpp"
#include "plot/menu_commands.hpp"
#include "plot/mouse_2d.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// Dialogs 128 (the text window), 156 (the HKL generator) and 157 (its start), and their controls,
// under the numbers of the resource tables. The six cell parameters of dialog 156 each have a field,
// a track bar, a fine box and two range labels (the tables below).
enum Tools_Dialog_Number : int { Dlg_Text_Window = 128, Dlg_HKL_Gen = 156, Dlg_HKL_Start = 157 };
enum Tools_Dialog_Control : int {
    Rad_Xspace_2Theta = 1020,
    Rad_Xspace_Tof = 1021,
    Txt_Window_Text = 1264,
    Button_Text_Clear = 1266,
    Button_Text_Close = 1267,
    Grp_Xspace = 1418,
    Grp_HKL_Cell = 1419,
    Fld_HKL_Wavelength = 1421,
    Fld_HKL_Dtt1 = 1422,
    Fld_HKL_Group = 1424,
    Fld_HKL_Dtt2 = 1435,
    Button_HKL_Start = 1437,
    Button_HKL_Stop = 1438,
    Txt_HKL_Group = 1439,
    Txt_HKL_System = 1440,
    Button_HKL_Change = 1441,
    Lbl_HKL_Coarse = 1525,
    Lbl_HKL_Fine = 1526,
    Lbl_HKL_Group = 1527,
    Lbl_HKL_System = 1528,
};
// The fields of the six cell parameters of dialog 156, a to gamma.
inline constexpr std::array<int, 6> HKL_Cell_Field{1423, 1425, 1427, 1429, 1432, 1433};
inline constexpr std::array<int, 6> HKL_Track_Field{1426, 1428, 1430, 1431, 1434, 1436};
inline constexpr std::array<int, 6> HKL_Fine_Field{1507, 1508, 1510, 1509, 1511, 1512};
inline constexpr std::array<int, 6> HKL_Left_Label{1513, 1514, 1516, 1515, 1518, 1517};
inline constexpr std::array<int, 6> HKL_Right_Label{1524, 1523, 1522, 1521, 1520, 1519};

// Dialogs 128, 156 and 157.
void Add_Plot_Tools_Resources(gk::Resources& r);

// The mouse routines' calls on the layer, drawing into the main window.
Mouse_Calls Make_Mouse_Calls(Quintaro_State& s);
// A mouse message of the main window to the routine of the plot mode; false when it is none of them.
bool Plot_Mouse(Quintaro_State& s, const gk::Message& m);

// Found reflections drawn again, thick, and the labels in a box at the pointer, into the selected target.
void Highlight_PRF_Reflections(const Quintaro_State& s, const Search_Result& r);
void Highlight_HKLGen_Refl(const Quintaro_State& s, const Search_Result& r);
void Show_Info_Box(double x0, double y0, const std::vector<std::string>& lines, int width);
// The generator's bars from y1 up to each reflection's height, in the limits x1..x2, y1..y2.
void Draw_HKLGen_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2);

// The 3D views and the contour map, off screen and copied to window (negative: the bitmap stays).
void Plot_Graph3d(Quintaro_State& s, int n, float xlo, float xhi, float zlo, float zhi, float rotation,
                  float elevation, int width = 0, int height = 0, int window = 0);
void Plot_Graph3dSurf(Quintaro_State& s, float rotation, float elevation, int width = 0, int height = 0,
                      int window = 0);
void plot_graph2dcontour(Quintaro_State& s, float xmin, float xmax, int first, int last, int width = 0,
                         int height = 0, int window = 0);
// The views of the modes "graph3d", "graph3dsurf", "graph2dcontour" and "graph2dcontour_log" with the
// present limits; false for another mode.
bool Plot_Redraw_Views(Quintaro_State& s, int width = 0, int height = 0, int window = 0);

// The view commands 40028, 40031, 40227 and 40125 (a refused grid shows "ERROR: " and its message and
// keeps the mode); false for another command. The mode switches' menu states are the main window's.
bool View_Commands(Quintaro_State& s, int command);

// The HKL generator: command 40154 opens it (dialog 157 first), Ihand_HKLGen serves window 156.
int Dialog_HKLGen(Quintaro_State& s, std::string& message);
void Open_HKLGen(Quintaro_State& s);
bool Ihand_HKLGen(Quintaro_State& s, const gk::Message& m);
// The clipboard dialog 128: "Clear" and "Close".
bool Ihand_ClipBoard(Quintaro_State& s, const gk::Message& m);

} // namespace quintaro::window
