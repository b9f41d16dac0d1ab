// Dialog and control numbers of the two start dialogs of a profile fit: 170 (constant wavelength) and
// 178 (time of flight). The numbers are those of the resource tables; script tests address them.
#pragma once

namespace quintaro::fit {

enum Start_Dialog_Number : int { Dlg_CW_Start = 170, Dlg_TOF_Start = 178 };

// Row templates of the grids.
enum Start_Row_Template : int {
    Row_CW_Background = 9101,
    Row_CW_Wavelength = 9102,
    Row_CW_Profile = 9103,
    Row_CW_Asymmetry = 9104,
    Row_CW_Peaks = 9105,
    Row_TOF_Background = 9111,
    Row_TOF_Global = 9112,
    Row_TOF_Peaks = 9113,
};

enum Start_Control : int {
    Button_OK = 1,
    Button_Cancel = 2,
    Button_Load_Irf = 1050,
    // Dialog 170
    Lbl_CW_Cycles = 1611,
    Spin_CW_Cycles = 1612,
    Grid_CW_Wavelength = 1614,
    Grid_CW_Profile = 1615,
    Grid_CW_Asymmetry = 1619,
    Rad_Irf_None = 1621, // then Create .IRF at 1622 and Create .IPC at 1623
    Rad_Irf_Create_Ipc = 1623,
    Grid_CW_Background = 1624,
    Grid_CW_Peaks = 1625,
    Txt_CW_Irf_File = 1632,
    Grp_Irf_Output = 1640,
    Grp_CW_Background = 1641,
    Grp_CW_Wavelength = 1642,
    Grp_CW_Profile = 1643,
    Grp_CW_Asymmetry = 1644,
    Grp_CW_Peaks = 1645,
    Grp_CW_Irf_File = 1646,
    Button_Vary_Positions = 1727,
    Button_Fix_Positions = 1728,
    Button_Vary_Shift_Fwhm = 1729,
    Button_Fix_Shift_Fwhm = 1730,
    Button_Vary_Shift_Eta = 1731,
    Button_Fix_Shift_Eta = 1732,
    Button_CW_Fix_Shifts = 1733,
    // Dialog 178
    Txt_TOF_Irf_File = 1035,
    Spin_TOF_Cycles = 1051,
    Grid_TOF_Background = 1052,
    Grid_TOF_Global = 1053,
    Lbl_TOF_Cycles = 1061,
    Lbl_D2tof = 1062,
    Grp_TOF_Irf_File = 1063,
    Grp_TOF_Background = 1064,
    Grp_TOF_Global = 1065,
    Grp_TOF_Peaks = 1066,
    Grid_TOF_Peaks = 1630,
    Fld_D2tof = 1631,
    Button_Vary_Shift_Sigma = 1720,
    Button_Fix_Shift_Sigma = 1721,
    Button_TOF_Fix_Shifts = 1722,
    Button_Vary_Tof_Positions = 1723,
    Button_Fix_Tof_Positions = 1724,
    Button_Fix_All = 1725,
    // Both
    Button_Vary_Background = 1718,
    Button_Fix_Background = 1719,
    Button_Nullify_Shifts = 1726,
    Chk_Save_Calculated = 1737,
    Chk_Plot_Peaks = 1738,
};

} // namespace quintaro::fit
