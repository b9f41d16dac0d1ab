// Symtrix's dialogs and controls under the numbers of its resource tables (script tests and the
// dialog layer address the controls by these numbers).
#pragma once

namespace Symtrix {

inline constexpr int Operator_Row = 110; // the operator grid's row template

enum Button : int {
    Go = 1009,
    From_Generators = 1004,
    Metrics = 1051,
    Symbol_Operators = 1006,
    Wyckoff = 1002,
    Extinctions = 1039,
    Orbit = 1040,
};

enum Control : int {
    Operator_Column = 1, // the one column of the row template
    Grp_Space_Group = 1001,
    Grp_Calculations = 1003,
    Fld_Crystal_System = 1005,
    Lbl_Space_Group = 1007,
    Fld_Space_Group = 1008,
    Grp_General = 1010,
    Grp_Operators = 1011,
    Lbl_Setting = 1012,
    Lbl_Number = 1013,
    Lbl_HM = 1014,
    Lbl_Hall = 1015,
    Lbl_Crystal_System = 1016,
    Lbl_Laue = 1017,
    Lbl_Point_Group = 1018,
    Lbl_Lattice = 1019,
    Lbl_Multiplicity = 1020,
    Lbl_Reduced_Count = 1021,
    Lbl_Centrosymmetry = 1022,
    Fld_Number = 1023,
    Fld_Reduced_Count = 1024,
    Fld_Multiplicity = 1025,
    Fld_HM = 1026,
    Fld_Hall = 1027,
    Fld_Centrosymmetry = 1028,
    Fld_Laue = 1029,
    Fld_Point_Group = 1030,
    Fld_Lattice = 1031,
    Radio_Full = 1032,
    Grp_Output = 1033,
    Operator_Grid = 1034,
    Lbl_General_Symbol = 1035,
    Fld_Generators = 1037,
    Grp_Operator_List = 1038,
    Lbl_Atom = 1041,
    Fld_Atom = 1042,
    Fld_Setting = 1043,
    Fld_General_Symbol = 1044,
    Fld_Cell_Axes = 1045,
    Radio_Reduced = 1046,
    Radio_No_Centring = 1047,
    Fld_Cell_Angles = 1048,
    Lbl_Cell_Axes = 1049,
    Lbl_Cell_Angles = 1050,
};

} // namespace Symtrix
