// The GUI layer's demo: a root window with menu, toolbar and status bar, dialog 102 as its client
// area with one control of each kind, a modal, a semi-modeless and a modeless dialog, and menu items
// for each windowed message routine. Kept as a library so that a test can run its loop in-process.
#pragma once

#include <string>

#include "gk/resources.hpp"

namespace gk_demo {

gk::Resources demo_resources();

struct Demo_Options {
    std::string output_path = "gk_demo_core.out"; // dialog 103's values on OK, one per line
    // The information, warning and error messages' framed copies; empty: the output path with .lst.
    std::string listing_path;
    bool show = true;
};

// Opens the windows (gk::init first) and runs the loop until Exit or the root window's close box;
// the exit status.
int run(const Demo_Options& options);
// The 65,500-character report the "Report" button puts into field 1036: numbered lines, CR LF breaks.
std::string report_text();

// Numbers the test drives.
enum : int {
    Menu_Main = 30001,
    Toolbar_Main = 30102,
    Cmd_Exit = 40001,
    Cmd_Information = 40011,
    Cmd_Warning = 40012,
    Cmd_Error = 40013,
    Cmd_Question = 40014,
    Cmd_Stop = 40015,
    Cmd_Plain_Text = 40016,
    Cmd_Close_Info = 40017,
    Cmd_Modal = 40021,
    Cmd_Semi_Modeless = 40022,
    Cmd_Modeless = 40023,
    Cmd_Toggle = 40031,
    Dialog_Main = 102,
    Dialog_Modal = 103,
    Dialog_Own_Loop = 104,
    Dialog_Page_1 = 105,
    Dialog_Page_2 = 106,
    Dialog_Modeless = 128,
    Button_Report = 1020,
    Button_Apply = 1021,
    Field_Output = 1036,
};

} // namespace gk_demo
