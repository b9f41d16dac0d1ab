// The message loop most pages of the editor share: a window (and its tab pages) with OK, Cancel and
// Help, field changes and the page's own buttons left to the page.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_kit.hpp"
#include "dialogs.hpp"

namespace orvex::window::kit {

// Shows `dialog` and hands each message of one of its `windows` (the dialog and its tab pages) to
// `on_field` (field changes) or `on_button` (push buttons but OK, Cancel and Help) until Cancel, or OK
// when `on_ok` says the page closes; `select` selects the message's window first. Help opens `help`;
// a page without help gives none and sees button 9 itself. Then the dialog goes and `parent` is
// selected again.
template <class Field, class Button, class Ok>
void run_pages(Editor& e, int parent, int dialog, const std::vector<int>& windows, bool select, const std::string& help,
               Field on_field, Button on_button, Ok on_ok) {
    gk::dialog_show(dialog, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (std::find(windows.begin(), windows.end(), m.win) == windows.end()) continue;
        if (select) gk::dialog_select(m.win);
        if (m.type == gk::Field_Changed) {
            on_field(m);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help && !help.empty()) {
            e.help(help);
        } else if (m.value1 == Button_Cancel) {
            break;
        } else if (m.value1 == Button_OK) {
            if (on_ok()) break;
        } else {
            on_button(m);
        }
    }
    gk::dialog_unload(dialog);
    gk::dialog_select(parent);
}

// A page of one window, selected for each of its messages.
template <class Field, class Button, class Ok>
void run_page(Editor& e, int parent, int dialog, const std::string& help, Field on_field, Button on_button, Ok on_ok) {
    run_pages(e, parent, dialog, {dialog}, true, help, on_field, on_button, on_ok);
}

// For a page whose only buttons are OK, Cancel and Help.
inline void no_buttons(const gk::Message&) {}

} // namespace orvex::window::kit
