// The message routines that library and program code call to inform the user and to stop on a fatal
// error. The console routines (messages_console.cpp, standard output and the keyboard) are always linked;
// a windowed program's GUI layer installs its own back end at run time (Set_Message_Back_End), so that
// one binary never depends on which of two archives the linker saw first.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace TSML_Messages {

// Standard output (unit 6) and standard input of the console routines; nullptr restores std::cout and
// std::cin. Programs that log elsewhere, and tests, redirect them here.
void Set_Console_Streams(std::ostream* out, std::istream* in);

// An information line: "  " for a blank text, the trimmed text when its first or second character is
// "=", otherwise " =>" and the trimmed text. The unit is the windowed build's listing copy; the console
// build always writes to standard output.
void Information_Message(std::string_view text, std::ostream* unit = nullptr);
// The trimmed text as one line (the windowed build appends it to its Info Window; mode selects the editor).
void Write_Plain_Text(std::string_view text, int mode = 0);
// The error lines on the unit (standard output when absent): " => Error in Subroutine: " + routine when
// given, " => Message Error: " + message. With fatal true: " => Fatal error: the program stops here.",
// then on standard output an empty line and " => Press <enter> to finish ", one line is read (end of input
// does not wait) and the program ends with exit status 1. This is the only routine that ends a program.
void Error_Message_Stop(std::string_view message, std::ostream* unit = nullptr,
                        std::optional<std::string_view> routine = std::nullopt,
                        std::optional<bool> fatal = std::nullopt);

// Console programs only.
// " => " followed by the whole text, trailing blanks included, on the unit (standard output when absent).
void Write_Arrow_Line(std::string_view text, std::ostream* unit = nullptr);

// The same routines on integer units of the unit registry (math/units.hpp). Unit 6 is the console stream
// above; a unit that is not connected for writing gets its lines on the console stream instead, so that
// no message is lost. Information_Message writes standard output whatever the unit, as above.
void Information_Message(std::string_view text, int unit);
void Error_Message_Stop(std::string_view message, int unit, std::optional<std::string_view> routine = std::nullopt,
                        std::optional<bool> fatal = std::nullopt);
void Write_Arrow_Line(std::string_view text, int unit);
// One line on standard output exactly as given (back ends that lay out their own lines).
void Write_Console_Line(std::string_view text);
// One typed line from standard input without its line end (a carriage return before it dropped);
// false at the end of input, the line then empty.
bool Read_Console_Line(std::string& line);
// A line holding one blank, the prompt (when given) without a line end, then one typed line is read and
// discarded; at the end of input it returns at once.
void Prompt_And_Wait(std::optional<std::string_view> prompt = std::nullopt);

// Where a program's boxes go: its own error and information routines (captured in tests); without them
// the routines above show them.
struct Message_Sink {
    std::function<void(const std::string&)> error;
    std::function<void(const std::string&)> info;
    void Error(const std::string& text) const {
        if (error) error(text);
        else Error_Message_Stop(text);
    }
    void Info(const std::string& text) const {
        if (info) info(text);
        else Information_Message(text);
    }
};

// The back end that takes over Information_Message, Write_Plain_Text and Error_Message_Stop (both the
// stream and the integer-unit forms). stream is the caller's stream or nullptr; unit is the registry unit,
// -1 when the stream form was called. nullptr restores the console routines.
struct Message_Back_End {
    void (*information)(std::string_view text, std::ostream* stream, int unit) = nullptr;
    void (*plain_text)(std::string_view text, int mode) = nullptr;
    void (*error_stop)(std::string_view message, std::ostream* stream, int unit,
                       std::optional<std::string_view> routine, std::optional<bool> fatal) = nullptr;
};
void Set_Message_Back_End(const Message_Back_End* back_end);
const Message_Back_End* Message_Back_End_Installed();

} // namespace TSML_Messages

// The console message module, by its own name.
namespace TSML_Message_Console = TSML_Messages;
