// The shared reading of a reflection line.
#include "reflections/reflection_lines.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"

namespace TSML_Hkl_Tools {

namespace {

// A square of a sum of these overflows single precision: no intensity, sigma or ratio is so large.
constexpr float Absurd_Value = 1.0e15f;
// Beyond it an index is no index of any list (and would not fit the packed reflection codes).
constexpr float Largest_Index = 99999.0f;

} // namespace

// Returns an empty text when the values are accepted. Here sigma is a position in values, not a
// column of the line, and a negative one means there is no sigma.
std::string Reflection_Values_Refusal(std::span<const float> values, int sigma) {
    // Must come before the size test: a NaN compares false with any limit and would pass it.
    for (float v : values)
        if (!std::isfinite(v)) return "Value that is not a finite number";
    for (float v : values)
        if (std::fabs(v) >= Absurd_Value) return "Value of 1E15 or more";
    if (sigma >= 0 && std::size_t(sigma) < values.size() && values[std::size_t(sigma)] < 0.0f) return "Negative sigma";
    // A sigma beyond 15 digits of its intensity (the value before it) weights the reflection past single
    // precision: its (F/sigma)^2 alone would overflow the sums or swamp every other reflection.
    if (sigma >= 1 && std::size_t(sigma) < values.size()) {
        const float sig = values[std::size_t(sigma)], intensity = values[std::size_t(sigma - 1)];
        // The floor of 1 keeps the limit from vanishing with a weak intensity. An intensity of 1E6
        // needs a sigma of at least 1E-9, while one of 0.01 needs 1E-15. A sigma of exactly 0 is
        // let through.
        if (sig > 0.0f && std::max(std::fabs(intensity), 1.0f) * 1.0e-15f > sig)
            return "Sigma below 1E-15 of its intensity (a weight 1/sigma^2 beyond single precision)";
    }
    return {};
}

// The words are views into line, so the caller's text must outlive them. A run of separators
// counts as one and yields no empty word; "1 0 2 ! note" gives three words.
std::vector<std::string_view> Line_Words(std::string_view line, std::string_view separators) {
    const std::string_view text = line.substr(0, line.find('!'));
    std::vector<std::string_view> words;
    for (std::size_t p = 0;;) {
        const std::size_t b = text.find_first_not_of(separators, p);
        if (b == std::string_view::npos) break;
        const std::size_t e = std::min(text.find_first_of(separators, b), text.size());
        words.push_back(text.substr(b, e - b));
        p = e;
    }
    return words;
}

std::vector<std::string_view> Reflection_Line_Words(std::string_view line) { return Line_Words(line, " \t\r"); }

// Comment lines count as blank too. A '#' matters only as the first character here, whereas
// Line_Words cuts at '!' alone.
bool Reflection_Line_Blank(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t\r");
    return b == std::string_view::npos || line[b] == '!' || line[b] == '#';
}

// Each letter of columns describes one number: with "hhhvs" the line "1 0 2 35.5 1.2" gives hkl
// (1,0,2) and values {35.5, 1.2}. An empty return means success, and out is left untouched on a
// refusal.
std::string Read_Reflection_Line(std::string_view line, std::string_view columns, std::string_view names,
                                 Reflection_Line& out) {
    const std::vector<std::string_view> words = Reflection_Line_Words(line);
    // A closing '*' allows further words unread, and a closing '+' allows them if they are
    // numbers. It has to come off before the counts are compared, since it stands for no column.
    const char tail = !columns.empty() && (columns.back() == '*' || columns.back() == '+') ? columns.back() : 0;
    if (tail) columns.remove_suffix(1);
    const std::string layout = names.empty() ? std::string() : " " + std::string(names);
    const std::string of = names.empty() ? std::string() : " of" + layout;
    if (words.size() < columns.size())
        return "the line holds " + std::to_string(words.size()) + " of the " + std::to_string(columns.size()) + " numbers" +
               layout;
    if (words.size() > columns.size() && !tail)
        return "the line holds " + std::to_string(words.size()) + " numbers where " + std::to_string(columns.size()) +
               " are read" + (names.empty() ? std::string() : " (" + std::string(names) + ")");
    Reflection_Line r;
    int sigma = -1;
    std::size_t n_index = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string field = "field " + std::to_string(i + 1) + of;
        float v = 0.0f;
        if (!TSML_Text_Tools::Read_Number_Field(words[i], v))
            return TSML_Text_Tools::Number_Field_Error({}, 0, words[i], field);
        switch (columns[i]) {
        case 'h':
        case 'n':
        case 'i':
            // Runs before the conversion to int, so the value is whole and in range by then. The
            // count of 'h' columns is limited here because hkl has room for three.
            if (v != std::trunc(v) || std::fabs(v) > Largest_Index || (columns[i] == 'h' && n_index >= 3))
                return "\"" + std::string(words[i].substr(0, 40)) + "\" is not a whole number (" + field + ")";
            if (columns[i] == 'h') r.hkl[n_index++] = int(v);
            if (columns[i] == 'i') r.values.push_back(v);
            break;
        case 's':
            // Taken before the push, so it is the sigma's place among the kept values: 1 for
            // "hhhvs", although its column is the fifth.
            sigma = int(r.values.size());
            r.values.push_back(v);
            break;
        case 'v': r.values.push_back(v); break;
        default: break; // a column not kept, read all the same
        }
    }
    if (tail == '+')
        for (std::size_t i = columns.size(); i < words.size(); ++i)
            if (float x = 0.0f; !TSML_Text_Tools::Read_Number_Field(words[i], x))
                return TSML_Text_Tools::Number_Field_Error({}, 0, words[i], "after the reflection's numbers");
    if (std::string why = Reflection_Values_Refusal(r.values, sigma); !why.empty()) return why;
    out = std::move(r);
    return {};
}

// A line that ends before the field's column holds blanks in that field and all after it: a line cut
// short, not a reflection with a sigma of 0.
std::size_t Fixed_Field_Column(const Tessera::Read_Format_Plan& plan, std::size_t n) {
    using Item = Tessera::fortran_edit::Format_Item;
    // Counted from 0 and moved by each item of the format. With (3I4,2F8.2) the fifth field starts
    // at 3 x 4 + 8 = 20.
    long col = 0;
    std::size_t seen = 0, found = std::string::npos;
    Tessera::fortran_edit::Format_Events ev;
    ev.data = [&](const Item& it, std::size_t) {
        if (++seen == n) {
            // A TL edit can move the position left of the line's start, hence the floor at 0.
            found = static_cast<std::size_t>(std::max(col, 0L));
            return false;
        }
        col += std::max(it.w, 0);
        return true;
    };
    ev.control = [&](const Item& it) {
        switch (it.kind) {
        case Item::Kind::X:
        case Item::Kind::TR: col += it.n; break;
        case Item::Kind::TL: col -= it.n; break;
        // T counts columns from 1, so T10 sets the position to 9.
        case Item::Kind::T: col = it.n - 1; break;
        case Item::Kind::Literal: col += static_cast<long>(it.text.size()); break;
        // A slash moves to the next record, so a field beyond it has no column in this line and
        // npos is returned.
        case Item::Kind::Slash: return false;
        default: break;
        }
        return true;
    };
    if (plan.parsed().ok) (void)Tessera::fortran_edit::run_format(plan.parsed(), n, ev);
    return found;
}


std::string Fixed_Reflection_Line_Refusal(std::string_view line, const Tessera::Read_Format_Plan& plan,
                                          std::size_t n_fields, std::size_t sigma_field, bool whole_line) {
    // A tab is one character to the column count but looks like several, so the fields after it
    // would be cut at the wrong places.
    if (line.find('\t') != std::string_view::npos) return "a tab in a line of fixed columns";
    if (std::string why = TSML_Text_Tools::Fixed_Columns_Error(line, plan, n_fields, whole_line); !why.empty()) return why;
    // Here sigma_field counts from 1 and 0 means none. If the sigma starts at position 20, a line
    // of 20 characters holds none of it and is refused, while one of 21 passes this test. An npos
    // column skips it.
    if (sigma_field > 0)
        if (const std::size_t c = Fixed_Field_Column(plan, sigma_field); c != std::string::npos && line.size() <= c)
            return "the line ends before its sigma field (cut short)";
    return {};
}

std::string Reflection_Line_Message(std::string_view why, std::string_view file, int line, std::string_view text) {
    return " => " + std::string(why) + " in " + std::string(file) + ", line " + std::to_string(line) + ": " +
           std::string(text);
}

} // namespace TSML_Hkl_Tools
