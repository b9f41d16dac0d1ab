// Number-carrying message lines and the digit-width edit formats.
#include "refine/run/message_lines.hpp"

#include <cmath>
#include <cstdio>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace refine {

std::string General_Real_Text(float value) { return Tessera::fmt_G(static_cast<double>(value), 14, 6); }

std::string Message_Ints_Line(std::string_view text, int ival, float rval, int mode, Ints_Layout layout) {
    const std::string_view t = Tessera::trim_view(text);
    // The second position matters because leading blanks are kept: " => Cycle" already brings its
    // arrow and gets three blanks, so the text starts in the same column either way.
    const bool own_arrow = (!t.empty() && t[0] == '=') || (t.size() > 1 && t[1] == '=');
    std::string s = own_arrow ? "   " : " =>";
    const bool console = layout == Ints_Layout::Console;
    if (console) s += ' ';
    s += t;
    auto real = [&](float x) {
        return console ? Tessera::fmt_F(static_cast<double>(x), 16, 4) : General_Real_Text(x);
    };
    switch (mode) {
    case 1: s += Tessera::fmt_I(ival, 8); break;
    case 2: s += real(rval); break;
    // With 5 and 2.5 the console adds "       5 and           2.5000"; the window adds "
    // 5and    2.50000" once the general form's four trailing blanks are trimmed.
    case 3: s += Tessera::fmt_I(ival, 8) + (console ? " and " : "and ") + real(rval); break;
    // Any other mode leaves the prefix and text alone, with no number.
    default: break;
    }
    // The window's line goes out trimmed; the console's keeps its prefix and blank whole.
    return console ? s : Tessera::trim(s);
}

void Write_Message_Ints(const Message_Interface& m, std::string_view text, int ival, float rval, int mode,
                        Ints_Layout layout) {
    // A back end without a line function drops the message silently.
    if (m.line) m.line(Message_Ints_Line(text, ival, rval, mode, layout));
}

std::string Int_Width_Format(int n, int* width) {
    int w = 9;
    // For example, 345 has three digits and gives "(a,i3)", while 0 and -5 keep the width 9 and
    // give "(a,i9)".
    if (n >= 1 && n <= 99999999) w = static_cast<int>(std::to_string(n).size());
    if (width) *width = w;
    return "(a,i" + std::to_string(w) + ")";
}

std::string Int_Width_Format_Short(int n) { return Int_Width_Format(n); }

} // namespace refine
