// Lines of the listing written through a FORMAT text: the records joined, and a text of several
// records written one record per line on the listing unit (7).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/units.hpp"

namespace refine::listing_text {

inline std::string fmt(std::string_view f, std::initializer_list<Tessera::Format_Value> v) {
    auto r = Tessera::write_format(f, v);
    std::string s;
    for (std::size_t i = 0; i < r.records.size(); ++i) s += (i ? "\n" : "") + r.records[i];
    return s;
}

inline void put(int unit, const std::string& text) {
    std::size_t a = 0;
    for (;;) {
        const std::size_t e = text.find('\n', a);
        Tessera::write_record(unit, text.substr(a, e == std::string::npos ? std::string::npos : e - a));
        if (e == std::string::npos) break;
        a = e + 1;
    }
}

} // namespace refine::listing_text
