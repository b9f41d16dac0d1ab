// The two buttons every dialog of the main window's side shares: the default button (OK, Apply,
// Return) and the one that closes it unchanged (Cancel, Exit, Close).
#pragma once

namespace quintaro::window {

enum Dialog_Button : int { Button_OK = 1, Button_Cancel = 2 };

} // namespace quintaro::window
