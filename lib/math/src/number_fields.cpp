// The checked number field: one word, read whole by the one number-word rule of the text tools.
#include "math/number_fields.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Text_Tools {

namespace {

// A word the scan could read partly only: a blank, or a comment mark that the v(s) scan cuts at.
bool whole_word(std::string_view w) {
    if (w.empty()) return false;
    // The cast matters where char is signed: a byte above 127 would be negative there and count as
    // a blank. Such bytes pass here, and the number rule refuses them.
    for (char c : w)
        if (static_cast<unsigned char>(c) <= 32 || c == '!' || c == '#' || c == 127) return false;
    return true;
}

} // namespace

// Both outputs keep their old values when this returns false. A plain v without parentheses gives
// a sigma of 0.
bool Read_Value_Sigma_Field(std::string_view word, float& value, float& sigma) {
    return whole_word(word) && Read_Value_Sigma_Word(word, value, sigma);
}

// False also covers a well-formed number too large for a float; Number_Field_Error reads the text
// again to tell the two cases apart.
bool Read_Number_Field(std::string_view word, float& value) {
    return whole_word(word) && Read_Number_Word(word, value) == Number_Word::number;
}

// Takes an optional sign and decimal digits only, so "1.0" and "1e3" are refused; value is set
// only on success.
bool Read_Integer_Field(std::string_view word, int& value) {
    std::size_t i = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    // Catches both the empty word (i = 0) and a lone sign (i = 1), so word[0] exists below.
    if (i == word.size()) return false;
    long long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
        // The bound is one above the largest int so that "-2147483648" gets through; without the
        // minus, the range test after the loop refuses it. Leaving at once also keeps v from
        // overflowing on a long run of digits.
        if (v > 2147483648LL) return false;
    }
    if (word[0] == '-') v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    value = static_cast<int>(v);
    return true;
}

std::string Field_Place(std::string_view file, int line) {
    std::string m(file);
    if (line > 0) m += (m.empty() ? "line " : ", line ") + std::to_string(line);
    if (!m.empty()) m += ": ";
    return m;
}

std::string Number_Field_Error(std::string_view file, int line, std::string_view text, std::string_view what) {
    std::string m = Field_Place(file, line) + '"';
    constexpr std::size_t shown = 40; // a field of a binary file stays one readable line
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) m += "\\0";
        else if (c == '\t') m += "\\t";
        else if (c < 32 || c >= 127) m += '?';
        else m += static_cast<char>(c);
    }
    if (text.size() > shown) m += "...";
    float unused = 0.0f;
    // The whole text is judged here, not just the part shown. Both messages begin with the closing
    // quote.
    m += whole_word(text) && Read_Number_Word(text, unused) == Number_Word::beyond_single ? "\" is beyond single precision" : "\" is not a number";
    if (!what.empty()) m += std::string(" (") + std::string(what) + ")";
    return m;
}

// Walks the layout over the record, with col as the 0-based position and end as the furthest
// column reached. An empty result means no complaint, which includes a plan that did not parse.
std::string Fixed_Columns_Error(std::string_view record, const Tessera::Read_Format_Plan& plan, std::size_t n_items,
                                bool whole_record) {
    using Item = Tessera::fortran_edit::Format_Item;
    if (!plan.parsed().ok) return {};
    long col = 0, end = 0;
    bool open_end = false; // a field without a width (A, G0) takes what the record holds
    std::string why;
    Tessera::fortran_edit::Format_Events ev;
    ev.data = [&](const Item& it, std::size_t) {
        if (it.w <= 0) {
            open_end = true;
            return false;
        }
        // T0 would leave col at -1, hence the clamp. With col 5 and width 4, from is 5, col
        // becomes 9 and a message names columns 6-9.
        const auto from = static_cast<std::size_t>(std::max(col, 0L));
        col = static_cast<long>(from) + it.w;
        end = std::max(end, col);
        // Other edit codes, and fields that start past the record's end, only move the position.
        if (std::string_view("IFEDSG").find(it.code) == std::string_view::npos || from >= record.size()) return true;
        std::string_view text = record.substr(from, static_cast<std::size_t>(it.w));
        const std::size_t a = text.find_first_not_of(' ');
        // An all-blank numeric field is accepted. Outer blanks are trimmed below, but an inner one
        // stays, so "1 2" is refused.
        if (a == std::string_view::npos) return true;
        text = text.substr(a, text.find_last_not_of(' ') + 1 - a);
        if (float v = 0.0f; Read_Number_Field(text, v)) return true;
        why = "columns " + std::to_string(from + 1) + "-" + std::to_string(from + static_cast<std::size_t>(it.w)) + ": " +
              Number_Field_Error({}, 0, text);
        return false;
    };
    ev.control = [&](const Item& it) {
        switch (it.kind) {
        case Item::Kind::X:
        case Item::Kind::TR: col += it.n; break;
        case Item::Kind::TL: col = std::max(0L, col - it.n); break;
        case Item::Kind::T: col = it.n - 1; break;
        case Item::Kind::Literal: col += static_cast<long>(it.text.size()); break;
        case Item::Kind::Slash: return false;
        default: break;
        }
        // A move back by T or TL leaves end alone, so columns already covered do not count as
        // trailing text.
        end = std::max(end, col);
        return true;
    };
    (void)Tessera::fortran_edit::run_format(plan.parsed(), n_items, ev);
    // A bad field is reported ahead of any trailing text.
    if (!why.empty() || !whole_record || open_end) return why;
    const auto last = static_cast<std::size_t>(end);
    // A comment after the layout's last column ('!' first) is no text of the record.
    if (last < record.size() && record.find_first_not_of(' ', last) != std::string_view::npos &&
        record[record.find_first_not_of(' ', last)] != '!') {
        // Only blanks are skipped, so a trailing tab counts as text and is shown as '?'.
        std::string_view rest = record.substr(record.find_first_not_of(' ', last));
        rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
        std::string shown(rest.substr(0, 40));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
        return "text after column " + std::to_string(last) + ", where the layout ends: \"" + shown +
               (rest.size() > 40 ? "...\"" : "\"");
    }
    return {};
}

} // namespace TSML_Text_Tools
