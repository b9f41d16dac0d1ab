// The message loop most pages of the editor share: one window, OK, Cancel and Help, with field
// changes and the page's own buttons left to the page.
#pragma once

#include <string>

#include "dialog_kit.hpp"
#include "dialogs.hpp"

namespace orvex::window::kit {

// Shows `dialog` and hands each message of its window, the window selected, to `on_field` (field
// changes) or `on_button` (push buttons but OK, Cancel and Help) until Cancel, or OK when `on_ok`
// says the page closes. Help opens `help`; a page without help gives none and sees button 9 itself.
// Then the dialog goes and `parent` is selected again.
template <class Field, class Button, class Ok>
void run_page(Editor& e, int parent, int dialog, const std::string& help, Field on_field, Button on_button, Ok on_ok) {
    gk::dialog_show(dialog, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != dialog) continue;
        gk::dialog_select(dialog);
        if (m.type == gk::Field_Changed) {
            on_field(m);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 9 && !help.empty()) {
            e.help(help);
        } else if (m.value1 == 2) {
            break;
        } else if (m.value1 == 1) {
            if (on_ok()) break;
        } else {
            on_button(m);
        }
    }
    gk::dialog_unload(dialog);
    gk::dialog_select(parent);
}

// For a page whose only buttons are OK, Cancel and Help.
inline void no_buttons(const gk::Message&) {}

} // namespace orvex::window::kit
