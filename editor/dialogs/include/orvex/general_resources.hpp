// The general dialog (103) and the simulated-annealing options (146) under the numbers of their
// resource tables; script tests and the layer use the numbers.
#pragma once

namespace orvex {

enum General_Resource : int {
    Dlg_General = 103,
    Dlg_Annealing = 146,
    Row_Annealing_Switches = 1146, // the column of grid 1231
};

enum General_Control : int {
    Rad_General_Profile = 1001, // the first of the three run modes
    Rad_General_Single_Crystal = 1002,
    Rad_General_Annealing = 1003,
    Grp_General_Title = 1017,
    Fld_General_Title = 1023,
    Chk_General_Optimize = 1038,
    Button_General_Annealing = 1040,
    Grp_General_Calculations = 1079,

    Lbl_Sa_Accept = 1009,
    Grp_Sa_Magnetic = 1015,
    Spin_Sa_Seed = 1029,
    Grp_Sa_General = 1050,
    Spin_Sa_Solutions = 1217,
    Spin_Sa_Reflections = 1218,
    Chk_Sa_Auto_Scale = 1219,
    Cmb_Sa_Algorithm = 1220,
    Fld_Sa_Start_Temperature = 1221,
    Cmb_Sa_Initial = 1223,
    Spin_Sa_Temperatures = 1224,
    Fld_Sa_Accept = 1225,
    Spin_Sa_Cycles = 1226,
    Spin_Sa_Excluded_Cycles = 1227,
    Chk_Sa_Swap = 1228,
    Spin_Sa_Swap_Cycles = 1229,
    Spin_Sa_Coefficients = 1230,
    Grid_Sa_Coefficients = 1231,
    Fld_Sa_Cooling = 1285,
};

} // namespace orvex
