// A listing line built in a blank buffer: items placed at absolute columns (Fortran Tn) overwrite
// only the columns they cover; appended items follow the last one placed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace TSML_Atoms_Detail {

struct Fixed_Line {
    std::string text;
    std::size_t pos = 0;

    // Column is 1-based.
    Fixed_Line& at(int column, std::string_view item) {
        pos = static_cast<std::size_t>(column - 1);
        return add(item);
    }
    Fixed_Line& add(std::string_view item) {
        if (text.size() < pos + item.size()) text.resize(pos + item.size(), ' ');
        std::copy(item.begin(), item.end(), text.begin() + static_cast<std::ptrdiff_t>(pos));
        pos += item.size();
        return *this;
    }
    const std::string& str() const { return text; }
};

} // namespace TSML_Atoms_Detail
