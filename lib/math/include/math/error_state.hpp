// The error state every library module keeps: a flag and a message of 150 characters, or of the
// length a module's messages need (Basic_Error_State<N>).
// Library operations never stop the program; they set the state and return, and the caller tests it.
// Error state: the record itself; reset() is the only clearing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "math/fixed_text.hpp"

namespace Tessera {

template <std::size_t N>
struct Basic_Error_State {
    static constexpr std::size_t Text_Length = N;

    bool Err_Flag = false;
    FixedText<N> Err_Text;

    // Record a failure; the message is blank-padded or cut at N characters.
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
