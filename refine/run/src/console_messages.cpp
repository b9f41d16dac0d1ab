// Console forms of the engine's message routines: every line goes to Message_Unit, answers come from
// standard input (end of input answers blank, so batch runs never wait).
#include "refine/run/console_messages.hpp"

#include <string>

#include "math/messages.hpp"
#include "math/units.hpp"

namespace refine {

namespace {
// Number lines in F16.4 and with the console's blank after the prefix, whoever writes them.
constexpr Ints_Layout Console_Layout = Ints_Layout::Console;
} // namespace

void Console_Line(int unit, std::string_view line) {
    if (unit != 6 && Tessera::write_record(unit, line) == 0) return;
    TSML_Messages::Write_Console_Line(line);
}

Message_Interface Console_Messages::iface() {
    Message_Interface m;
    // The routed text of a blank message is empty; on the console and in a log it is a line of two blanks.
    m.line = [this](std::string_view s) { Console_Line(Message_Unit, s.empty() ? std::string_view("  ") : s); };
    m.read_answer = [] {
        std::string typed;
        TSML_Messages::Read_Console_Line(typed);
        return typed;
    };
    m.to_file = true;
    m.ints_layout = Console_Layout;
    return m;
}

Host_Services Console_Messages::host() const {
    Host_Services h;
    h.ints_layout = Console_Layout;
    h.reads_stop_requests = false;
    return h;
}

} // namespace refine
