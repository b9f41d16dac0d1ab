// The resolution-file dialog (305), its tab pages for constant wavelength (310), time of flight (309)
// and the Gaussian-Lorentzian table (308), and their grids' row templates under the numbers of the
// resource tables; script tests and the layer use the numbers.
#pragma once

namespace orvex {

enum Resolution_Resource : int {
    Dlg_Resolution = 305,
    Page_Irf_Table = 308,
    Page_Irf_Tof = 309,
    Page_Irf_Cw = 310,
    Row_Irf_Table = 3081,
    Row_Irf_Tof_Range = 3091,
    Row_Irf_D2tof = 3092,
    Row_Irf_Sigma = 3093,
    Row_Irf_Gamma = 3094,
    Row_Irf_D2tot = 3095,
    Row_Irf_Alfbe = 3096,
    Row_Irf_Alfbt = 3097,
    Row_Irf_Shapes = 3101,
    Row_Irf_Wave = 3102,
    Row_Irf_Range = 3103,
    Row_Irf_Asym = 3104,
    Row_Irf_Uvw = 3105,
};

enum Resolution_Control : int {
    // the dialog
    Lbl_Irf_Title = 1007,
    Lbl_Irf_Points = 1011, // on the table page
    Lbl_Irf_Ireso = 1012,
    Grp_Irf_File = 1015,
    Grp_Irf_General = 1025,
    Button_Irf_Browse = 1105,
    Tab_Irf_Pages = 1131,
    Button_Irf_Save = 1458,
    Button_Irf_Load = 1459,
    Fld_Irf_Name = 1460,
    Fld_Irf_Title = 1463,
    Button_Irf_Exit = 1486,
    Spin_Irf_Ireso = 1488,
    // both instrument pages
    Chk_Irf_Jobt = 1501,
    Cmb_Irf_Jobt = 1465,
    // the constant-wavelength page
    Grid_Irf_Shapes = 1461,
    Chk_Irf_Wave = 1466,
    Chk_Irf_Prof = 1467,
    Chk_Irf_Asym = 1468,
    Grid_Irf_Wave = 1469,
    Cmb_Irf_Prof = 1470,
    Grid_Irf_Asym = 1471,
    Chk_Irf_Uvw = 1484,
    Grid_Irf_Uvw = 1485,
    Chk_Irf_Cthm = 1494,
    Chk_Irf_Rkk = 1495,
    Chk_Irf_Geom = 1496,
    Fld_Irf_Cthm = 1497,
    Fld_Irf_Rkk = 1498,
    Cmb_Irf_Geom = 1499,
    Fld_Irf_Geom = 1500,
    Chk_Irf_Thrg = 1502,
    Grid_Irf_Range = 1503,
    // the time-of-flight page
    Grid_Irf_D2tot = 1462,
    Grid_Irf_Alfbe = 1464,
    Chk_Irf_D2tof = 1472,
    Grid_Irf_Alfbt = 1473,
    Chk_Irf_D2tot = 1474,
    Chk_Irf_Twoth = 1475,
    Chk_Irf_Sigma = 1476,
    Chk_Irf_Gamma = 1477,
    Chk_Irf_Alfbe = 1478,
    Chk_Irf_Alfbt = 1479,
    Grid_Irf_D2tof = 1480,
    Fld_Irf_Twoth = 1481,
    Grid_Irf_Sigma = 1482,
    Grid_Irf_Gamma = 1483,
    Chk_Irf_Tofrg = 1504,
    Grid_Irf_Tof_Range = 1505,
    // the table page
    Grid_Irf_Table = 1489,
    Spin_Irf_Points = 1493,
};

} // namespace orvex
