// Hermann-Mauguin symbols as users and files write them, read into settings-table keys: the written
// origin and axes marks become the table's suffixes, a compact symbol is spaced in every way its digits
// allow, the "e" glides are tried as the letters they replace, and the table decides which reading exists.
#include "symmetry/symbol_forms.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "symtab/settings_table.hpp"

namespace TSML_Symmetry {

namespace {

namespace GT = TSML_Group_Tables;

// Spellings that differ from the table's key of the same row (cctbx and ITA write "B b m b").
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> Key_Aliases{{{"B B M B", "B A M B"}}};

constexpr std::size_t Max_Readings = 64;
// Longer texts are no symbol; the bound keeps every step below cheap whatever a caller passes.
constexpr std::size_t Max_Symbol_Length = 40;
// Partial readings tried before giving up: "e" letters and digit pairs multiply them.
constexpr int Max_Reading_Steps = 4096;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int table_row(std::string_view key) {
    if (!GT::Settings_Table_Present()) GT::Init_Settings_Table();
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int row = 1; row <= GT::Num_Settings; ++row) k.push_back(Tessera::trim(GT::setting_row(row).hm_symbol));
        return k;
    }();
    for (const auto& [written, stored] : Key_Aliases)
        if (key == written) key = stored;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return int(i) + 1;
    return 0;
}

// A symbol without its written origin or axes mark, the table suffix of the mark, and the setting code a
// mark that has no suffix asks of its row ('2' origin choice 2, 'H' hexagonal axes, 0 none); nullopt for
// a mark that no row has. Origin 2 and hexagonal axes are the rows without a suffix.
struct Written_Mark {
    std::string base;
    std::string suffix;
    char code = 0;
};

std::optional<Written_Mark> split_suffix(std::string s) {
    auto suffix_of = [](char c) -> std::optional<std::string> {
        switch (c) {
        case '1': case 'S': return ":1";
        case '2': case 'Z': case 'H': return "";
        case 'R': return ":R";
        default: return std::nullopt;
        }
    };
    auto code_of = [](char c) { return c == '2' || c == 'Z' ? '2' : c == 'H' ? 'H' : char(0); };
    const std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        const std::string mark = Tessera::trim_both(s.substr(colon + 1));
        auto suffix = mark.size() == 1 ? suffix_of(mark[0]) : std::nullopt;
        if (!suffix || mark[0] == 'S' || mark[0] == 'Z') return std::nullopt;
        return Written_Mark{Tessera::trim_both(s.substr(0, colon)), *suffix, code_of(mark[0])};
    }
    // A trailing letter no symbol part ends with: S/Z (origin, as ICSD writes it) or H/R (axes).
    std::string suffix;
    char code = 0;
    while (s.size() > 1 && std::string_view("SZHR").find(s.back()) != std::string_view::npos) {
        const std::string one = *suffix_of(s.back());
        if (!one.empty()) {
            if (!suffix.empty()) return std::nullopt;
            suffix = one;
        } else {
            code = code_of(s.back());
        }
        s.pop_back();
        s = Tessera::trim(s);
    }
    if (!suffix.empty()) code = 0;
    return Written_Mark{s, suffix, code};
}

// True when a row holds the setting a mark without suffix asks for: origin choice 2 of a group with two
// origins, hexagonal axes of a rhombohedral group (any other group has no such setting).
bool row_has_code(int row, char code) {
    if (code == 0) return true;
    const std::string_view c = Tessera::trim_view(GT::setting_row(row).setting_code);
    return code == 'H' ? c == "H" : !c.empty() && c.front() == code;
}

// Spaced readings of a symbol written with or without blanks: "_" marks a screw axis; a digit followed
// by a smaller one may be a screw axis or two axes ("P422", "P4212", "P6222"), so every split is made.
std::vector<std::string> spaced_readings(std::string_view written) {
    std::string t;
    for (char c : written)
        if (c != ' ') t += c;
    if (t.size() < 2 || t.size() > 24) return {};
    std::vector<std::string> readings;
    bool overflow = false;
    int steps = 0;
    // Parts of t from i on, appended to the reading so far.
    auto extend = [&](auto&& self, std::size_t i, const std::string& so_far) -> void {
        if (overflow || ++steps > Max_Reading_Steps) {
            overflow = true;
            return;
        }
        if (i >= t.size()) {
            if (readings.size() == Max_Readings) overflow = true;
            else readings.push_back(so_far);
            return;
        }
        auto with_glide = [&](std::size_t at, std::string part) {
            if (at + 1 < t.size() && t[at] == '/' && !is_digit(t[at + 1])) {
                part += t.substr(at, 2);
                at += 2;
            }
            self(self, at, so_far + " " + part);
        };
        std::size_t k = i;
        std::string sign;
        if (t[k] == '-') {
            if (k + 1 >= t.size() || !is_digit(t[k + 1])) return;
            sign = "-";
            ++k;
        }
        if (is_digit(t[k])) {
            const char d = t[k];
            if (k + 2 < t.size() && t[k + 1] == '_' && is_digit(t[k + 2])) {
                with_glide(k + 3, sign + d + t[k + 2]);
                return;
            }
            with_glide(k + 1, sign + d);
            if (k + 1 < t.size() && is_digit(t[k + 1]) && t[k + 1] < d) with_glide(k + 2, sign + d + t[k + 1]);
            return;
        }
        if (t[k] == '_' || t[k] == '/') return;
        // The double glide "e" is written for the pair of letters it replaces.
        if (t[k] == 'E')
            for (char letter : std::string_view("ABC")) self(self, k + 1, so_far + " " + letter);
        else
            self(self, k + 1, so_far + " " + t[k]);
    };
    extend(extend, 1, std::string(1, t[0]));
    return overflow ? std::vector<std::string>{} : readings;
}

} // namespace

int HM_Settings_Row(std::string_view symbol) {
    const std::string s = Tessera::trim_both(TSML_Text_Tools::Upper_Case(symbol));
    if (s.empty() || s.size() > Max_Symbol_Length) return 0;
    if (const int row = table_row(s)) return row;
    const auto split = split_suffix(s);
    if (!split) return 0;
    int best = 0;
    for (const std::string& r : spaced_readings(split->base))
        if (const int row = table_row(r + split->suffix); row && row_has_code(row, split->code) && (best == 0 || row < best))
            best = row;
    return best;
}

std::string Normalised_HM_Symbol(std::string_view symbol) {
    const int row = HM_Settings_Row(symbol);
    return row ? Tessera::trim(GT::setting_row(row).hm_symbol) : std::string();
}

} // namespace TSML_Symmetry
