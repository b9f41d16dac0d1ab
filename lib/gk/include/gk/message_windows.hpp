// The windowed message routines: information, warning, error, question and stop boxes, their framed
// copies to a listing unit, and the Info Window, a read-only text window that progress lines are
// appended to. gk::init installs the first three as the back end of TSML_Messages.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "math/fixed_text.hpp"

namespace TSML_Message_Windows {

// Titles of the question and stop boxes, 80 characters each; reset by every call of their routine.
inline thread_local Tessera::FixedText<80> Question_Title;
inline thread_local Tessera::FixedText<80> Stop_Title;
// The Info Window's window number, -1 when none is open.
inline thread_local int Info_Window_Handle = -1;
inline thread_local bool Info_Window_Open = false;

// A listing unit of the registry (math/units.hpp) or a caller's stream; absent: the box alone.
struct Unit {
    int number = -1;
    std::ostream* stream = nullptr;
    Unit() = default;
    Unit(int n) : number(n) {}
    Unit(std::ostream* s) : stream(s) {}
    bool given() const { return number >= 0 || stream != nullptr; }
};

void Information_Message(std::string_view message, Unit unit = {});
void Warning_Message(std::string_view message, Unit unit = {});
// With a unit and fatal true the lines are written, every unit flushed and the program ends with
// status 1; without a unit the box is shown and the call returns whatever fatal says.
void Error_Message_Stop(std::string_view message, Unit unit = {},
                        std::optional<std::string_view> routine = std::nullopt,
                        std::optional<bool> fatal = std::nullopt);
// Yes/No boxes; the answer is gk::dialog_result() afterwards (1 Yes, 2 No).
void Question_Message(std::string_view message, std::optional<std::string_view> title = std::nullopt);
void Stop_Message(std::string_view message, std::optional<std::string_view> title = std::nullopt);
// Appends the trimmed text as one line to the Info Window, opening it first when needed.
void Write_Plain_Text(std::string_view text, int mode = 0);
void Close_Info_Window();

// The Info Window's text, each line ended by CR LF ("" when none is open).
std::string Info_Window_Text();

} // namespace TSML_Message_Windows
