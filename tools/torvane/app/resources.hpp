// Torvane's dialogs and controls under the numbers of its resource tables (script tests and the
// dialog layer address the controls by these numbers).
#pragma once

namespace Torvane {

inline constexpr int Selection = 103; // the selection of magnetic groups

enum Button : int {
    Go = 1009,
    Full_Info = 1002,
    Symbol_Operators = 1006,
    Family_Bns = 1008,
    Family_Og = 1026,
    Orbit = 1040,
    Metrics = 1051,
    List_Groups = 1004,
    Exit = 1055,
};

enum Control : int {
    Button_OK = 1,
    Button_Cancel = 2,
    // Main dialog
    Fld_Group = 1001,
    Grp_Calculations = 1003,
    Fld_Crystal_System = 1005,
    Lbl_Group = 1007,
    Grp_General = 1010,
    Group_Number = 1011,
    Lbl_Setting = 1012,
    Lbl_Group_Number = 1013,
    Lbl_Bns = 1014,
    Lbl_Og = 1015,
    Lbl_Crystal_System = 1016,
    Fld_Bns = 1017,
    Lbl_Point_Group = 1018,
    Lbl_Lattice = 1019,
    Lbl_Multiplicity = 1020,
    Fld_Og = 1021,
    Lbl_Centrosymmetry = 1022,
    Fld_Standard_Transformation = 1023,
    Fld_Lattice = 1024,
    Fld_Multiplicity = 1025,
    Write_File_Box = 1027,
    Fld_Centrosymmetry = 1028,
    Fld_Point_Group = 1030,
    Grp_Output = 1033,
    Lbl_Standard_Transformation = 1035,
    Lbl_Atom = 1041,
    Fld_Atom = 1042,
    Fld_Setting = 1043,
    Fld_Cell_Axes = 1045,
    Fld_Cell_Angles = 1048,
    Lbl_Cell_Axes = 1049,
    Lbl_Cell_Angles = 1050,
    Full_Info_Og_Box = 1054,
    // Dialog 103: crystal systems from Triclinic (first of group 1) and group types from All (first of group
    // 2)
    Lbl_System_Choice = 1007,
    Rad_Triclinic = 1029,
    Rad_Monoclinic = 1031,
    Rad_Orthorhombic = 1032,
    Rad_Tetragonal = 1034,
    Rad_Trigonal = 1037,
    Rad_Hexagonal = 1038,
    Rad_Cubic = 1039,
    Lbl_Type_Choice = 1012,
    Rad_All_Types = 1044,
    Rad_Type_1 = 1046,
    Rad_Type_2 = 1047,
    Rad_Type_3 = 1052,
    Rad_Type_4 = 1053,
};

} // namespace Torvane
