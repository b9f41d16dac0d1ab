// Shared steps of the phase-header and symmetry blocks.
#include "phase_lines.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "symmetry/symmetry_error.hpp"

namespace refine::phase_lines {

bool fail_at_line(Pcr_Reader& r, std::string_view message) {
    return r.fail({message, line_note(r)});
}

bool symmetry_failure(Pcr_Reader& r, std::string_view line) {
    // The text comes from the symmetry module's shared error state, so call this straight after
    // the step that failed, before other symmetry work can replace it.
    return r.fail({TSML_Symmetry::Err_Symmetry.message(), Tessera::trim(line), line_note(r)});
}

bool check_count(Pcr_Reader& r, std::string_view what, long long value, long long lo, long long hi,
                 std::string_view where) {
    // Both bounds are allowed values.
    if (value >= lo && value <= hi) return true;
    // Past the range test, a value not above hi must be below lo, so two wordings suffice: 12
    // against 1..10 gives "Too many ... (12), maximum 10", and 0 gives "Invalid ... (0), minimum
    // 1".
    std::string m = value > hi ? " Too many " + std::string(what) + " (" + std::to_string(value) + "), maximum " +
                                     std::to_string(hi)
                               : " Invalid " + std::string(what) + " (" + std::to_string(value) + "), minimum " +
                                     std::to_string(lo);
    // The where text is joined on directly, so the caller supplies any leading blank.
    return fail_at_line(r, m + std::string(where));
}

std::string pcr_fields(const std::vector<Pcr_Item>& items) {
    std::string out;
    bool first = true;
    for (const auto& it : items) {
        // Only the first item is passed as opening the line.
        out += Pcr_Field(it.value, it.edit, first);
        first = false;
    }
    return out;
}

std::string pcr_fields(std::initializer_list<Pcr_Item> items) { return pcr_fields(std::vector<Pcr_Item>(items)); }

bool free_read(std::string_view text, std::initializer_list<Tessera::Read_Target> targets) {
    return Tessera::read_list(text, targets, Tessera::Reals::finite).ok(); // NaN, Inf and a number beyond its item's range refused
}

bool next_text_line(Pcr_Reader& r, std::string& out, bool hash) {
    std::string l;
    for (;;) {
        if (!r.text_line(l)) return false;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Tabs must become blanks before the left-adjustment, or a tab ahead of "!" would hide the
        // comment mark.
        std::replace(l.begin(), l.end(), '\t', ' '); // a tab separates as a blank does
        std::string a = Tessera::adjustl(l);
        if (!a.empty() && (a[0] == '!' || (hash && a[0] == '#'))) continue;
        // Blank lines are not skipped but returned to the caller; at the end of the file out keeps
        // its old value.
        out = a;
        return true;
    }
}

void write_values(Pcr_Writer& w, std::string_view format, const std::vector<Tessera::Format_Value>& values) {
    auto res = Tessera::write_format(format, std::span<const Tessera::Format_Value>(values.data(), values.size()));
    // One format can yield several records, and each becomes its own line.
    for (const auto& rec : res.records) w.line(rec);
}

std::string moment_letters(std::string_view text) {
    std::string u;
    for (char c : text) {
        // Case and signs survive: "Mx,-mY" becomes "u,-V", and text already in u, v, w passes
        // unchanged.
        if (c == 'm' || c == 'M' || c == ' ') continue;
        if (c == 'x' || c == 'X') c = c == 'x' ? 'u' : 'U';
        else if (c == 'y' || c == 'Y') c = c == 'y' ? 'v' : 'V';
        else if (c == 'z' || c == 'Z') c = c == 'z' ? 'w' : 'W';
        u.push_back(c);
    }
    return u;
}

std::vector<std::string> blank_words(std::string_view text) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        // Trailing blanks leave j equal to i, so no empty word is added: " a,b  c " gives "a,b"
        // and "c".
        if (j > i) w.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return w;
}

std::string upper_adjusted(std::string_view s) {
    return TSML_Text_Tools::Upper_Case(Tessera::adjustl(s));
}

} // namespace refine::phase_lines
