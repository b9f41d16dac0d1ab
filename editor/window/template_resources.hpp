// The simple-calculation template (dialog 213, its tab pages 252 and 259 and their grids' row
// templates) under the numbers of its resource tables; script tests and the layer use the numbers.
#pragma once

namespace orvex::window {

enum Template_Resource : int {
    Dlg_Template = 213,
    Page_Template_Cell = 252,
    Page_Template_Atoms = 259,
    Row_Template_Cell = 2521,
    Row_Template_Operators = 2522,
    Row_Template_Atoms = 2591,
    Row_Template_Moments = 2592,
};

enum Template_Control : int {
    Button_Template_Cancel = 2,
    Button_Template_Help = 9,
    Lbl_Template_Group = 1007,
    Lbl_Template_Operators = 1010,
    Grp_Template_Type = 1015,
    Grp_Template_Import = 1017,
    Grp_Template_Irf = 1050,
    Button_Template_Browse = 1105,
    Rad_Template_Default_Irf = 1245,
    Fld_Template_Irf = 1370,
    Grid_Template_Cell = 1372,
    Fld_Template_Group = 1373,
    Grid_Template_Atoms = 1374,
    Chk_Template_Magnetic = 1375,
    Grid_Template_Operators = 1376,
    Rad_Template_Xray = 1377,
    Rad_Template_Neutron = 1379,
    Rad_Template_Tof = 1384,
    Tab_Template = 1388,
    Spin_Template_Operators = 1390,
    Grid_Template_Moments = 1395,
    Rad_Template_Irf_File = 1450,
    Button_Import_Shelx = 1451,
    Button_Import_Cif = 1452,
    Button_Import_Ascii = 1456,
};

} // namespace orvex::window
