// A number of a structure-file card in the form Fw.d, always led by a blank and never asterisks: a
// value too wide for its field (a coordinate of 900.1, a radius of 10) would otherwise run into the
// next field or vanish, and the file would not read back.
#pragma once

#include <string>

#include "math/fortran_format.hpp"

namespace viewer {

// after_blank: the field before ends in a blank already.
inline std::string Number_Field(float x, int w, int d, bool after_blank = false) {
    std::string s = Tessera::fmt_F(x, w, d);
    // as wide as the value needs: a float has at most 39 digits before the point
    for(int extra = 12; s.find('*') != std::string::npos && extra <= 48; extra += 12) s = Tessera::fmt_F(x, w + extra, d);
    if(!after_blank && (s.empty() || s[0] != ' ')) s.insert(0, 1, ' ');
    return s;
}

} // namespace viewer
