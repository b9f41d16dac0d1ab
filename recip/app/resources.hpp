// Orbika's menu, toolbars, string table and dialogs, declared in code under the numbers its tables use.
#pragma once

#include "gk/resources.hpp"

namespace orbika {

enum Resource_Number : int {
    Menu_Main = 30001,
    Toolbar_Main = 30101,
    Toolbar_2D = 30102,
    Toolbar_3D = 30103,
    Dlg_Zone_Axis = 105,
    Dlg_Space_Group = 109,
    Dlg_Dmin = 110,
    Dlg_Cell = 111,
    Dlg_Limits_Xyz = 116,
    Dlg_About = 122,
    Dlg_Limits_Row = 2116, // the columns of grid 1063
    Dlg_Circles_Row = 101, // the columns of grid 1009
    Dlg_Res_Circles = 103,
    Dlg_Recip_Cells = 106,
    Dlg_ED_Row = 108,      // the columns of grid 1043
    Dlg_ED_Angles = 112,
    Dlg_Dynamic_Cell = 115,
    Dlg_Cells_Row = 2106,  // the columns of grids 1035 and 1036
    Dlg_Ranges_Row = 2146, // the columns of grid 1046
};

enum Control_Number : int {
    Button_OK = 1,
    Button_Cancel = 2,
    Fld_Zone_Axis = 1034,
    Fld_Space_Group = 1039,
    Fld_Dmin = 1040,
    Fld_Wavelength = 1041,
    Fld_Cell_1 = 1042,
    Fld_Cell_2 = 1043,
    Chk_Multiple_Cells = 1044,
    Fld_Cell_3 = 1045,
    Grid_Limits = 1063,
    Chk_Default_Limits = 1064,
    Fld_Dmax = 1065,
    Fld_Circles_Dmin = 1005,
    Grid_Circles = 1009,
    Grid_Show_Cells = 1035,
    Grid_Move_Cells = 1036,
    Button_Exit = 1037,
    Grid_ED_Planes = 1043,
    Grid_Cell_Ranges = 1046,
    Chk_Check_All = 1047,
    Chk_Only_Plane = 1048,
    Fld_Only_Plane = 1049,
    Button_Calculate_Cell = 1066,
    Fld_Dyn_Group = 1050,
    Fld_Dyn_Value = 1051,  // 1051..1056: a, b, c, alpha, beta, gamma
    Trk_Dyn_Slider = 1057, // 1057..1062 in the same order
    Fld_About_Credit = 1179,
    Fld_About_Version = 1180,
    Fld_About_Date = 1181,
};

enum Command : int {
    Cmd_About = 40005,
    Cmd_Help = 40006,
    Cmd_Open = 40007,
    Cmd_PostScript = 40008,
    Cmd_Metafile = 40009,
    Cmd_Close = 40010,
    Cmd_Res_Circles = 40012,
    Cmd_I_Obs = 40013,
    Cmd_I_Calc = 40014,
    Cmd_I_Diff = 40017,
    Cmd_Edit_File = 40018,
    Cmd_Change_Cell = 40019,
    Cmd_Change_Group = 40020,
    Cmd_Change_Dmin = 40021,
    Cmd_List_Reflections = 40022,
    Cmd_ED_Angles = 40023,
    Cmd_Dynamic_Cell = 40024,
    Cmd_Limits_Xyz = 40025,
    Cmd_Determine_Cell = 40027,
    Cmd_View_B = 40101,
    Cmd_View_C = 40102,
    Cmd_View_User = 40103,
    Cmd_Layer_Up = 40104,
    Cmd_Observed = 40105,
    Cmd_Absences = 40106,
    Cmd_Print = 40107,
    Cmd_Toolbar_Help = 40108,
    Cmd_Recip_Cell = 40109,
    Cmd_Layer_Down = 40110,
    Cmd_Show_Res_Circles = 40111,
    Cmd_View_3D = 40112,
    Cmd_Exit = 40113,
    Cmd_View_A = 40114,
    Cmd_Edit_Input = 40115,
    Cmd_Rotate_Z = 40116,
    Cmd_View_2D = 40117,
    Cmd_Rotate_XY = 40118,
    Cmd_Zoom = 40119,
    Cmd_Translate = 40120,
    Cmd_New_Centre = 40122,
};

// The status bar's relative part widths (the last takes the rest of the window).
inline constexpr int Status_Parts[7] = {900, 5000, 720, 850, 290, 600, 1500};

gk::Resources Orbika_Resources();

} // namespace orbika
