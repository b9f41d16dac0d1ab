// Difrin's menu, dialogs and controls under the numbers of its resource tables (script tests and the
// dialog layer address the controls by these numbers).
#pragma once

namespace Difrin::window {

enum Command : int {
    Cmd_Open = 40002,
    Cmd_Save = 40003,
    Cmd_New = 40004,
    Cmd_Close = 40005,
    Cmd_Save_As = 40006,
    Cmd_Print = 40007,
    Cmd_Exit = 40008,
    Cmd_Calculate = 40009,
    Cmd_Manual = 40011,
    Cmd_About = 40012,
    Cmd_View = 40013,
    Cmd_Template = 40014,
};

enum Resource_Number : int {
    Menu_Main = 30001,
    Form = 102,
    Cell_Row = 101, // row templates of the grids
    Fwhm_Row = 103,
    Range_Row = 104,
    Super_Row = 106,
    Atom_Row = 107,
};

enum Control_Number : int {
    Col_Label = 1, // the atom row's first two columns
    Col_Chem = 2,
    Grp_Title = 1001,
    Fld_Title = 1002,
    Grp_Crystal = 1003,
    Cell_Grid = 1004,
    Grp_Instrument = 1011,
    Lbl_Group = 1012,
    Fld_Group = 1013,
    Rad_Xrays = 1014,
    Rad_Neutrons = 1015,
    Lbl_Wavelength = 1016,
    Fld_Wavelength = 1017,
    Fwhm_Grid = 1018,
    Range_Grid = 1019,
    Lbl_Fwhm = 1020,
    Lbl_Range = 1021,
    Lbl_Background = 1022,
    Fld_Background = 1023,
    Grp_Size = 1024,
    Lbl_Lorentzian = 1025,
    Lbl_Gaussian = 1026,
    Lbl_Supercell = 1027,
    Super_Grid = 1028,
    Grp_Atoms = 1029,
    Lbl_Distortion = 1030,
    Fld_Distortion = 1031,
    Lbl_Atom_Count = 1032,
    Spin_Atom_Count = 1033,
    Atom_Grid = 1034,
    Chk_Save_Atoms = 1036,
    Chk_Supercell = 1037,
    Fld_Lorentzian = 1038,
    Fld_Gaussian = 1039,
    Grp_Output = 1040,
    Lbl_Output_File = 1041,
    Fld_Work_Directory = 1042,
    Lbl_Work_Directory = 1043,
    Button_Browse = 1044,
    Fld_Output_File = 1045,
    Chk_Save_Reflections = 1046,
};

} // namespace Difrin::window
