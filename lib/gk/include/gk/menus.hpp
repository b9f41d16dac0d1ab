// Menu items addressed by command number in the menu of the current window: states, check marks,
// texts and items inserted at run time. Toolbar buttons that send the same command follow its state.
#pragma once

#include <string>
#include <string_view>

namespace gk {

void menu_enable(int command, bool on);         // WMenuSetState (enabled)
bool menu_enabled(int command);
void menu_check(int command, bool on);          // WMenuSetState (checked)
bool menu_checked(int command);                 // WMenuGetState
void menu_text(int command, std::string_view text); // WMenuSetString
std::string menu_text_of(int command);
// WMenuItemInsert: a new item after the item of command after (0: at the end of the popup holding it).
// limit caps the items the program may insert under that popup; false when refused.
bool menu_insert(int after, int command, std::string_view text, int limit = 64);

} // namespace gk
