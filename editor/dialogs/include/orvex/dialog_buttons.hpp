// The push buttons many of the editor's dialogs share, under the numbers of the resource tables.
#pragma once

namespace orvex {

enum Dialog_Button : int {
    Button_OK = 1,
    Button_Cancel = 2,
    Button_Help = 9,
    Button_Refine_Positions = 1269, // the atom pages
    Button_Refine_All = 1342,
    Button_Fix_All = 1343,
    Button_Refine_Biso = 1509,  // the atom pages
    Button_Refine_Aniso = 1510, // the atom pages
};

} // namespace orvex
