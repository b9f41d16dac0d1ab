// Small pieces the reader tests share: a reader run on a text, fixed-column fields written as the
// formats' edit descriptors lay them out, and the module's error text.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace Reader_Fixture {

using TSML_Diffraction_Patterns::Diffraction_Pattern;

template <class Reader>
Diffraction_Pattern read_text(Reader reader, const std::string& text) {
    std::istringstream in(text);
    Diffraction_Pattern p;
    reader(in, p);
    return p;
}

inline std::string error_text() { return TSML_Diffraction_Patterns::Err_Pattern.message(); }
inline bool failed() { return TSML_Diffraction_Patterns::Err_Pattern.Err_Flag; }

// printf into a string.
template <class... A>
std::string fmt(const char* f, A... a) {
    char buf[512];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

// n values of width w with d decimals, per_line to a line, each line ended.
inline std::string block(const std::vector<double>& v, int w, int d, int per_line) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s += fmt("%*.*f", w, d, v[i]);
        if ((i + 1) % static_cast<std::size_t>(per_line) == 0 || i + 1 == v.size()) s += "\n";
    }
    return s;
}

} // namespace Reader_Fixture
