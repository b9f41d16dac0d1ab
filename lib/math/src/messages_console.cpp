// Console build of the message routines: plain lines on standard output (or the caller's unit) and
// reads of one typed line. The fatal error path flushes everything and exits with status 1 so that
// scripts and launchers see the failure.
#include "math/messages.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "math/fixed_text.hpp"

namespace TSML_Messages {

namespace {

std::ostream* console_out = nullptr;
std::istream* console_in = nullptr;
std::string answer; // what the user typed; never used

std::ostream& out() { return console_out != nullptr ? *console_out : std::cout; }
std::istream& in() { return console_in != nullptr ? *console_in : std::cin; }

void line(std::ostream& os, std::string_view text) { os << text << '\n'; }

void wait_for_line() {
    std::istream& is = in();
    if (is.good()) std::getline(is, answer);
}

} // namespace

void Set_Console_Streams(std::ostream* o, std::istream* i) {
    console_out = o;
    console_in = i;
}

void Information_Message(std::string_view text, std::ostream* /*unit*/) {
    const std::string t = Tessera::trim(text);
    if (t.empty())
        line(out(), "  ");
    else if (t[0] == '=' || (t.size() > 1 && t[1] == '='))
        line(out(), t);
    else
        line(out(), " =>" + t);
}

void Write_Plain_Text(std::string_view text, int /*mode*/) { line(out(), Tessera::trim_view(text)); }

void Write_Arrow_Line(std::string_view text, std::ostream* unit) {
    std::ostream& os = unit != nullptr ? *unit : out();
    os << " => " << text << '\n';
}

void Prompt_And_Wait(std::optional<std::string_view> prompt) {
    std::ostream& os = out();
    line(os, " ");
    if (prompt) os << *prompt;
    os << std::flush;
    wait_for_line();
}

void Error_Message_Stop(std::string_view message, std::ostream* unit, std::optional<std::string_view> routine,
                        std::optional<bool> fatal) {
    std::ostream& os = unit != nullptr ? *unit : out();
    if (routine) line(os, " => Error in Subroutine: " + Tessera::trim(*routine));
    line(os, " => Message Error: " + Tessera::trim(message));
    if (!fatal.value_or(false)) {
        os.flush();
        return;
    }
    line(os, " => Fatal error: the program stops here.");
    os.flush();
    std::ostream& screen = out();
    line(screen, "");
    line(screen, " => Press <enter> to finish ");
    screen.flush();
    wait_for_line();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::exit(1);
}

} // namespace TSML_Messages
