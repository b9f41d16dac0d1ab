// The error state every library module keeps: a flag and a 150-character message.
// Library operations never stop the program; they set the state and return, and the caller tests it.
#pragma once

#include <string>
#include <string_view>

#include "math/fixed_text.hpp"

namespace Tessera {

struct Error_State {
    bool Err_Flag = false;
    FixedText<150> Err_Text;

    // Record a failure; the message is blank-padded or cut at 150 characters.
    void set(std::string_view message) {
        Err_Flag = true;
        Err_Text = message;
    }
    void reset() {
        Err_Flag = false;
        Err_Text.clear();
    }
    std::string message() const { return Err_Text.trimmed(); }
};

} // namespace Tessera
