// The console back end of the engine's messages: lines on standard output or on the run's log file,
// answers typed on the keyboard, no boxes, no live plot and no stop-request file.
#pragma once

#include <string_view>

#include "refine/host/host_services.hpp"
#include "refine/state/messages.hpp"

namespace refine {

struct Console_Messages {
    // 6: standard output (the console stream of TSML_Messages); any other number: a unit of the unit
    // registry, the log file the console program opened. Switched by the program between runs.
    int Message_Unit = 6;

    // Back ends bound to this record (which must outlive them).
    Message_Interface iface();
    Host_Services host() const;
};

// One line on the unit as it stands: 6 is the console stream; a unit not open for writing gets the
// line on the console stream, so that no message is lost.
void Console_Line(int unit, std::string_view line);

} // namespace refine
