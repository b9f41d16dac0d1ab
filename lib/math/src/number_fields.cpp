// The checked number field: one word, read by the v(s) scan of the text tools, refused unless the scan
// took all of it and the result is finite.
#include "math/number_fields.hpp"

#include <array>
#include <cmath>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Text_Tools {

namespace {

// A word the scan could read partly only: a blank, or a comment mark that the v(s) scan cuts at.
bool whole_word(std::string_view w) {
    if (w.empty()) return false;
    for (char c : w)
        if (static_cast<unsigned char>(c) <= 32 || c == '!' || c == '#' || c == 127) return false;
    return true;
}

// A number of the field's syntax whose value no float holds (1e39, 1e-50 is no such case: it reads as 0).
bool beyond_single_precision(std::string_view w) {
    std::array<float, 1> vv{};
    std::array<int, 1> iv{};
    if (!whole_word(w) || w.find('(') != std::string_view::npos) return false;
    int n = 0;
    GETNUM(w, vv, iv, n);
    const bool read = n == 1 && !Err_Text_Tools.Err_Flag;
    if (Err_Text_Tools.Err_Flag) Err_Text_Tools.reset();
    return read && !std::isfinite(vv[0]);
}

} // namespace

bool Read_Value_Sigma_Field(std::string_view word, float& value, float& sigma) {
    if (!whole_word(word)) return false;
    float v = 0.0f, s = 0.0f;
    if (!Plain_Value_Sigma(word, v, s)) {
        std::array<float, 1> vv{}, ss{};
        int ic = 0;
        Scan_Numbers_Sigma(word, vv, ss, ic);
        const bool ok = ic == 1 && !Err_Text_Tools.Err_Flag;
        if (Err_Text_Tools.Err_Flag) Err_Text_Tools.reset();
        if (!ok) return false;
        v = vv[0];
        s = ss[0];
    }
    if (!std::isfinite(v) || !std::isfinite(s)) return false;
    value = v;
    sigma = s;
    return true;
}

bool Read_Number_Field(std::string_view word, float& value) {
    if (word.find('(') != std::string_view::npos) return false;
    float s = 0.0f;
    return Read_Value_Sigma_Field(word, value, s);
}

std::string Number_Field_Error(std::string_view file, int line, std::string_view text, std::string_view what) {
    std::string m(file);
    if (line > 0) m += (m.empty() ? "line " : ", line ") + std::to_string(line);
    if (!m.empty()) m += ": ";
    m += '"';
    constexpr std::size_t shown = 40; // a field of a binary file stays one readable line
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) m += "\\0";
        else if (c == '\t') m += "\\t";
        else if (c < 32 || c >= 127) m += '?';
        else m += static_cast<char>(c);
    }
    if (text.size() > shown) m += "...";
    m += beyond_single_precision(text) ? "\" is beyond single precision" : "\" is not a number";
    if (!what.empty()) m += std::string(" (") + std::string(what) + ")";
    return m;
}

} // namespace TSML_Text_Tools
