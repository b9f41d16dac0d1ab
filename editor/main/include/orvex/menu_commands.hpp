// The main window's menu, toolbar and command numbers under the numbers of the resource tables; the
// script tests and the layer use the numbers.
#pragma once

namespace orvex {

enum Menu_Resource : int {
    Menu_Main = 30001,
    Toolbar_Main = 30102,
};

enum Menu_Command : int {
    Cmd_Menu_Exit = 40005, // the menu bar's own Exit and the toolbar's
    Cmd_New = 40006,
    Cmd_Open = 40007,
    Cmd_Save = 40008,
    Cmd_Save_As = 40009,
    Cmd_View_Irf = 40010,
    Cmd_View_Shp = 40011,
    Cmd_Exit = 40012,
    Cmd_Run_Refinement = 40013,
    Cmd_Import_Cif = 40015,
    Cmd_Import_Shelx = 40017,
    Cmd_Template = 40018,
    Cmd_View_Cor = 40019,
    Cmd_Manual = 40020,
    Cmd_About = 40021,
    Cmd_Print = 40022,
    Cmd_View_Pcr = 40023,
    Cmd_View_Sum = 40024,
    Cmd_View_Out = 40025,
    Cmd_View_Bac = 40026,
    Cmd_View_Sub = 40027,
    Cmd_View_Hkl = 40028,
    Cmd_View_Dat = 40029,
    Cmd_View_Mic = 40030,
    Cmd_View_Int = 40031,
    Cmd_View_Sym = 40032,
    Cmd_View_Atm = 40033,
    Cmd_View_Dis = 40034,
    Cmd_View_Inp = 40035,
    Cmd_Reload = 40036,
    Cmd_View_Unsaved = 40037,
    Cmd_Tarvel = 40038,
    Cmd_Modalist = 40039,
    Cmd_Moment = 40040,
    Cmd_Close = 40041,
    Cmd_User_Defined = 40042, // the popup of the user tools
    Cmd_First_Tool = 40043,   // tool 1; tools 2..10 are Cmd_Tool_Base + i
    Cmd_Resolution_Template = 40045,
    Cmd_Mistrale = 40102,
    Cmd_Tool_Base = 40143,
};

} // namespace orvex
