// Quintaro's window side on the GUI layer: the resources (menu 30001 and the file side's dialogs), the
// dialogs and window calls installed behind the file side's seams, and the main program's event loop,
// which hands each message to the handler of its window.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "plot/dialog_buttons.hpp"
#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// Dialogs 104 (the data format), 124 and 134 (one constant), 129 and 135 (constants per profile) with
// their row templates and controls, under the numbers of the resource tables.
enum Constant_Dialog_Number : int {
    Dlg_Data_Format = 104,
    Dlg_Set_Lambda = 124,
    Dlg_Set_Dtt = 134,
    Dlg_Convert_Lambda = 129,
    Dlg_Convert_Tof = 135,
    Row_Lambda = 102,
    Row_Dtt = 133,
};
enum Constant_Dialog_Control : int {
    Grp_Data_Format = 1001,
    // The format radios in the order of their codes 0, 3, 4, 5, 6, 1, 8, 9, 10, 2, 12, 13, 11, 14
    Rad_Free_Format = 1002,
    Rad_Format_RK2 = 1003,
    Rad_Format_NLS = 1004,
    Rad_Format_RM2 = 1005,
    Rad_Format_RK3 = 1006,
    Rad_Format_RK1 = 1007,
    Rad_Format_DMC = 1008,
    Rad_Format_Socabim = 1009,
    Rad_Format_Xysigma = 1010,
    Rad_Format_Gsas_CW = 1011,
    Rad_Format_Gsas_Tof = 1599,
    Rad_Format_Panalytical = 1601,
    Rad_Format_Variable_Time = 1600,
    Rad_Format_Isis = 1602,
    Lbl_File = 1008, // also the first label of dialogs 129 and 135
    Lbl_Dtt1 = 1010,
    Lbl_Second = 1031, // "Lambda :" in 124, "dtt2 :" in 134 and 135
    Fld_All_Dtt1 = 1306,
    Fld_All_Dtt2 = 1307,
    Grid_Lambdas = 1305,
    Fld_Lambda = 1314,
    Fld_Constant_File = 1315,
    Fld_Dtt1 = 1316,
    Fld_Dtt2 = 1317,
    Grid_Dtts = 1318,
    Fld_All_Lambda = 1327,
    Button_Set_All = 1328,
};

// Dialog 103 (About) and dialog 122 (the format of a graphics export) and their controls.
enum Main_Dialog_Number : int { Dlg_About = 103, Dlg_Export_Format = 122 };
enum Main_Dialog_Control : int {
    Pic_About = 1288,
    Fld_About_Program = 1230,
    Fld_About_Version = 1231,
    Lbl_About_Suite = 1232,
    Grp_Export_Format = 1001,
    Rad_Export_PostScript = 1020,
    Rad_Export_Svg = 1021,
    Rad_Export_Bitmap = 1022,
    Rad_Export_Dxf = 1023,
    Rad_Export_Cgm = 1024,
    Rad_Export_Metafile = 1285,
};

// Menu 30001, the status bar's texts and dialogs 104, 124, 129, 134 and 135.
gk::Resources Quintaro_Resources();

// Dialogs 139, 140, 141, 158, 167, 168 and 183 of the profile operations and files (operation_dialogs.cpp).
void Add_Operation_Dialogs(gk::Resources& r);
void Install_Operation_Dialogs(Quintaro_State& s);

// The file side's dialogs and boxes through the layer, and the window calls (recent-file menu items,
// "X space" menu states, the status bar).
void Install_Window_Side(Quintaro_State& s);
// Start-up boxes come before the event loop: while on, each is paced for the script player.
void Starting_Up(bool on);

// The handler of each window the loop knows; a handler returns false to end the program. Unset handlers
// drop their messages.
struct Window_Handlers {
    std::function<bool(Quintaro_State&, const gk::Message&)> root;       // window 0
    std::function<bool(Quintaro_State&, const gk::Message&)> quick_view; // QuickViewWindow
    std::function<bool(Quintaro_State&, const gk::Message&)> editor;     // EditorWindow
    std::function<bool(Quintaro_State&, const gk::Message&)> clipboard;  // dialog 128
    std::function<bool(Quintaro_State&, const gk::Message&)> hkl_gen;    // window 156
    // Installed as the state's quick_view_redraw.
    std::function<void(Quintaro_State&)> quick_view_redraw;
};

// The main window's file commands (open, recent files, reset, "X space", exit and the close request).
bool File_Commands(Quintaro_State& s, const gk::Message& m);

// The main window's handler: commands by number, mouse messages by plot mode and MoveMode, the expose
// repaint, the redraw on a resize and the exit sequence on a close request; false ends the program.
bool Ihand_WinRoot(Quintaro_State& s, const gk::Message& m);
// One menu or toolbar command (a switch on the number; File_Commands serves the file side's own).
bool Root_Command(Quintaro_State& s, const gk::Message& m);
// The mouse messages of the main window to the routine of the plot mode and MoveMode.
void Route_Mouse(Quintaro_State& s, const gk::Message& m);
// The numbers of menu 30001 that reach the handler and do nothing.
bool Command_Without_Action(int command);
// quintaro.dir with the current directory in the settings folder, then the recent files.
void Exit_Sequence(Quintaro_State& s);

// The repaint: the last plot's bitmap copied back, nothing drawn (it wipes what was drawn on the window
// itself). Not for the main window's own expose: the layer's back image answers that.
void Plot_Refresh(Quintaro_State& s);
// The formats of dialog 122: radio button, text and the layer's driver.
struct Export_Format { int radio; const char* text; int driver; };
const std::array<Export_Format, 6>& Export_Formats();
// "Save Graphic into file...": dialog 122, the file dialog, then the export (Cancel ends it).
void Export_Graphics(Quintaro_State& s);
// Dialog 103.
void About_Dialog(const Quintaro_State& s);
// Hands the 2D-detector and 3D model windows the main window's preferences, plot-mode text,
// preferences dialog and program texts before they open (the link is cleared when they return).
void Link_Detector_Windows(Quintaro_State& s);
// The text-editor child window (the clipboard dialog 128 is the tools window's).
bool Ihand_WinEditor(Quintaro_State& s, const gk::Message& m);
// The peak fits' session of the state and its reset of the fitting tables.
void Install_Fit_Side(Quintaro_State& s);
// The window side of the mode switches (toolbars, mouse messages, cursor, pane 5, menu states).
void Apply_Mode(Quintaro_State& s);

// Start-up, the window and the event loop; the exit status.
int Run(int argc, char** argv, const Window_Handlers& handlers);

} // namespace quintaro::window
