// CIF structure reader. Items are found by name as whole tokens (case-blind, outside text fields and
// comments), loops are read as token streams over their whole header, and the space group is built
// from the first of symbol, Hall symbol and operator list that the group constructor accepts and that
// agrees with the operator list when the file gives one.
#include "structfiles/cif_structure.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <utility>

#include "cell/displacement_parameters.hpp"
#include "math/error_states.hpp"
#include "math/number_scanning.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symbol_forms.hpp"
#include "symtab/settings_table.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

constexpr float Eight_Pi2 = 78.95683f;
constexpr int Max_Blocks = 250;

// Lines opening, inside and closing a ";" text field.
std::vector<char> text_field_mask(std::span<const std::string> lines, int n) {
    std::vector<char> mask(static_cast<std::size_t>(std::max(n, 0)), 0);
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const std::string& s = lines[static_cast<std::size_t>(i)];
        bool delim = !s.empty() && s[0] == ';';
        if (delim || inside) mask[static_cast<std::size_t>(i)] = 1;
        if (delim) inside = !inside;
    }
    return mask;
}

struct Cif_View {
    std::span<const std::string> lines;
    std::vector<char> mask;
    int n = 0;
    std::vector<int> tag_lines; // lines outside text fields holding a "_", where item names can stand
    Cif_View(std::span<const std::string> l, int count)
        : lines(l), mask(text_field_mask(l, std::min<int>(count, static_cast<int>(l.size())))),
          n(std::min<int>(count, static_cast<int>(l.size()))) {
        for (int k = 1; k <= n; ++k)
            if (!in_text(k) && line(k).find('_') != std::string::npos) tag_lines.push_back(k);
    }
    const std::string& line(int l) const { return lines[static_cast<std::size_t>(l - 1)]; }
    bool in_text(int l) const { return mask[static_cast<std::size_t>(l - 1)] != 0; }
    // The first line from l on that can hold key (n + 1 when none): searches for item names skip the
    // data rows, which make most of a file.
    int next_line(int l, std::string_view key) const {
        if (key.empty() || key[0] != '_') return l;
        auto it = std::lower_bound(tag_lines.begin(), tag_lines.end(), l);
        return it == tag_lines.end() ? n + 1 : *it;
    }
};

bool is_reserved_word(const Cif_Token_View& t) {
    if (t.quoted) return false;
    const char c = lower_char(t.text[0]);
    if (c == '_') return true;
    if (c != 'l' && c != 'd' && c != 's' && c != 'g') return false; // most tokens are values
    return equal_ci(t.text, "loop_") || starts_with_ci(t.text, "data_") ||
           starts_with_ci(t.text, "save_") || equal_ci(t.text, "global_") || equal_ci(t.text, "stop_");
}

// Content of the text field that opens at line l (its first non-blank line).
std::string text_field_value(const Cif_View& v, int l, int last) {
    std::string_view head = strip(std::string_view(v.line(l)).substr(1));
    if (!head.empty()) return std::string(head);
    for (int k = l + 1; k <= last && k <= v.n; ++k) {
        const std::string& s = v.line(k);
        if (!s.empty() && s[0] == ';') break;
        if (!strip(s).empty()) return std::string(strip(s));
    }
    return {};
}

struct Item_Value {
    bool found = false;
    int line = 0;
    std::string value; // quotes removed; several bare words joined by one blank
    bool quoted = false;
};

std::string join_bare(const std::vector<Cif_Token_View>& t, std::size_t from) {
    std::string r;
    for (std::size_t i = from; i < t.size(); ++i) {
        if (!r.empty()) r += ' ';
        r += t[i].text;
    }
    return r;
}

// The item as a whole token; its value on the same line, else on the next (text fields included).
Item_Value find_item(const Cif_View& v, int first, int last, std::string_view name) {
    Item_Value r;
    last = std::min(last, v.n);
    for (int l = v.next_line(std::max(first, 1), name); l <= last; l = v.next_line(l + 1, name)) {
        if (v.in_text(l)) continue;
        std::string_view s = strip_left(v.line(l));
        if (s.empty() || s[0] == '!') continue;
        if (find_ci(s, name) == std::string_view::npos) continue;
        std::vector<Cif_Token_View> t;
        cif_token_views(s, t);
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i].quoted || !equal_ci(t[i].text, name)) continue;
            r.found = true;
            r.line = l;
            if (i + 1 < t.size() && !is_reserved_word(t[i + 1])) {
                r.quoted = t[i + 1].quoted;
                bool bare = true;
                for (std::size_t k = i + 1; k < t.size(); ++k) bare = bare && !t[k].quoted && !is_reserved_word(t[k]);
                r.value = (bare && t.size() > i + 2) ? join_bare(t, i + 1) : std::string(t[i + 1].text);
                return r;
            }
            if (i + 1 == t.size() && l + 1 <= last) {
                const std::string& nx = v.line(l + 1);
                if (!nx.empty() && nx[0] == ';') {
                    r.value = text_field_value(v, l + 1, last);
                    r.quoted = true;
                    return r;
                }
                std::vector<Cif_Token_View> t2;
                cif_token_views(nx, t2);
                if (!t2.empty() && !is_reserved_word(t2[0])) {
                    r.quoted = t2[0].quoted;
                    bool bare = true;
                    for (auto& k : t2) bare = bare && !k.quoted;
                    r.value = (bare && t2.size() > 1) ? join_bare(t2, 0) : std::string(t2[0].text);
                }
            }
            return r;
        }
    }
    return r;
}

bool undetermined(std::string_view s) {
    if (s.size() > 1 && !is_blank_char(s.front()) && !is_blank_char(s.back())) return false;
    s = strip(s);
    return s.empty() || s == "?" || s == "." || s == "#";
}

// One number with its uncertainty; false for "?", "." and anything that is not one number.
bool read_value(std::string_view text, float& value, float& sigma) {
    value = 0.0f;
    sigma = 0.0f;
    if (undetermined(text)) return false;
    if (TSML_Text_Tools::Plain_Value_Sigma(text, value, sigma)) {
        // As the full reader leaves it after a success.
        if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) TSML_Text_Tools::Err_Text_Tools.reset();
        return std::isfinite(value) && std::isfinite(sigma);
    }
    std::array<float, 1> v{}, s{};
    int ic = 0;
    TSML_Text_Tools::Scan_Numbers_Sigma(text, v, s, ic);
    bool ok = ic == 1 && !TSML_Text_Tools::Err_Text_Tools.Err_Flag;
    if (!ok) TSML_Text_Tools::Err_Text_Tools.reset(); // a success leaves it reset already
    if (!ok) return false;
    value = v[0];
    sigma = s[0];
    return std::isfinite(value) && std::isfinite(sigma);
}

// A loop read as a token stream: header names (lower-cased) and complete rows. The values are views
// into the file's lines, or into texts of their own for ";" text fields.
struct Cif_Loop {
    bool found = false;
    int header_line = 0;
    std::vector<std::string> columns;
    std::vector<std::string_view> cells; // row after row
    std::deque<std::string> text_fields; // elements never move, so views into them stay valid
    std::vector<int> row_lines;
    int end_line = 0;
    int incomplete_line = 0; // line of a last row that lacks values

    std::size_t row_count() const { return row_lines.size(); }
    std::span<const std::string_view> row(std::size_t r) const {
        return std::span<const std::string_view>(cells).subspan(r * columns.size(), columns.size());
    }
};

// The loop whose header holds a name starting with prefix (and not with exclude), searched in first..last.
Cif_Loop read_loop(const Cif_View& v, int first, int last, std::string_view prefix, std::string_view exclude = {}) {
    Cif_Loop lp;
    last = std::min(last, v.n);
    int hdr = 0;
    for (int l = v.next_line(std::max(first, 1), prefix); l <= last && !hdr; l = v.next_line(l + 1, prefix)) {
        if (v.in_text(l)) continue;
        std::string_view s = strip_left(v.line(l));
        if (!starts_with_ci(s, prefix)) continue;
        if (!exclude.empty() && starts_with_ci(s, exclude)) continue;
        hdr = l;
    }
    if (!hdr) return lp;
    // Back to the loop_ line so that every column of the header counts.
    int start = hdr;
    while (start > std::max(first, 1)) {
        std::string_view p = strip_left(v.line(start - 1));
        if (v.in_text(start - 1) || p.empty() || p[0] == '#') break;
        if (p[0] == '_' || starts_with_ci(p, "loop_")) {
            --start;
            if (starts_with_ci(p, "loop_")) break;
        } else {
            break;
        }
    }
    lp.found = true;
    lp.header_line = hdr;
    bool in_header = true, is_loop = false;
    std::size_t in_row = 0; // values of the row being filled
    int row_line = 0;
    int l = start;
    auto finish = [&](int at) {
        lp.end_line = at;
        if (in_row != 0) {
            lp.incomplete_line = row_line;
            lp.cells.resize(lp.cells.size() - in_row);
        }
    };
    std::vector<Cif_Token_View> toks;
    for (; l <= last; ++l) {
        const std::string& s = v.line(l);
        int tl = l;
        if (!s.empty() && s[0] == ';') {
            std::string txt(s.substr(1));
            int k = l + 1;
            for (; k <= last; ++k) {
                const std::string& t = v.line(k);
                if (!t.empty() && t[0] == ';') break;
                txt += '\n';
                txt += t;
            }
            lp.text_fields.emplace_back(strip(txt));
            toks.clear();
            toks.push_back({lp.text_fields.back(), true});
            l = k; // the closing line
        } else {
            cif_token_views(s, toks);
        }
        for (auto& t : toks) {
            if (in_header) {
                if (!t.quoted && equal_ci(t.text, "loop_") && lp.columns.empty() && !is_loop) {
                    is_loop = true;
                    continue;
                }
                if (!t.quoted && t.text[0] == '_') {
                    lp.columns.push_back(lower(t.text));
                    continue;
                }
                in_header = false;
                if (!is_loop || lp.columns.empty()) {
                    finish(tl);
                    return lp;
                }
            }
            if (is_reserved_word(t)) {
                finish(tl);
                return lp;
            }
            if (in_row == 0) row_line = tl;
            lp.cells.push_back(t.text);
            if (++in_row == lp.columns.size()) {
                lp.row_lines.push_back(row_line);
                in_row = 0;
            }
        }
    }
    finish(last);
    return lp;
}

int column_of(const Cif_Loop& lp, std::string_view name) {
    for (std::size_t i = 0; i < lp.columns.size(); ++i)
        if (lp.columns[i] == name) return static_cast<int>(i);
    return -1;
}

std::string hm_from(const Cif_View& v, int first, int last) {
    Item_Value it = find_item(v, first, last, "_symmetry_space_group_name_H-M");
    if (!it.found || undetermined(it.value)) it = find_item(v, first, last, "_space_group_name_H-M_alt");
    if (!it.found || undetermined(it.value)) return {};
    return std::string(strip(it.value));
}

std::string hall_from(const Cif_View& v, int first, int last) {
    Item_Value it = find_item(v, first, last, "_symmetry_space_group_name_Hall");
    if (!it.found || undetermined(it.value)) it = find_item(v, first, last, "_space_group_name_Hall");
    if (!it.found || undetermined(it.value)) return {};
    return std::string(strip(it.value));
}

std::vector<std::string> symops_from(const Cif_View& v, int first, int last) {
    std::vector<std::string> ops;
    for (std::string_view name : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
        Cif_Loop lp = read_loop(v, first, last, name);
        if (!lp.found) continue;
        int c = column_of(lp, name);
        if (c >= 0 && lp.row_count() > 0) {
            for (std::size_t r = 0; r < lp.row_count(); ++r) {
                std::string_view op = lp.row(r)[static_cast<std::size_t>(c)];
                if (!undetermined(op)) ops.emplace_back(op);
            }
            // Operators written unquoted with blanks split the rows: read such a loop line by line.
            bool split = lp.incomplete_line != 0;
            for (auto& o : ops)
                if (o.find(',') == std::string::npos) split = true;
            if (!split) return ops;
            ops.clear();
        }
        // Line by line: a quoted text, else the words from the first one holding x, y or z.
        for (int l = lp.header_line + 1; l <= std::min(last, v.n); ++l) {
            if (v.in_text(l)) continue;
            std::string_view s = strip(v.line(l));
            if (s.empty() || s[0] == '#') continue;
            if (s[0] == '_' || starts_with_ci(s, "loop_") || starts_with_ci(s, "data_") || starts_with_ci(s, "save_")) {
                if (s[0] == '_' && l == lp.header_line + 1) continue;
                if (s[0] == '_' && !ops.empty()) break;
                if (s[0] == '_') continue;
                break;
            }
            std::vector<Cif_Token_View> t;
            cif_token_views(s, t);
            std::string op;
            for (auto& k : t)
                if (k.quoted) op = k.text;
            if (op.empty()) {
                std::size_t i = 0;
                while (i < t.size() && t[i].text.find_first_of("xyzXYZ") == std::string::npos) ++i;
                op = join_bare(t, i);
            }
            if (!undetermined(op)) ops.push_back(op);
        }
        return ops;
    }
    return ops;
}

using TSML_Symmetry::SpaceGroup_Type;

// True when the text is a key of the settings table (case-blind).
bool tabulated_symbol(std::string_view text) {
    if (!TSML_Group_Tables::Settings_Table_Present()) TSML_Group_Tables::Init_Settings_Table();
    std::string key(strip(text));
    for (char& c : key) c = upper_char(c);
    for (const auto& row : TSML_Group_Tables::Settings_Table())
        if (strip(row.hm_symbol) == key) return true;
    return false;
}

bool build_group(std::string_view text, SpaceGroup_Type& g, const std::vector<std::string>* ops,
                 bool table_only = false) {
    TSML_Symmetry::Reset_Symmetry_Error();
    if (table_only) {
        if (!tabulated_symbol(text)) return false;
        TSML_Symmetry::Set_SpaceGroup(text, g, std::string_view("HMS"));
    } else if (ops) {
        std::span<const std::string> sp(*ops);
        TSML_Symmetry::Set_SpaceGroup("", g, sp, static_cast<int>(ops->size()), std::string_view("GEN"));
    } else {
        TSML_Symmetry::Set_SpaceGroup(text, g);
    }
    bool ok = !TSML_Symmetry::Err_Symmetry.Err_Flag && g.Multiplicity > 0 && !g.Ops.empty();
    TSML_Symmetry::Reset_Symmetry_Error();
    return ok;
}

// Every operator with every centring, translations folded into [0,1).
std::vector<TSML_Symmetry::Sym_Oper_Type> full_ops(const SpaceGroup_Type& g) {
    std::vector<TSML_Symmetry::Sym_Oper_Type> all;
    std::vector<TSML_Symmetry::Vec3f> cent = g.Centring_Vectors;
    if (cent.empty()) cent.push_back({0, 0, 0});
    for (auto& op : g.Ops)
        for (auto& c : cent) {
            TSML_Symmetry::Sym_Oper_Type o = op;
            for (int i = 0; i < 3; ++i) {
                float t = o.Translation[static_cast<std::size_t>(i)] + c[static_cast<std::size_t>(i)];
                t -= std::floor(t);
                if (t > 0.9995f) t = 0.0f;
                o.Translation[static_cast<std::size_t>(i)] = t;
            }
            bool dup = false;
            for (auto& a : all) {
                if (a.Rotation != o.Rotation) continue;
                float d = 0;
                for (int i = 0; i < 3; ++i) {
                    float x = a.Translation[static_cast<std::size_t>(i)] - o.Translation[static_cast<std::size_t>(i)];
                    d += std::fabs(x - std::round(x));
                }
                if (d < 2e-3f) dup = true;
            }
            if (!dup) all.push_back(o);
        }
    return all;
}

bool same_operators(const SpaceGroup_Type& a, const SpaceGroup_Type& b) {
    auto fa = full_ops(a), fb = full_ops(b);
    if (fa.size() != fb.size()) return false;
    for (auto& x : fb) {
        bool hit = false;
        for (auto& y : fa) {
            if (x.Rotation != y.Rotation) continue;
            float d = 0;
            for (int i = 0; i < 3; ++i) {
                float t = x.Translation[static_cast<std::size_t>(i)] - y.Translation[static_cast<std::size_t>(i)];
                d += std::fabs(t - std::round(t));
            }
            if (d < 2e-3f) {
                hit = true;
                break;
            }
        }
        if (!hit) return false;
    }
    return true;
}

// Symbols to try for a Hermann-Mauguin value: an origin-choice letter S/Z (ICSD) first as ":1"/":2".
struct Candidate {
    std::string text;
    bool table_only = false; // a reading of a compact symbol: only a tabulated symbol counts
};

std::vector<Candidate> hm_candidates(const std::string& raw) {
    std::vector<Candidate> c;
    std::string t(strip(raw));
    if (t.empty()) return c;
    std::string rewritten(strip(Cif_Setting_Suffix(t)));
    int L = static_cast<int>(t.size());
    char c1 = upper_char(t[static_cast<std::size_t>(L - 1)]);
    char c2 = L > 1 ? upper_char(t[static_cast<std::size_t>(L - 2)]) : ' ';
    if ((c1 == 'S' || c1 == 'Z') && c2 != 'H' && c2 != 'R' && L > 1) {
        std::string base(strip(t.substr(0, static_cast<std::size_t>(L - 1))));
        c.push_back({base + (c1 == 'Z' ? " :2" : " :1")});
    }
    // A symbol as papers print it is read through the table first: as a Hall symbol "P422" means another group.
    if (std::string key = TSML_Symmetry::Normalised_HM_Symbol(rewritten); !key.empty()) c.push_back({key, true});
    c.push_back({rewritten});
    if (rewritten != t) c.push_back({t});
    return c;
}

} // namespace

namespace {
std::string setting_suffix(std::string_view symbol) {
    std::string s(strip(symbol));
    int L = static_cast<int>(s.size());
    if (L < 2) return s;
    char c1 = upper_char(s[static_cast<std::size_t>(L - 1)]);
    char c2 = upper_char(s[static_cast<std::size_t>(L - 2)]);
    auto first = [&](int k) { return s.substr(0, static_cast<std::size_t>(std::max(k, 0))); };
    if (c1 == '1') return (c2 == 'Z' || c2 == 'S') ? first(L - 2) + ":1" : s;
    if (c1 == 'S' || c1 == 'Z') {
        if (c2 == 'H') return first(L - 2);
        if (c2 == 'R') return first(L - 2) + ":R";
        return first(L - 1);
    }
    if (c1 == 'R') {
        if (c2 == 'H') return first(L - 2);
        if (c2 == ':') return s; // already ":R"
        return first(L - 1) + ":R";
    }
    if (c1 == 'H') return c2 == ':' ? first(L - 2) : first(L - 1);
    return s;
}
} // namespace

std::string Cif_Setting_Suffix(std::string_view symbol) { return std::string(strip(setting_suffix(symbol))); }

namespace {

void cell_from(const Cif_View& v, int& first, int last, std::array<float, 6>& values,
               std::array<float, 6>* sigmas) {
    static constexpr std::array<const char*, 6> names{"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    values = {1, 1, 1, 90, 90, 90};
    std::array<float, 6> sg{};
    int at = first;
    for (std::size_t i = 0; i < 6; ++i) {
        Item_Value it = find_item(v, first, last, names[i]);
        float x = 0, s = 0;
        if (it.found && read_value(it.value, x, s)) {
            values[i] = x;
            sg[i] = s;
            at = it.line;
        }
    }
    first = at;
    if (sigmas) *sigmas = sg;
}

} // namespace

void Cif_Get_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& values,
                  std::array<float, 6>* sigmas) {
    cell_from(Cif_View(lines, static_cast<int>(lines.size())), first, last, values, sigmas);
}

void Cif_Get_Hm_Symbol(std::span<const std::string> lines, int& first, int last, std::string& symbol) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    std::string raw = hm_from(v, first, last);
    symbol = raw.empty() ? std::string() : Cif_Setting_Suffix(raw);
}

void Cif_Get_Hall_Symbol(std::span<const std::string> lines, int& first, int last, std::string& symbol) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    symbol = hall_from(v, first, last);
}

void Cif_Get_Symops(std::span<const std::string> lines, int& first, int last, int& count,
                    std::vector<std::string>& ops) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    ops = symops_from(v, first, last);
    count = static_cast<int>(ops.size());
}

void Cif_Get_Title(std::span<const std::string> lines, int& first, int last, std::string& title) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    Item_Value it = find_item(v, first, last, "_publ_section_title");
    title.clear();
    if (!it.found) return;
    first = it.line;
    std::string t(strip(it.value));
    if (t == "?" || t == "#" || t == "; ?") t.clear();
    title = t;
}

void Cif_Get_Chemical_Name(std::span<const std::string> lines, int& first, int last, std::string& name) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    name.clear();
    for (std::string_view item : {"_chemical_name_common", "_chemical_name_systematic"}) {
        Item_Value it = find_item(v, first, last, item);
        std::string t(strip(it.value));
        if (it.found && !(t.empty() || t == "?" || t == "#" || t == "; ?")) {
            first = it.line;
            name = t;
            return;
        }
    }
}

void Cif_Get_Formula(std::span<const std::string> lines, int& first, int last, int& count,
                     std::vector<std::string>& elements, std::vector<float>* numbers) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    count = 0;
    elements.clear();
    if (numbers) numbers->clear();
    Item_Value it = find_item(v, first, last, "_chemical_formula_sum");
    if (!it.found || it.value.empty() || it.value[0] == '?') return;
    first = it.line;
    auto is_number = [](std::string_view s) {
        if (s.empty()) return false;
        bool digit = false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= '0' && c <= '9') digit = true;
            else if (!(c == '.' || ((c == '+' || c == '-') && i == 0))) return false;
        }
        return digit;
    };
    for (const std::string& w : words(it.value)) {
        std::string el;
        float n = 1.0f;
        if (w.size() == 1) {
            el = w;
        } else if (is_number(std::string_view(w).substr(1))) {
            el = w.substr(0, 1);
            n = std::stof(w.substr(1));
        } else if (w.size() > 2 && is_number(std::string_view(w).substr(2))) {
            el = w.substr(0, 2);
            n = std::stof(w.substr(2));
        } else {
            el = w.substr(0, 2);
        }
        elements.push_back(el);
        if (numbers) numbers->push_back(n);
    }
    count = static_cast<int>(elements.size());
}

namespace {
bool one_number(std::span<const std::string> lines, int& first, int last, std::string_view name, float& x, float& s) {
    Cif_View v(lines, static_cast<int>(lines.size()));
    Item_Value it = find_item(v, first, last, name);
    if (it.found && read_value(it.value, x, s)) {
        first = it.line;
        return true;
    }
    return false;
}
} // namespace

void Cif_Get_Wavelength(std::span<const std::string> lines, int& first, int last, float& wavelength) {
    float x = 0, s = 0;
    wavelength = 0.71073f;
    // Written with an uncertainty it is not taken (a plain number only).
    if (one_number(lines, first, last, "_diffrn_radiation_wavelength", x, s) && s == 0.0f) wavelength = x;
}

void Cif_Get_Pressure(std::span<const std::string> lines, int& first, int last, float& p, float& sigma) {
    float x = 0, s = 0;
    p = 0.0f;
    sigma = 1.0e-5f;
    if (one_number(lines, first, last, "_diffrn_ambient_pressure", x, s)) {
        p = x * 1.0e-6f;
        sigma = s * 1.0e-6f;
    }
}

void Cif_Get_Temperature(std::span<const std::string> lines, int& first, int last, float& t, float& sigma) {
    float x = 0, s = 0;
    t = 298.0f;
    sigma = 1.0f;
    if (one_number(lines, first, last, "_diffrn_ambient_temperature", x, s)) {
        t = x;
        sigma = s;
    }
}

void Cif_Get_Z(std::span<const std::string> lines, int& first, int last, int& z) {
    float x = 0, s = 0;
    z = 0;
    if (one_number(lines, first, last, "_cell_formula_units_Z", x, s) && s == 0.0f && std::fabs(x) < 1.0e6f &&
        x == std::round(x))
        z = static_cast<int>(x);
}

namespace {

// A label as the four-character rule compares it: cut to four characters, trailing blanks dropped.
std::string_view four_character_key(std::string_view label) {
    return Tessera::trim_view(label.substr(0, std::min<std::size_t>(label.size(), 4)));
}

// The first atom of each key (trimmed label or its four-character key): an open-addressing table of
// atom indices over views into the labels, filled in atom order so that the first one stays.
struct Label_Index {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::string_view> keys; // per atom
    std::vector<std::size_t> slots;     // atom index, or none
    std::size_t mask = 0;

    explicit Label_Index(std::vector<std::string_view> atom_keys) : keys(std::move(atom_keys)) {
        std::size_t size = 16;
        while (size < 2 * keys.size()) size *= 2;
        slots.assign(size, none);
        mask = size - 1;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::size_t h = std::hash<std::string_view>{}(keys[i]) & mask;
            while (slots[h] != none && keys[slots[h]] != keys[i]) h = (h + 1) & mask;
            if (slots[h] == none) slots[h] = i;
        }
    }
    std::size_t first_of(std::string_view key) const {
        for (std::size_t h = std::hash<std::string_view>{}(key) & mask; slots[h] != none; h = (h + 1) & mask)
            if (keys[slots[h]] == key) return slots[h];
        return none;
    }
};

// The atom sites (and their anisotropic loop), built in place in the list.
void atoms_from(const Cif_View& v, int& first, int last, int& atom_count, Atom_List_Type& atoms) {
    atoms = Atom_List_Type{};
    atom_count = 0;
    Cif_Loop lp = read_loop(v, first, last, "_atom_site_", "_atom_site_aniso_");
    int cx = column_of(lp, "_atom_site_fract_x"), cy = column_of(lp, "_atom_site_fract_y"),
        cz = column_of(lp, "_atom_site_fract_z");
    if (!lp.found || cx < 0 || cy < 0 || cz < 0) {
        Set_Structfile_Error(" Error reading atoms", lp.header_line);
        return;
    }
    if (lp.incomplete_line) {
        Set_Structfile_Error(" Error reading atoms: the last atom-site row lacks values", lp.incomplete_line);
        return;
    }
    int cl = column_of(lp, "_atom_site_label"), ct = column_of(lp, "_atom_site_type_symbol"),
        co = column_of(lp, "_atom_site_occupancy"), cu = column_of(lp, "_atom_site_u_iso_or_equiv"),
        cb = column_of(lp, "_atom_site_b_iso_or_equiv");
    const std::size_t n = lp.row_count();
    if (n > 0) TSML_Atoms::Allocate_Atom_List(static_cast<int>(n), atoms);
    for (std::size_t r = 0; r < n; ++r) {
        const auto row = lp.row(r);
        auto col = [&](int c) { return row[static_cast<std::size_t>(c)]; };
        Atom_Type& a = atoms.Atoms[r]; // a fresh atom, as Init_Atom leaves it
        std::string label = cl >= 0 && !undetermined(col(cl)) ? std::string(col(cl)) : "A" + std::to_string(r + 1);
        a.Label = label;
        if (ct >= 0 && !undetermined(col(ct))) {
            a.Sfac_Symbol = col(ct).substr(0, 4);
            a.Chem_Symbol = chemical_symbol_of(col(ct));
        } else {
            a.Chem_Symbol = chemical_symbol_of(label);
            a.Sfac_Symbol = a.Chem_Symbol.trimmed();
        }
        read_value(col(cx), a.X[0], a.X_Sigma[0]);
        read_value(col(cy), a.X[1], a.X_Sigma[1]);
        read_value(col(cz), a.X[2], a.X_Sigma[2]);
        // A missing or undetermined occupancy is marked negative and becomes full at the adjustment.
        a.Occ = 1.0f;
        if (co >= 0 && !read_value(col(co), a.Occ, a.Occ_Sigma)) a.Occ = -1.0f;
        float u = 0, us = 0;
        if (cu >= 0 && read_value(col(cu), u, us)) {
            a.U_Equiv = u;
            a.Biso = Eight_Pi2 * u;
            a.Biso_Sigma = Eight_Pi2 * us;
        } else if (cb >= 0 && read_value(col(cb), a.Biso, a.Biso_Sigma)) {
            a.U_Equiv = a.Biso / Eight_Pi2;
        }
        a.U_Type = "u_ij";
    }
    int stop = lp.end_line;
    // The anisotropic loop may stand anywhere in the block.
    Cif_Loop an = read_loop(v, first, last, "_atom_site_aniso_");
    if (an.found && n > 0) {
        int al = column_of(an, "_atom_site_aniso_label");
        static constexpr std::array<const char*, 6> un{"_atom_site_aniso_u_11", "_atom_site_aniso_u_22",
                                                       "_atom_site_aniso_u_33", "_atom_site_aniso_u_12",
                                                       "_atom_site_aniso_u_13", "_atom_site_aniso_u_23"};
        static constexpr std::array<const char*, 6> bn{"_atom_site_aniso_b_11", "_atom_site_aniso_b_22",
                                                       "_atom_site_aniso_b_33", "_atom_site_aniso_b_12",
                                                       "_atom_site_aniso_b_13", "_atom_site_aniso_b_23"};
        std::array<int, 6> cols{};
        bool all_u = true, all_b = true;
        for (std::size_t k = 0; k < 6; ++k) {
            cols[k] = column_of(an, un[k]);
            all_u = all_u && cols[k] >= 0;
        }
        const char* kind = "u_ij";
        if (!all_u) {
            for (std::size_t k = 0; k < 6; ++k) {
                cols[k] = column_of(an, bn[k]);
                all_b = all_b && cols[k] >= 0;
            }
            kind = "b_ij";
        }
        if (al >= 0 && (all_u || all_b)) {
            // Exact label first, then the first atom whose label starts with the same four characters.
            std::vector<std::string_view> labels, keys;
            labels.reserve(n);
            keys.reserve(n);
            for (const Atom_Type& a : atoms.Atoms) {
                labels.push_back(Tessera::trim_view(a.Label.view()));
                keys.push_back(four_character_key(labels.back()));
            }
            const Label_Index by_label(std::move(labels)), by_key(std::move(keys));
            for (std::size_t r = 0; r < an.row_count(); ++r) {
                const auto row = an.row(r);
                const std::string_view lab = row[static_cast<std::size_t>(al)];
                std::size_t at = by_label.first_of(lab);
                if (at == Label_Index::none) at = by_key.first_of(four_character_key(lab));
                if (at == Label_Index::none) continue;
                Atom_Type* hit = &atoms.Atoms[at];
                for (std::size_t k = 0; k < 6; ++k)
                    read_value(row[static_cast<std::size_t>(cols[k])], hit->U[k], hit->U_Sigma[k]);
                hit->Th_Type = "aniso";
                hit->U_Type = kind;
                hit->Biso = 0.0f;
                hit->Biso_Sigma = 0.0f;
            }
            stop = std::max(stop, an.end_line);
        }
    }
    first = stop;
    atom_count = static_cast<int>(n);
}

} // namespace

void Cif_Get_Atoms(std::span<const std::string> lines, int& first, int last, int& atom_count, Atom_List_Type& atoms) {
    atoms_from(Cif_View(lines, static_cast<int>(lines.size())), first, last, atom_count, atoms);
}

void Read_Cif_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    if (n < 1) {
        Set_Structfile_Error(" => No lines to read in this file");
        return;
    }
    lines = lines.first(static_cast<std::size_t>(n));
    Cif_View v(lines, n);
    int p = phase.value_or(1);
    if (p < 1) {
        Set_Structfile_Error(" => Phase number out of range");
        return;
    }
    // Block table: entry 1 is line 1 until a block is found; other entries are the last line.
    std::vector<int> blocks;
    int start = 1;
    for (int l = 1; l <= n; ++l) {
        if (v.in_text(l)) continue;
        std::string_view s = strip_left(v.line(l));
        if (starts_with_ci(s, "data_") && !starts_with_ci(s, "data_global")) {
            start = l;
            break;
        }
    }
    for (int l = start; l <= n; ++l) {
        if (v.in_text(l)) continue;
        if (starts_with_ci(strip_left(v.line(l)), "data_")) {
            blocks.push_back(l);
            if (static_cast<int>(blocks.size()) >= Max_Blocks) {
                Set_Structfile_Error(" => Too many phases in this file", l);
                return;
            }
        }
    }
    auto entry = [&](int k) {
        if (k <= static_cast<int>(blocks.size())) return blocks[static_cast<std::size_t>(k - 1)];
        return k == 1 ? 1 : n;
    };
    int first = entry(p), last = p + 1 <= static_cast<int>(blocks.size()) ? entry(p + 1) : n;
    if (p > static_cast<int>(blocks.size()) && p > 1) first = n;

    // Cell.
    std::array<float, 6> cv{}, cs{};
    int f = first;
    cell_from(v, f, last, cv, &cs);
    TSML_Crystal_Metrics::Set_Cell({cv[0], cv[1], cv[2]}, {cv[3], cv[4], cv[5]}, cell,
                                   frame && !frame->empty() ? *frame : std::string_view("A"),
                                   TSML_Crystal_Metrics::Vec3{cs[0], cs[1], cs[2]},
                                   TSML_Crystal_Metrics::Vec3{cs[3], cs[4], cs[5]});

    // Atoms.
    int na = 0;
    f = first;
    atoms_from(v, f, last, na, atoms);
    if (Err_Structfile.Err_Flag) return;

    // Space group: symbol, Hall symbol, operators; a symbol must give the file's operators when listed.
    std::vector<std::string> ops = symops_from(v, first, last);
    SpaceGroup_Type from_ops;
    bool have_ops = !ops.empty() && build_group("", from_ops, &ops);
    bool done = false;
    std::vector<Candidate> candidates = hm_candidates(hm_from(v, first, last));
    std::string hall = hall_from(v, first, last);
    if (!hall.empty()) candidates.push_back({hall});
    for (const Candidate& c : candidates) {
        if (c.text.empty()) continue;
        if (build_group(c.text, group, nullptr, c.table_only) && (!have_ops || same_operators(group, from_ops))) {
            done = true;
            break;
        }
    }
    if (!done) {
        if (have_ops) {
            group = from_ops;
        } else {
            TSML_Symmetry::Reset_SpaceGroup(group);
            Set_Structfile_Error(" => No Space Group/No Symmetry information in this file", first);
            return;
        }
    }

    // Multiplicities, occupancies and displacement conversions.
    float M = static_cast<float>(std::max(group.Multiplicity, 1));
    for (int i = 0; i < TSML_Atoms::Atom_Count(atoms); ++i) {
        Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, group);
        float m = static_cast<float>(a.Mult);
        a.Occ = a.Occ < 0.0f ? m / M : a.Occ * m / M;
        if (a.Th_Type == "aniso") {
            aniso_to_beta(a, cell);
        } else {
            a.Biso = Eight_Pi2 * a.U_Equiv;
            a.Th_Type = "isotr";
        }
    }
}

} // namespace TSML_Structure_Files
