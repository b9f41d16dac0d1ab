// The main window's client dialog (181) and the About box (102) under the numbers of their resource
// tables; script tests and the layer use the numbers.
#pragma once

namespace orvex::window {

enum Main_Resource : int {
    Dlg_About = 102,
    Dlg_Main = 181,
};

enum Main_Control : int {
    Button_Main_Help = 9,
    Button_Main_General = 1002,
    Button_Main_Patterns = 1004,
    Button_Main_Phases = 1005,
    Button_Main_Relations = 1006,
    Button_Main_Output = 1008,
    Grp_Main_Information = 1015,
    Button_Main_Refinement = 1030,
    Pic_Main_Job = 1287,
    Lbl_Main_Banner = 1389,
    Button_Main_Constraints = 1457,
    Grp_About = 1015,
    Pic_About = 1289,
    Lbl_About_Date = 1312,
    Lbl_About_Version = 1351,
};

} // namespace orvex::window
