// The output-options dialog (326), its general (108), pattern (327) and phase (328) pages, their tab
// pages, grids and row templates under the numbers of the resource tables; script tests and the layer
// use the numbers.
#pragma once

namespace orvex {

enum Output_Resource : int {
    Dlg_Output = 326,
    Page_Out_General = 108,
    Page_Out_Patterns = 327,
    Page_Out_Phases = 328,
    // the general pages
    Page_Out_Out = 332,
    Page_Out_Sim = 340,
    Page_Out_Sum = 335,
    // the pattern pages
    Page_Out_Bac = 156,
    Page_Out_Fou = 288,
    Page_Out_Hkl = 157,
    Page_Out_Prf = 141,
    Page_Out_Sub = 155,
    Page_Out_Sav = 315,
    Page_Out_Plot = 352,
    // the phase pages
    Page_Out_Sch = 350,
    Page_Out_Int = 250,
    Page_Out_Dis = 318,
    Page_Out_Atm = 317,
    // the grids' row templates
    Row_Out_Int = 3131,
    Row_Out_Out = 3141,
    Row_Out_Sim = 3151,
    Row_Out_Sum = 3161,
    Row_Out_Bac = 3171,
    Row_Out_Fou = 3181,
    Row_Out_Hkl = 3191,
    Row_Out_Prf = 3201,
    Row_Out_Sub = 3211,
    Row_Out_Atm = 3221,
    Row_Out_Sch = 3231,
    Row_Out_Dis = 3241,
    Row_Out_Sav = 3251,
    Row_Out_Plot = 3261,
};

enum Output_Control : int {
    Cmb_Out_Pcr_Update = 1016,
    Chk_Out_Sym = 1018,
    Chk_Out_Rpa = 1019,
    Chk_Out_Cif = 1020,
    Chk_Out_Last_Cycle = 1031,
    Cmb_Out_Correlation = 1032,
    Grp_Out_Pcr = 1079,
    Grp_Out_Files = 1087,
    Chk_Out_Classic = 1299,
    Grid_Out_Int = 1513,
    Grid_Out_Out = 1514, // the first of the pattern grids 1514..1526
    Grid_Out_Sim = 1515,
    Grid_Out_Sum = 1516,
    Grid_Out_Bac = 1517,
    Grid_Out_Fou = 1518,
    Grid_Out_Hkl = 1519,
    Grid_Out_Prf = 1520,
    Grid_Out_Sub = 1521,
    Grid_Out_Atm = 1522,
    Grid_Out_Sch = 1523,
    Grid_Out_Dis = 1524,
    Grid_Out_Sav = 1525,
    Grid_Out_Plot = 1526,
    Tab_Output = 1550,
    Tab_Out_General = 1551,
    Tab_Out_Patterns = 1552,
    Tab_Out_Phases = 1553,
};

} // namespace orvex
