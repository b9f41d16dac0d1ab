// The restraints dialog (139), its tab pages and their grids' row templates under the numbers of the
// resource tables; script tests and the layer use the numbers.
#pragma once

namespace orvex {

enum Relations_Resource : int {
    Dlg_Relations = 139,
    Page_Range_Limits = 294,
    Page_Linear = 296,
    Page_Distances = 297,
    Page_Angles = 311,
    Page_Moments = 312,
    Row_Range_Limits = 2941,
    Row_Linear = 2961,
    Row_Distances = 2971,
    Row_Angles = 3111,
    Row_Moments = 3121,
};

enum Relations_Control : int {
    Button_Relations_OK = 1,
    Button_Relations_Cancel = 2,
    Button_Relations_Help = 9,
    Lbl_Range_Count = 1007, // also the distance page's count label
    Lbl_Angle_Count = 1010,
    Lbl_Moment_Count = 1011,
    Lbl_Phase = 1012, // also the linear page's count label
    Spin_Range_Count = 1214,
    Grid_Range_Limits = 1215,
    Lbl_Range_Kept = 1216, // the page's note on rows kept as the file has them
    Txt_Phase_Name = 1254,
    Spin_Distance_Count = 1256,
    Spin_Angle_Count = 1257,
    Spin_Moment_Count = 1258,
    Grid_Moments = 1261,
    Grid_Angles = 1319,
    Grid_Distances = 1320,
    Spin_Linear_Count = 1371,
    Grid_Linear = 1427,
    Spin_Phase = 1507,
    Tab_Relations = 1508,
};

} // namespace orvex
