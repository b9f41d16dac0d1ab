// gModalist's menu, toolbar, dialogs and controls under the numbers of its resource tables (script
// tests and the dialog layer address the controls by these numbers).
#pragma once

namespace gModalist {

enum Command : int {
    Cmd_Run = 40002,
    Cmd_Help = 40003,
    Cmd_Exit = 40004,
    Cmd_New = 40005,
    Cmd_Open = 40006,
    Cmd_Mdl = 40007,
    Cmd_Save = 40008,
    Cmd_Save_As = 40009,
    Cmd_Cv = 40010,
    Cmd_Exit_File = 40011,
    Cmd_View = 40012,
    Cmd_Edit_Input = 40102,
};

enum Resource_Number : int {
    Menu_Main = 30001,
    Toolbar_Main = 30101,
    Main = 101,
    Kvec_Row = 102, // row templates of the two grids
    Atom_Row = 103,
};

enum Control_Number : int {
    Button_Help = 9,
    Lbl_Code = 1001,
    Fld_Code = 1002,
    Lbl_Title = 1003,
    Fld_Title = 1004,
    Lbl_Group = 1005,
    Fld_Group = 1006,
    Kvec_Grid = 1007,
    Lbl_Bz_Label = 1011,
    Fld_Bz_Label = 1012,
    Atom_Grid = 1013,
    Rad_Polar = 1015,
    Rad_Axial = 1016,
    Chk_Atoms_In_Cell = 1017,
    Grp_Structure = 1018,
    Lbl_Atom_Count = 1019,
    Atom_Count_Field = 1020,
    Lbl_Working_Dir = 1021,
    Fld_Working_Dir = 1022,
    Button_Browse = 1023,
    Pic_Banner = 1024,
    Chk_Full_Pir = 1025,
    Chk_Sublattices = 1026,
    Chk_Short_Output = 1027,
    Chk_Extended_Pir = 1028,
    // Columns of the row templates: k = (1008, 1009, 1010); an atom = (1008 symbol, 1009, 1010, 1014)
    Col_First = 1008,
    Col_Second = 1009,
    Col_Third = 1010,
    Col_Atom_Z = 1014,
};

} // namespace gModalist
