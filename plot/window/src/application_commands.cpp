// The main window's application commands: the launches, the generic graphs and the PDF input and run
// (the Calculations rows, the saved peak lists among them, are the main handler's).
#include <string>

#include "gk/application.hpp"
#include "plot/generic_window.hpp"
#include "plot/launch_window.hpp"
#include "plot/menu_commands.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

bool Application_Commands(Quintaro_State& s, int command) {
    if (Launch_Commands(s, command) || Refinement_Commands(s, command)) return true;
    if (command == gen_cmd::Generic_Graphs || command == gen_cmd::View_Sequential) {
        Generic_Graphics_Main(s, command == gen_cmd::View_Sequential);
        if (command == gen_cmd::Generic_Graphs) Plot_ReMake(s);
        return true;
    }
    if (command == cmd::Prepare_Nubrest_Tsl || command == cmd::Run_Nubrest) {
        auto& p = PDF_State();
        std::string file;
        if (command == cmd::Prepare_Nubrest_Tsl) {
            bool run = false;
            file = Dialog_PDF_Input_File(s, p, run);
            if (!run) return true;
        } else {
            if (!s.dialogs.select_file) return true;
            const auto f = s.dialogs.select_file("Select a TSL file (*.tsl)|*.tsl|", "Run Nubrest program", "", false);
            if (!f || f->empty()) return true;
            file = *f;
        }
        Set_Mode_None(s);
        Clear_Profiles(s);
        if (Run_PDF_Calculation(s, p, file, [&s](const Launch_Line& l) { return Run_To_Success(s, l); }) == 0)
            Plot_ReMake(s);
        return true;
    }
    return false;
}

} // namespace quintaro::window
