// Absencer's dialog and controls under the numbers of its resource table (script tests and the dialog
// layer address the controls by these numbers).
#pragma once

namespace Absencer {

inline constexpr int Dialog = 102;

enum Control : int {
    Grp_Reflection_File = 1001,
    Fld_Reflection_File = 1002,
    Button_Browse = 1003,
    Lbl_System = 1004,
    Cmb_System = 1005,
    Chk_Centred = 1006,
    Grp_General = 1007,
    Fld_Code = 1008,
    Lbl_Max_Angle = 1009,
    Fld_Max_Angle = 1010,
    Lbl_Fwhm_Distance = 1011,
    Fld_Threshold = 1012,
    Lbl_Threshold = 1013,
    Grp_Settings = 1014,
    Fld_Fwhm_Distance = 1015,
    Lbl_Code = 1016,
    Lbl_Title = 1017,
    Fld_Title = 1018,
    Lbl_Cell = 1019,
    Fld_Cell = 1020,
    Lbl_Lambda = 1021,
    Fld_Lambda = 1022,
    Lbl_Format = 1023,
    Cmb_Format = 1024,
    Lbl_Reflection_File = 1025,
    Lbl_Nsig = 1026,
    Fld_Nsig = 1027,
    Button_Run = 1028,
    Button_Exit = 1029,
};

} // namespace Absencer
