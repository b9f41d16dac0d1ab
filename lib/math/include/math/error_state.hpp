// The error state every library module keeps: a flag and a message of 150 characters, or of the
// length a module's messages need (Basic_Error_State<N>).
// Library operations never stop the program; they set the state and return, and the caller tests it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "math/fixed_text.hpp"

namespace Tessera {

template <std::size_t Text_Length> struct Basic_Error_State {
    bool Err_Flag = false;
    FixedText<Text_Length> Err_Text;

    // Record a failure; the message is blank-padded or cut at the text length.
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

using Error_State = Basic_Error_State<150>;

} // namespace Tessera
