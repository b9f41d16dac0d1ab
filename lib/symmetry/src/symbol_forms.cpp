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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int table_row(std::string_view key) {
    GT::Init_Settings_Table();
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

// The table suffix of a written origin or axes mark, and the symbol without it; nullopt for a mark that
// no row has. Origin 2 and hexagonal axes are the rows without a suffix.
std::optional<std::pair<std::string, std::string>> split_suffix(std::string s) {
    auto suffix_of = [](char c) -> std::optional<std::string> {
        switch (c) {
        case '1': case 'S': return ":1";
        case '2': case 'Z': case 'H': return "";
        case 'R': return ":R";
        default: return std::nullopt;
        }
    };
    const std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        const std::string mark = Tessera::trim_both(s.substr(colon + 1));
        auto suffix = mark.size() == 1 ? suffix_of(mark[0]) : std::nullopt;
        if (!suffix || mark[0] == 'S' || mark[0] == 'Z') return std::nullopt;
        return std::pair{Tessera::trim_both(s.substr(0, colon)), *suffix};
    }
    // A trailing letter no symbol part ends with: S/Z (origin, as ICSD writes it) or H/R (axes).
    std::string suffix;
    while (s.size() > 1 && std::string_view("SZHR").find(s.back()) != std::string_view::npos) {
        const std::string one = *suffix_of(s.back());
        if (!one.empty()) {
            if (!suffix.empty()) return std::nullopt;
            suffix = one;
        }
        s.pop_back();
        s = Tessera::trim(s);
    }
    return std::pair{s, suffix};
}

// Spaced readings of a symbol written with or without blanks: "_" marks a screw axis; a digit followed
// by a smaller one may be a screw axis or two axes ("P422", "P6222"), so both readings are made.
std::vector<std::string> spaced_readings(std::string_view written) {
    std::string t;
    for (char c : written)
        if (c != ' ') t += c;
    if (t.size() < 2 || t.size() > 24) return {};
    std::vector<std::vector<std::string>> choices;
    std::size_t i = 1;
    auto glide_tail = [&](std::string& comp) {
        if (i + 1 < t.size() && t[i] == '/') {
            comp += t.substr(i, 2);
            i += 2;
        }
    };
    while (i < t.size()) {
        if (t[i] == '-' && i + 1 < t.size() && is_digit(t[i + 1])) {
            std::string comp = t.substr(i, 2);
            i += 2;
            glide_tail(comp);
            choices.push_back({comp});
            continue;
        }
        if (is_digit(t[i])) {
            const char d = t[i++];
            if (i + 1 < t.size() && t[i] == '_' && is_digit(t[i + 1])) {
                std::string screw{d, t[i + 1]};
                i += 2;
                glide_tail(screw);
                choices.push_back({screw});
                continue;
            }
            if (i < t.size() && is_digit(t[i]) && t[i] < d) {
                const char e = t[i++];
                std::string tail;
                glide_tail(tail);
                choices.push_back({std::string{d, e} + tail, std::string{d} + " " + e + tail});
                continue;
            }
            std::string comp{d};
            glide_tail(comp);
            choices.push_back({comp});
            continue;
        }
        if (t[i] == '_' || t[i] == '/') return {};
        // The double glide "e" is written for the pair of letters it replaces.
        if (t[i] == 'E') choices.push_back({"A", "B", "C"});
        else choices.push_back({std::string(1, t[i])});
        ++i;
    }
    std::vector<std::string> readings{std::string(1, t[0])};
    for (const auto& c : choices) {
        std::vector<std::string> next;
        for (const auto& r : readings)
            for (const auto& part : c) next.push_back(r + " " + part);
        readings = std::move(next);
        if (readings.size() > Max_Readings) return {};
    }
    return readings;
}

} // namespace

int HM_Settings_Row(std::string_view symbol) {
    const std::string s = Tessera::trim_both(TSML_Text_Tools::Upper_Case(symbol));
    if (s.empty()) return 0;
    if (const int row = table_row(s)) return row;
    const auto split = split_suffix(s);
    if (!split) return 0;
    int best = 0;
    for (const std::string& r : spaced_readings(split->first))
        if (const int row = table_row(r + split->second); row && (best == 0 || row < best)) best = row;
    return best;
}

std::string Normalised_HM_Symbol(std::string_view symbol) {
    const int row = HM_Settings_Row(symbol);
    return row ? Tessera::trim(GT::setting_row(row).hm_symbol) : std::string();
}

} // namespace TSML_Symmetry
