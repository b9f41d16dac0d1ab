// How a text result reaches the caller's variable: an empty one takes the whole result, one of a set
// length keeps its length (the result cut or padded with blanks), as a fixed-length text would.
#pragma once

#include <string>
#include <string_view>

#include "math/fixed_text.hpp"

namespace TSML_Symmetry {

inline void put_caller_text(std::string& text, std::string_view value) {
    if (text.empty())
        text = value;
    else
        Tessera::assign_fixed(text, value);
}

} // namespace TSML_Symmetry
