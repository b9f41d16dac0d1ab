// The checked numbers of a resolution file's lines.
#include "reflections/resolution_lines.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "math/number_fields.hpp"
#include "reflections/reflection_lines.hpp"

namespace TSML_Resolution {

namespace {

// Turns the text of one line into checked numbers and reports failures as text. Irf_Words cuts the
// words from a starting column, and Irf_Numbers and Irf_Count read them. Irf_Value_Word handles
// single table words with repeats, Irf_Table_Value_Error judges a value, and Irf_Line_Error puts
// file and line before a reason. An empty string means success.
constexpr float Absurd_Value = 1.0e15f;

const char* ordinal(std::size_t n) {
    static const char* names[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};
    return n >= 1 && n <= 8 ? names[n - 1] : "further";
}

std::string not_a_number(std::string_view w) { return TSML_Text_Tools::Number_Field_Error({}, 0, w); }

} // namespace

std::vector<std::string_view> Irf_Words(std::string_view line, int col) {
    // Columns count from 1, so col 5 drops four characters; a line shorter than that gives no
    // words instead of making substr throw.
    const std::string_view t =
        col > 1 ? (line.size() >= std::size_t(col - 1) ? line.substr(std::size_t(col - 1)) : std::string_view()) : line;
    return TSML_Hkl_Tools::Line_Words(t, " \t\r,;");
}

std::string Irf_Numbers(std::string_view line, int col, std::span<float> out) {
    const std::vector<std::string_view> w = Irf_Words(line, col);
    // Values gather here first, so out stays untouched when a later word fails.
    std::vector<float> v(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i >= w.size()) return std::to_string(w.size()) + " of the " + std::to_string(out.size()) + " numbers";
        if (!TSML_Text_Tools::Read_Number_Field(w[i], v[i])) return not_a_number(w[i]);
    }
    if (w.size() > out.size()) {
        float x = 0.0f;
        // Only the first surplus word is tested. With three numbers wanted, "1 2 3 4" is refused
        // as having a fourth, while "1 2 3 text" passes.
        if (TSML_Text_Tools::Read_Number_Field(w[out.size()], x))
            return std::string("a ") + ordinal(out.size() + 1) + " number (" + std::string(w[out.size()]) + ") where " +
                   std::to_string(out.size()) + " are read";
    }
    std::copy(v.begin(), v.end(), out.begin());
    return {};
}

std::string Irf_Count(std::string_view line, int col, int& n) {
    const std::vector<std::string_view> w = Irf_Words(line, col);
    if (w.empty()) return "no count";
    int v = 0;
    if (!TSML_Text_Tools::Read_Integer_Field(w[0], v)) return "\"" + std::string(w[0].substr(0, 40)) + "\" is not a count";
    if (w.size() > 1) {
        float x = 0.0f;
        if (TSML_Text_Tools::Read_Number_Field(w[1], x)) return "a second number (" + std::string(w[1]) + ") after the count";
    }
    // Reached only after both checks, so n keeps its old value on any error.
    n = v;
    return {};
}

std::string Irf_Value_Word(std::string_view word, std::size_t room, std::vector<float>& out) {
    std::size_t rep = 1;
    std::string_view value = word;
    if (const auto star = word.find('*'); star != std::string_view::npos) {
        int r = 0;
        if (!TSML_Text_Tools::Read_Integer_Field(word.substr(0, star), r) || r < 1)
            return "\"" + std::string(word.substr(0, 40)) + "\" is no repeat of a value";
        rep = std::size_t(r);
        value = word.substr(star + 1);
    }
    float x = 0.0f;
    if (!TSML_Text_Tools::Read_Number_Field(value, x)) return not_a_number(value);
    // "3*0.5" appends 0.5 three times, but with room for two it appends two and still succeeds.
    for (std::size_t j = 0; j < rep && j < room; ++j) out.push_back(x);
    return {};
}

std::string Irf_Table_Value_Error(float v, bool positive) {
    char text[48];
    std::snprintf(text, sizeof text, "%.7g", double(v));
    // This test comes first because a NaN compares false with the limit below and would pass it.
    if (!std::isfinite(v)) return std::string("the value ") + text + " is not a finite number";
    if (std::fabs(v) >= Absurd_Value) return std::string("the value ") + text + " is of 1E15 or more";
    if (positive && !(v > 0.0f)) return std::string("the value ") + text + " of the table's first column is not above 0";
    return {};
}

std::string Irf_Line_Error(std::string_view file, int line, std::string_view why) {
    return std::string(file) + ", line " + std::to_string(line) + ": " + std::string(why);
}

} // namespace TSML_Resolution
