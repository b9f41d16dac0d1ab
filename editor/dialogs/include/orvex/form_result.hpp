// What an OK of a form gives back: the messages to show (one box each) and whether the dialog stays
// open. Every form stores nothing when it stays open.
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct Apply_Result {
    std::vector<std::string> messages;
    bool stay_open = false;
    static Apply_Result refuse(std::string message) { return {{std::move(message)}, true}; }
};

// The fixed message of a page whose cells cannot all be read.
inline constexpr const char* Undefined_Fields_Message = "Some fields are undefined";

} // namespace orvex
