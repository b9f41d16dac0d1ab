// Modal message boxes with the kit's button sets, icons and default buttons. The button pressed is
// read afterwards through dialog_result() (gk/dialogs.hpp).
#pragma once

#include <string>
#include <string_view>

namespace gk {

// Save_Discard_Cancel answers 1 Save, 2 Discard, 3 Cancel (also the box's close button).
enum class Box_Buttons { Ok = 0, Ok_Cancel = 1, Yes_No = 3, Save_Discard_Cancel = 4 };
enum class Box_Icon { None = 0, Stop = 1, Question = 2, Exclamation = 3, Information = 4 };

// Character 13 in the text breaks the line; other control characters are shown as blanks.
// Returns the button pressed (1 first, 2 second), also kept as dialog_result().
int message_box(Box_Buttons buttons, Box_Icon icon, int default_button, std::string_view text,
                std::string_view title);

// What the last box showed, for the tests and the script player.
struct Box_Record {
    Box_Buttons buttons = Box_Buttons::Ok;
    Box_Icon icon = Box_Icon::None;
    int default_button = 1;
    std::string text;  // as shown (line breaks as '\n')
    std::string title;
};
const Box_Record& last_box();
int box_count(); // boxes shown since init

} // namespace gk
