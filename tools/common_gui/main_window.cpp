// The calculators' main window.
#include "main_window.hpp"

#include <string>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"

namespace Tessera_Tools {

void Open_Main_Window(std::string_view title) {
    gk::init();
    gk::Window_Options o;
    o.title = std::string(title);
    o.x = 20;
    o.y = 125;
    o.client_dialog = Main_Dialog;
    gk::window_open(o);
    // The window must be open before it can be fitted to its dialog; selecting the dialog directs
    // later field calls to it.
    gk::window_fit_client(0);
    gk::dialog_select(Main_Dialog);
}

} // namespace Tessera_Tools
