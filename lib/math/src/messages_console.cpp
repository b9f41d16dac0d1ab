// Console build of the message routines: plain lines on standard output (or the caller's unit) and
// reads of one typed line. The fatal error path flushes everything and exits with status 1 so that
// scripts and launchers see the failure.
#include "math/messages.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "math/fixed_text.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"

namespace TSML_Messages {

namespace {

// Null selects std::cout and std::cin. The streams are not owned, so a caller that sets its own
// must keep them alive until they are replaced.
std::ostream* console_out = nullptr;
std::istream* console_in = nullptr;
std::string answer; // what the user typed; never used
// Null means the console does the work. Entries are tested one by one before use, so a back end
// may supply only some of the routines.
const Message_Back_End* back_end = nullptr;

std::ostream& out() { return console_out != nullptr ? *console_out : std::cout; }
std::istream& in() { return console_in != nullptr ? *console_in : std::cin; }

void line(std::ostream& os, std::string_view text) { os << text << '\n'; }

// Where the lines of a routine go: a stream, or an integer unit of the registry (6: the console stream).
struct Sink {
    // A non-null stream takes precedence; unit is consulted only without one.
    std::ostream* stream = nullptr;
    int unit = 6;

    static Sink of(std::ostream* unit) { return Sink{unit != nullptr ? unit : &out(), 6}; }
    static Sink of(int unit) { return unit == 6 ? Sink{&out(), 6} : Sink{nullptr, unit}; }

    void put(std::string_view text) const {
        // When the unit cannot be written, the line goes to the console so that the message is not
        // lost.
        if (stream != nullptr) line(*stream, text);
        else if (Tessera::write_record(unit, text) != 0) line(out(), text);
    }
    void flush() const {
        if (stream != nullptr) stream->flush();
        else Tessera::flush_unit(unit);
    }
};

// A stream already at its end or in error is not read, so a run without input carries on instead
// of waiting.
void wait_for_line() {
    std::istream& is = in();
    if (is.good()) Tessera::read_answer_line(is, answer);
}

} // namespace

void Set_Console_Streams(std::ostream* o, std::istream* i) {
    console_out = o;
    console_in = i;
}

void Set_Message_Back_End(const Message_Back_End* b) { back_end = b; }
const Message_Back_End* Message_Back_End_Installed() { return back_end; }

void Information_Message(std::string_view text, std::ostream* unit) {
    // The -1 stands in the integer unit's place, because this overload has only a stream to pass
    // on.
    if (back_end != nullptr && back_end->information != nullptr) return back_end->information(text, unit, -1);
    const std::string t = Tessera::trim(text);
    if (t.empty())
        line(out(), "  ");
    else if (t[0] == '=' || (t.size() > 1 && t[1] == '='))
        line(out(), t);
    else
        line(out(), " =>" + t);
}

void Write_Plain_Text(std::string_view text, int mode) {
    if (back_end != nullptr && back_end->plain_text != nullptr) return back_end->plain_text(text, mode);
    line(out(), Tessera::trim_view(text));
}

namespace {

void arrow_line(std::string_view text, const Sink& sink) { sink.put(std::string(" => ").append(text)); }

// Writes the message and returns, unless fatal is given and true; then it waits for a line and
// ends the process, so control does not come back to the caller.
void error_lines(std::string_view message, const Sink& sink, std::optional<std::string_view> routine,
                 std::optional<bool> fatal) {
    if (routine) sink.put(" => Error in Subroutine: " + Tessera::trim(*routine));
    sink.put(" => Message Error: " + Tessera::trim(message));
    if (!fatal.value_or(false)) {
        sink.flush();
        return;
    }
    sink.put(" => Fatal error: the program stops here.");
    // The message is flushed before the wait, so it is already written out if the user kills the
    // program at the prompt.
    sink.flush();
    // The prompt goes to the console even when the message went to another unit, since the user
    // has to see it there.
    std::ostream& screen = out();
    line(screen, "");
    line(screen, " => Press <enter> to finish ");
    screen.flush();
    wait_for_line();
    std::cout.flush();
    std::cerr.flush();
    // The registry's units are flushed explicitly before std::exit, which does not unwind the
    // stack: local objects of the callers are not destroyed.
    Tessera::flush_all_units();
    std::fflush(nullptr);
    std::exit(1);
}

} // namespace

void Write_Arrow_Line(std::string_view text, std::ostream* unit) { arrow_line(text, Sink::of(unit)); }
void Write_Arrow_Line(std::string_view text, int unit) { arrow_line(text, Sink::of(unit)); }

void Information_Message(std::string_view text, int unit) {
    // The mirror of the stream overload: a null stream together with the integer unit.
    if (back_end != nullptr && back_end->information != nullptr) return back_end->information(text, nullptr, unit);
    Information_Message(text, nullptr);
}

void Write_Console_Line(std::string_view text) { line(out(), text); }

bool Read_Console_Line(std::string& typed) {
    typed.clear();
    std::istream& is = in();
    // the one answer reader: any line end, and a stream without line ends (/dev/zero) is no line
    if (!is.good() || !Tessera::read_answer_line(is, typed)) {
        // A failed read may have left part of a line behind; the caller gets an empty string with
        // false.
        typed.clear();
        return false;
    }
    return true;
}

void Prompt_And_Wait(std::optional<std::string_view> prompt) {
    std::ostream& os = out();
    line(os, " ");
    if (prompt) os << *prompt;
    // The prompt ends without a newline, so it needs an explicit flush to appear before the wait.
    os << std::flush;
    wait_for_line();
}

void Error_Message_Stop(std::string_view message, std::ostream* unit, std::optional<std::string_view> routine,
                        std::optional<bool> fatal) {
    // An installed error_stop takes over completely, fatal errors included: the flushing and the
    // exit in error_lines are then not reached.
    if (back_end != nullptr && back_end->error_stop != nullptr)
        return back_end->error_stop(message, unit, -1, routine, fatal);
    error_lines(message, Sink::of(unit), routine, fatal);
}

void Error_Message_Stop(std::string_view message, int unit, std::optional<std::string_view> routine,
                        std::optional<bool> fatal) {
    if (back_end != nullptr && back_end->error_stop != nullptr)
        return back_end->error_stop(message, nullptr, unit, routine, fatal);
    error_lines(message, Sink::of(unit), routine, fatal);
}

} // namespace TSML_Messages
