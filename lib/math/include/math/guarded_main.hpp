// The last guard of a console program's main: an exception that nothing below caught (memory ran out,
// a stream or a container refused) ends the run with the program's stop message on the terminal and
// status 1, never with an abort.
// A stop by SIGINT or SIGTERM removes the program's temporaries, leaves its result files as they were,
// says "interrupted" and exits 130 or 143 (stop_on_interrupt).
// Error state: none; the message goes to the stream the caller gives.
#pragma once

#include <exception>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "math/output_file.hpp"

namespace Tessera {

// The text of a stop caused by an exception: "not enough memory" for std::bad_alloc, its what() else.
inline std::string exception_stop_text(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "Not enough memory to go on";
    const std::string what = e.what();
    return what.empty() ? std::string("An unexpected error stopped the run") : what;
}

// body() is the program; its status is returned. An exception leaving it is written as
// prefix + reason on terminal and gives 1.
template <class Body>
int guarded_main(std::ostream& terminal, std::string_view prefix, Body&& body) noexcept {
    // Short of memory even the reason may not be built: the fixed texts need no allocation.
    std::string reason;
    const char* fixed = "Not enough memory to go on";
    stop_on_interrupt();
    try {
        return body();
    } catch (const std::exception& e) {
        try {
            reason = exception_stop_text(e);
        } catch (...) {
        }
    } catch (...) {
        fixed = "An unexpected error stopped the run";
    }
    try {
        terminal << prefix;
        if (reason.empty()) terminal << fixed;
        else terminal << reason;
        terminal << '\n' << std::flush;
    } catch (...) {
    }
    return 1;
}

} // namespace Tessera
