// gKovalent's menu commands, dialogs and controls, under the numbers its resource tables use (script
// tests and the dialog layer address the controls by these numbers).
#pragma once

namespace gKovalent {

enum Command : int {
    Cmd_Run = 40002,
    Cmd_Help = 40003,
    Cmd_Exit = 40004,
    Cmd_New = 40005,
    Cmd_Open = 40006,
    Cmd_Bvs = 40007,
    Cmd_Save = 40008,
    Cmd_Save_As = 40009,
    Cmd_Restraints = 40010,
    Cmd_Exit_File = 40011,
    Cmd_View = 40012,
    Cmd_Import = 40013,
    Cmd_Summary = 40014,
    Cmd_Vesta = 40015,
    Cmd_Edit_Input = 40102,
};

enum Resource_Number : int {
    Menu_Main = 30001,
    Main = 101,
    Parameter_Row = 102, // the row templates of the three grids
    Atom_Row = 103,
    Viewer_Row = 104,
    Running = 105,
    Operators = 107,
};

enum Control_Number : int {
    Button_OK = 1,
    Button_Cancel = 2,
    Button_Help = 9,
    Row_Text = 1, // the one column of a row template
    // Dialog 101
    Lbl_Code = 1001,
    Fld_Code = 1002,
    Lbl_Title = 1003,
    Fld_Title = 1004,
    Lbl_Space_Group = 1005,
    Fld_Space_Group = 1006,
    Lbl_Map_Divisions = 1007,
    Lbl_Cell = 1008,
    Chk_Distances = 1009,
    Lbl_Dmax = 1010,
    Chk_Restraints = 1011,
    Fld_Cell = 1012,
    Atom_Grid = 1013,
    Fld_Dmax = 1014,
    BV_Grid = 1015,
    Fld_Tolerance = 1016,
    Lbl_Tolerance = 1017,
    Grp_Symmetry = 1018,
    Lbl_Atom_Count = 1019,
    Atom_Count_Field = 1020,
    Lbl_Working_Dir = 1021,
    Fld_Working_Dir = 1022,
    Button_Browse = 1023,
    BV_Count_Field = 1025,
    Lbl_Atom_Example = 1026,
    Lbl_BV_Count = 1027,
    Rad_BVEL_Map = 1028,
    Fld_Map = 1029,
    Lbl_Map_Example = 1030,
    Rad_BVS_Map = 1031,
    Rad_No_Map = 1032,
    Viewer_Grid = 1033,
    Lbl_Viewer_Count = 1034,
    Viewer_Count_Field = 1035,
    Chk_Soft_BVS = 1036,
    Rad_No_Ascii_Map = 1037,
    Rad_Xyz_Energy = 1038,
    Rad_Mistrale_Map = 1039,
    Fld_Restraint_Limits = 1040,
    Fld_Restraints_File = 1041,
    Lbl_Restraints_File = 1042,
    Button_View_Operators = 1043,
    Chk_Operators = 1044,
    Lbl_Or = 1045,
    Fld_Operator_List = 1046, // dialog 107
    Chk_Percolation = 1047,
    Fld_Max_Energy = 1049,
    Lbl_Notice = 1001, // dialogs 105 and 107
};

} // namespace gKovalent
