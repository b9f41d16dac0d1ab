// The forms demo's loop, kept in a library so that a test can run it in-process under the hooks.
#pragma once

#include <string>

namespace gk_demo_forms {

enum : int {
    Cmd_Exit = 40001, Cmd_Profiles = 40002, Cmd_Pairs = 40003, Cmd_Open = 40004, Cmd_Save = 40005,
    Cmd_Folder = 40006, Cmd_Colour = 40007, Cmd_Help = 40008, Cmd_Pane = 40009, Cmd_Edit = 40010,
    Cmd_View = 40011, Cmd_Run_Wait = 40012, Cmd_Run_Shown = 40013,
    Grid = 1001, Count = 1002, Help_Button = 9,
};

// Opens the root window (gk::init first) and serves it until Exit; every choice is a line of the
// output file. folder holds the help page.
int run(const std::string& output_path, const std::string& folder);

} // namespace gk_demo_forms
