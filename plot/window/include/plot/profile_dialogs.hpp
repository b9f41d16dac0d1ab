// The main window's Profiles, Options and Tools commands on the GUI layer: the dialogs of the profile
// tools (105, 110, 119, 121, 138, 142, 143, 146, 147, 152, 154, 191, 193), the preferences dialog 115
// with its eight pages, the menus that reach them, and the mouse modes 1 to 5 of the 2D plot.
#pragma once

#include <string>
#include <vector>

#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "plot/dialog_buttons.hpp"
#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// The profile tools' dialogs and their controls, under the numbers of the resource tables. The dialogs
// reuse numbers (1008, 1009, 1228, 1229, 1332, 1333 and others mean one thing in each dialog).
enum Profile_Dialog_Number : int {
    Dlg_Offset_Align = 105,
    Dlg_Admin_Excluded = 110,
    Dlg_Show_Profiles = 119,
    Dlg_Insert_Excluded = 121,
    Dlg_Delete_Profiles = 138,
    Dlg_Sort_Profiles = 142,
    Dlg_Shift_Profiles = 143,
    Dlg_Normalize_Monitor = 146,
    Dlg_Playing = 147,
    Dlg_Scaling_Y = 152,
    Dlg_Scaling_X = 154,
    Dlg_Spectral_Lines = 191,
    Dlg_Focus = 193,
};
enum Profile_Dialog_Control : int {
    // Buttons of dialogs 121, 152, 154 and 105
    Button_Select_All = 1332,
    Button_Deselect_All = 1333,
    // 110
    Tree_Excluded = 1319,
    Button_Excluded_Insert = 1324,
    Button_Excluded_Delete = 1322,
    Button_Excluded_Delete_All = 1323,
    // 121
    Lbl_Excluded_From = 1226,
    Fld_Excluded_From = 1225,
    Lbl_Excluded_To = 1227,
    Fld_Excluded_To = 1224,
    Grp_Excluded_Profiles = 1229,
    Grid_Excluded_Profiles = 1228,
    // 154 (X) and 152 (Y)
    Lbl_Scaling_Locked = 1031,
    Lbl_Scaling_Reference = 1030,
    Lbl_Scaling_Present = 1034,
    Lbl_Scaling_New = 1035,
    Grid_Scaling_X = 1416,
    Fld_Scaling_Reference_X = 1418,
    Fld_Scaling_Present_X = 1419,
    Fld_Scaling_New_X = 1420,
    Chk_Scaling_Manual_X = 1417,
    Grid_Scaling_Y = 1412,
    Fld_Scaling_Reference_Y = 1413,
    Fld_Scaling_Present_Y = 1414,
    Fld_Scaling_New_Y = 1415,
    Chk_Scaling_Manual_Y = 1411,
    // 143
    Grp_Shift_New = 1008,
    Lbl_Shift_X = 1009,
    Fld_Shift_X = 1334,
    Lbl_Shift_Y = 1010,
    Fld_Shift_Y = 1335,
    Grp_Shift_Last = 1011,
    Fld_Last_Shift_X = 1336,
    Fld_Last_Shift_Y = 1337,
    // 146
    Lbl_Average_Monitor = 1008,
    Fld_Average_Monitor = 1345,
    Lbl_Normalization_Monitor = 1009,
    Fld_Normalization_Monitor = 1346,
    // 105
    Grp_Offset_Profiles = 1339,
    Grid_Offset_Profiles = 1340,
    Lbl_Offset_X = 1008,
    Fld_Offset_X = 1341,
    Lbl_Offset_Y = 1009,
    Fld_Offset_Y = 1342,
    Chk_Offset_Manual = 1343,
    // 138
    Grp_Delete_Profiles = 1219,
    Grid_Delete_Profiles = 1220,
    Button_Delete_Select_All = 1409,
    Button_Delete_Deselect_All = 1410,
    // 142
    Grid_Sort = 1290,
    Grp_Sort_By = 1019,
    Rad_Sort_Filename = 1020, // the first of the four keys
    Rad_Sort_Title = 1021,
    Rad_Sort_Temperature = 1022,
    Rad_Sort_Custom = 1023,
    Grp_Sort_Order = 1228,
    Rad_Sort_Ascending = 1229,
    Rad_Sort_Descending = 1291,
    Button_Sort_Apply = 1320,
    // 119
    Grp_Show_Prf = 1032,
    Chk_Show_Ycalc = 1040,
    Chk_Show_Ydiff = 1042,
    Chk_Show_Reflections = 1044,
    Chk_Show_Background = 1739,
    Grid_Show = 1033,
    Button_Show_Select_All = 1043,
    Button_Show_Deselect_All = 1408,
    // 193
    Lbl_Focus = 1718,
    Lbl_Focus_Xmin = 1719,
    Fld_Focus_Xmin = 1716,
    Lbl_Focus_Xmax = 1720,
    Fld_Focus_Xmax = 1717,
    Lbl_Focus_Ymin = 1721,
    Fld_Focus_Ymin = 1714,
    Lbl_Focus_Ymax = 1722,
    Fld_Focus_Ymax = 1715,
    // 191
    Lst_Anode = 1712,
    Grid_Wavelengths = 1713,
    // 147
    Button_Play = 1348,
    Button_Pause = 1349,
    Button_Stop = 1350,
    Button_Step = 1354,
    Button_Play_Exit = 1351,
    Lbl_Speed_Low = 1356,
    Trk_Speed = 1347,
    Lbl_Speed_High = 1357,
    Chk_Auto_Repeat = 1353,
    Chk_Reverse = 1355,
    Chk_Keep = 1734,
    Bar_Playing = 1221,
    Lbl_Play_Profile = 1358,
    Fld_Play_Profile = 1315,
    Lbl_Play_Title = 1359,
    Fld_Play_Title = 1352,
    Lbl_Play_Temperature = 1360,
    Fld_Play_Temperature = 1735,
};

// The dialogs' resource tables (tools dialogs and the preferences dialog with its pages).
void Add_Profile_Dialogs(gk::Resources& r);
void Add_Preferences_Dialogs(gk::Resources& r);

// Each runs its dialog in its own loop until it closes; the status and message as the commands use them.
int Dialog_Insert_Excluded_Region(Quintaro_State& s, float x1, float x2, std::string& message);
void Dialog_Admin_Excluded_Regions(Quintaro_State& s);
int Dialog_Scaling(Quintaro_State& s, char axis, bool& manual, std::string& message);
int Dialog_Shift_Profiles(Quintaro_State& s, std::string& message);
int Dialog_Normalize_Monitor(Quintaro_State& s, std::string& message);
int Dialog_Offset_Align(Quintaro_State& s, bool& manual, std::string& message);
void Dialog_Delete_Profiles(Quintaro_State& s);
void Dialog_Sort_Profiles(Quintaro_State& s);
void ShowProfile_Config(Quintaro_State& s);
int Dialog_Focus(Quintaro_State& s, std::string& message);
void Dialog_Spectral_Lines(Quintaro_State& s);
void Dialog_Playing(Quintaro_State& s);
// The preferences dialog for the present plot mode.
void Dialog_Preferences(Quintaro_State& s);

// The commands of the three menus; false when the message is not one of them (the main dispatcher then
// goes on with it).
bool Profile_Commands(Quintaro_State& s, const gk::Message& m, bool& keep_running);
// A mouse message of the 2D plot while MoveMode is 1 to 5; false for any other message or MoveMode.
bool Profile_Mouse(Quintaro_State& s, const gk::Message& m);

} // namespace quintaro::window
