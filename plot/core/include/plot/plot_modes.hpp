// The main window's plot modes: every change of plot_mode goes through one of these switches, which set
// the mode text, the mouse messages, the toolbars and the menu states of the mode (the table below),
// then let the window apply them (Window_Calls::mode_switched).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The columns of the menu-state table: none, single, multi (and multi_log), graph2dcontour,
// graph2dcontour_log, graph3d, graph3dsurf, calculation.
enum class Mode_Column { N = 0, S, M, C, CL, G, GS, K };
// The column of a plot-mode text (graph_2dcontour counts as graph2dcontour); false for an unknown text.
bool Mode_Column_Of(std::string_view mode, Mode_Column& column);

// One row: its commands and, per column, 'E' enabled, 'D' disabled, ' ' unchanged.
struct Menu_State_Row {
    std::vector<int> commands;
    std::array<char, 8> states;
};
const std::vector<Menu_State_Row>& Menu_State_Table();
// The rows of one column applied to s.menu in row order.
void Apply_Menu_States(Quintaro_State& s, Mode_Column column);

// Toolbars of the modes and the second toolbar of the 2D modes.
inline constexpr int Toolbar_None = 30101, Toolbar_Single = 30102, Toolbar_Multi = 30103, Toolbar_2D = 30104;

// The 23 commands Set_Calc_Mode disables before it enables those of the task.
const std::array<int, 23>& Calc_Mode_Commands();

void Set_Mode_Single(Quintaro_State& s, bool keep_fitting = false);
enum class Scale { Linear, Log };
void Set_Mode_Multi(Quintaro_State& s, Scale scale = Scale::Linear);
void Set_Mode_Graph2dContour(Quintaro_State& s);
void Set_Mode_Graph2dContour_Log(Quintaro_State& s);
void Set_Mode_Graph3d(Quintaro_State& s);
void Set_Mode_Graph3dSurf(Quintaro_State& s);
// k: 0 none (the detection menus offered), 1 profile fitting, 2 peak detection, 3 background, 4 HKL
// generator.
void Set_Calc_Mode(Quintaro_State& s, int k);
// Plot_ReMake's choice of mode after a load: a calculation closed, "single" for one profile (the fitting
// tables reset, no peaks or background points), "multi" or "multi_log" for several.
void Remake_Mode(Quintaro_State& s);
// The fitting tables at their start; FitPrepared and FitDone false.
void Reset_Profile_Fitting(Quintaro_State& s);

// Menu command numbers of the switches.
namespace menu_id {
inline constexpr int Peak_Detection = 40091, Background = 40120, Fit_Auto = 40194, Normal_Mouse = 40113,
                     Shift_Graphically = 40105, View_Target = 40111;
} // namespace menu_id

} // namespace quintaro
