// The windowed message routines on the layer's boxes and a text window, and their installation as
// the back end of the message routines library code calls.
#include "gk/message_windows.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"
#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/units.hpp"

namespace TSML_Message_Windows {

namespace {

// Shows messages in boxes, copies them to an output unit when one is given, and gathers plain text
// in a single info window. A unit is either a stream or a unit number; put and flush prefer the
// stream, and a record the numbered unit does not take goes to standard error instead. The info
// window is shared state, a handle and an open flag, which Write_Plain_Text sets and
// Close_Info_Window clears. install_message_windows hands these routines over as a table of
// functions, and remove_message_windows takes it back.
void put(const Unit& u, std::string_view line) {
    if (u.stream != nullptr) *u.stream << line << '\n';
    else if (u.number >= 0 && Tessera::write_record(u.number, line) != 0) std::cerr << line << '\n';
}

void flush(const Unit& u) {
    if (u.stream != nullptr) u.stream->flush();
    else if (u.number >= 0) Tessera::flush_unit(u.number);
}

void box(gk::Box_Buttons b, gk::Box_Icon i, std::string_view message, std::string_view title) {
    gk::message_box(b, i, 1, Tessera::trim_view(message), title);
}

} // namespace

void Information_Message(std::string_view message, Unit unit) {
    box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, message, "Information Message");
    if (!unit.given()) return;
    put(unit, " ");
    put(unit, "  " + Tessera::trim(message));
    put(unit, " ");
    flush(unit);
}

void Warning_Message(std::string_view message, Unit unit) {
    box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, message, "Warning Message");
    if (!unit.given()) return;
    put(unit, " ****");
    put(unit, " **** WARNING: " + Tessera::trim(message));
    put(unit, " ****");
    flush(unit);
}

// Ends the program only when a unit is given and fatal is true; a missing fatal counts as false.
// The routine line is written only when a routine is named.
void Error_Message_Stop(std::string_view message, Unit unit, std::optional<std::string_view> routine,
                        std::optional<bool> fatal) {
    box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, message, "Error Message");
    if (!unit.given()) return; // the box alone, whatever fatal says: callers go on
    put(unit, " ****");
    put(unit, " **** ERROR: " + Tessera::trim(message));
    put(unit, " ****");
    put(unit, " ");
    if (routine) put(unit, " **** Subroutine: " + Tessera::trim(*routine));
    if (!fatal.value_or(false)) {
        flush(unit);
        return;
    }
    put(unit, "");
    put(unit, " **** The Program Will Stop Here.");
    // A fatal stop is a failure for scripts and launchers: status 1, after every unit is on disk.
    flush(unit);
    // The program's own units are flushed first and the C streams after them, so that text a unit
    // passes on to a C stream is written out as well.
    Tessera::flush_all_units();
    std::fflush(nullptr);
    std::exit(1);
}

void Question_Message(std::string_view message, std::optional<std::string_view> title) {
    // The title is shared state. Clearing it first keeps a call without a title from showing the
    // one before.
    Question_Title.clear();
    if (title) Question_Title = *title;
    box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, message, Question_Title.trimmed());
}

void Stop_Message(std::string_view message, std::optional<std::string_view> title) {
    Stop_Title.clear();
    if (title) Stop_Title = *title;
    box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Stop, message, Stop_Title.trimmed());
}

void Write_Plain_Text(std::string_view text, int mode) {
    (void)mode; // every mode gets the read-only window: a lost line is the worse outcome
    // The flag can still be set after the window has been closed elsewhere, so the handle is
    // checked too and a new window opened if needed.
    if (!Info_Window_Open || !gk::window_exists(Info_Window_Handle)) {
        gk::Window_Options o;
        o.title = "Info Window";
        // Half the screen height, rounded: 1080 gives 540.
        o.height = static_cast<int>(std::lround(0.5 * gk::screen_height()));
        Info_Window_Handle = gk::text_window_open(o);
        // A negative handle means that opening failed; the flag then stays false and the next call
        // tries again.
        Info_Window_Open = Info_Window_Handle >= 0;
    }
    gk::select_window(Info_Window_Handle);
    gk::text_window_append(Info_Window_Handle, Tessera::trim_view(text));
    // Selecting the info window moved the current window, so window 0, if it exists, is selected
    // again for the caller's further work.
    if (gk::window_exists(0)) gk::select_window(0);
}

void Close_Info_Window() {
    if (Info_Window_Open && gk::window_exists(Info_Window_Handle)) gk::window_close(Info_Window_Handle);
    // Both values are reset even if the window is already gone, so the next text opens a new one.
    Info_Window_Handle = -1;
    Info_Window_Open = false;
}

std::string Info_Window_Text() {
    if (!Info_Window_Open || !gk::window_exists(Info_Window_Handle)) return {};
    return gk::text_window_text(Info_Window_Handle);
}

} // namespace TSML_Message_Windows

namespace gk {

namespace {

// The stream wins when both are given. With neither, the default unit is returned.
TSML_Message_Windows::Unit unit_of(std::ostream* stream, int unit) {
    if (stream != nullptr) return TSML_Message_Windows::Unit(stream);
    if (unit >= 0) return TSML_Message_Windows::Unit(unit);
    return {};
}

// The entries go by position: information, plain text, error. The table has static storage, so the
// pointer handed out on installation stays valid while the program runs.
const TSML_Messages::Message_Back_End windowed{
    [](std::string_view text, std::ostream* stream, int unit) {
        TSML_Message_Windows::Information_Message(text, unit_of(stream, unit));
    },
    [](std::string_view text, int mode) { TSML_Message_Windows::Write_Plain_Text(text, mode); },
    [](std::string_view message, std::ostream* stream, int unit, std::optional<std::string_view> routine,
       std::optional<bool> fatal) {
        TSML_Message_Windows::Error_Message_Stop(message, unit_of(stream, unit), routine, fatal);
    },
};

} // namespace

void install_message_windows() { TSML_Messages::Set_Message_Back_End(&windowed); }

void remove_message_windows() {
    // The back end is removed only if it is still this one; another installed since then is left
    // in place. The info window is closed either way.
    if (TSML_Messages::Message_Back_End_Installed() == &windowed) TSML_Messages::Set_Message_Back_End(nullptr);
    TSML_Message_Windows::Close_Info_Window();
}

} // namespace gk
