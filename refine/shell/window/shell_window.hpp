// The windowed refinement program wcrvk: its main window with the menu, the message pane and the live
// plot pane, the command line, Load, Run, the sequential mode with its options dialog, the windowed
// back end of the engine's messages and boxes, and the live plot with its zoom. The program's run is
// handed in, so that the tests drive the whole program in-process (a fake run or the real one).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gk/resources.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

enum : int {
    Shell_Menu = 30001,
    Cmd_Load = 40001,
    Cmd_Edit_Pcr = 40007,
    Cmd_Mode_Sequential = 40005,
    Cmd_Mode_Normal = 40006,
    Cmd_Run = 40003,
    Cmd_Exit = 40004,
    // The sequential-options dialog and its controls.
    Series_Dialog = 101,
    Series_Job_Group = 1010,
    Series_Job = 1007,
    Series_Browse = 1002,
    Series_Data_Group = 1006,
    Series_Data = 1009,
    Series_Ext = 1011,
    Series_First = 1014,
    Series_Last = 1015,
    Series_Save_Prf = 1017,
    Series_Save_Hkl = 1018,
    Series_Save_Mic = 1019,
    Series_Save_Dis = 1020,
    Series_Save_Calc = 1001,
    Series_Ext_Label = 1101,
    Series_First_Label = 1102,
    Series_Last_Label = 1103,
};

// The menu and the dialog of the program.
gk::Resources Shell_Resources();

struct Shell_Program {
    Run_Host host;
    // One run; empty: Run_Refinement.
    std::function<int(Engine_State&, Run_Host&, int read_new, std::optional<int> plot_request)> run;
    // The control-file editor that "Edit PCR" starts with the control file as its one argument.
    std::string editor = "orvex";
};

// The program after gk::init: 0 after Exit or the close box, 1 after a fatal stop (its box shown, the
// units flushed and closed). The layer stays running.
int Shell_Main(const std::vector<std::string>& args, Shell_Program& p);

} // namespace refine
