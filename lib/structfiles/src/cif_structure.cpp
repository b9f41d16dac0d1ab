// CIF structure reader over the CIF document: items and loops are searched by name within a block's
// lines, and the space group is the first symbol (Hermann-Mauguin, then Hall) that builds and holds
// every listed operator, or the listed operators' own group when the file names none.
#include "structfiles/cif_structure.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "cell/displacement_parameters.hpp"
#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "structfiles/cif_document.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_sets.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symbol_forms.hpp"
#include "symtab/settings_table.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

constexpr float Eight_Pi2 = 78.95683f;
constexpr int Max_Blocks = 250;

// The file's lines read once into a CIF document; the readers below search it within line ranges, as
// the public item readers take them.
// Each thread reads into a document of its own that keeps its store from file to file.
struct Cif_View {
    Cif_Document& doc;
    int n = 0;
    // Lines held as strings or as views of the caller's text.
    template <class Line>
    Cif_View(std::span<const Line> l, int count)
        : doc(scratch()), n(std::clamp<int>(count, 0, static_cast<int>(l.size()))) {
        Read_Cif_Document(l.first(static_cast<std::size_t>(n)), doc);
    }
    Cif_View(const Cif_View&) = delete;
    Cif_View& operator=(const Cif_View&) = delete;
    static Cif_Document& scratch() {
        thread_local Cif_Document d;
        return d;
    }
};

// A text-field value without its surrounding blank lines and blanks.
std::string_view text_of(const Cif_Value& v) {
    return v.kind == Cif_Value_Kind::Text_Field ? strip(v.text) : v.text;
}

struct Item_Value {
    bool found = false;
    int line = 0;
    std::string value; // quotes removed; several bare words joined by one blank
    bool quoted = false;
};

// The first item of the name in first..last; a text field gives its first non-blank line.
Item_Value find_item(const Cif_View& v, int first, int last, std::string_view name) {
    Item_Value r;
    const std::string key = Cif_Name_Key(name);
    last = std::min(last, v.n);
    for (const Cif_Block& b : v.doc.blocks) {
        if (b.end_line < first || b.line > last) continue;
        for (const Cif_Item& it : b.items) {
            if (it.line < first || it.line > last || it.name != key) continue;
            r.found = true;
            r.line = it.line;
            if (!it.has_value) return r;
            r.quoted = it.value.quoted();
            if (it.value.kind == Cif_Value_Kind::Text_Field) {
                for (std::string_view rest = it.value.text; !rest.empty();) {
                    const std::size_t e = rest.find('\n');
                    const std::string_view piece = strip(rest.substr(0, e));
                    if (!piece.empty()) {
                        r.value = std::string(piece);
                        break;
                    }
                    rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 1);
                }
                return r;
            }
            r.value = Cif_Item_Text(it);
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

// One number with its uncertainty, through the checked field reader; false for "?", "." and anything
// that is not one finite number.
bool read_value(std::string_view text, float& value, float& sigma) {
    value = 0.0f;
    sigma = 0.0f;
    if (undetermined(text)) return false;
    if (TSML_Text_Tools::Read_Value_Sigma_Field(strip(text), value, sigma)) return true;
    value = sigma = 0.0f;
    return false;
}

// A site row's value, with or without its uncertainty: the checked field.
bool read_site_value(std::string_view word, float& value, float& sigma) {
    return TSML_Text_Tools::Read_Value_Sigma_Field(word, value, sigma);
}

// A value of a site row that is given (not "?" or ".") must read: otherwise the row is refused with its
// line and text ("<item> of <owner>"), where a default (a coordinate 0, Biso 1, the full site) would take
// its place. The message is made only for a refusal: a site file holds thousands of values.
bool given_value(const Cif_Value& c, std::string_view text, float& value, float& sigma, std::string_view item,
                 std::string_view owner, bool& refused) {
    // A bare word holds no blank and never opens with "#": undetermined when it is "?" or ".".
    if (c.kind == Cif_Value_Kind::Bare ? text.size() == 1 && (text[0] == '?' || text[0] == '.')
                                       : undetermined(text))
        return false;
    // A bare word holds no blank.
    if (read_site_value(c.kind == Cif_Value_Kind::Bare ? text : strip(text), value, sigma)) return true;
    value = sigma = 0.0f;
    refused = true;
    std::string what(item);
    what += " of ";
    what += owner;
    Set_Structfile_Error(" Error reading atoms: " + TSML_Text_Tools::Number_Field_Error("", 0, text, what), c.line);
    return false;
}

// The loop holding a name that starts with prefix (and not with exclude), the first such name in
// first..last.
struct Cif_Loop_Ref {
    const Cif_Loop* loop = nullptr;
    bool found = false;
    int header_line = 0; // the line of the name found
    int end_line = 0;
    int incomplete_line = 0; // line of a last row that lacks values

    std::size_t row_count() const { return loop ? loop->row_count() : 0; }
    std::span<const Cif_Value> row(std::size_t r) const { return loop->row(r); }
    int column(std::string_view name) const { return loop ? loop->column(name) : -1; }
};

Cif_Loop_Ref read_loop(const Cif_View& v, int first, int last, std::string_view prefix,
                       std::string_view exclude = {}) {
    Cif_Loop_Ref r;
    last = std::min(last, v.n);
    const std::string head = Cif_Name_Key(prefix), other = Cif_Name_Key(exclude);
    prefix = head;
    exclude = other;
    for (const Cif_Block& b : v.doc.blocks) {
        if (b.end_line < first || b.line > last) continue;
        for (const Cif_Loop& lp : b.loops) {
            for (std::size_t i = 0; i < lp.names.size(); ++i) {
                const int at = lp.name_lines[i];
                if (at < first || at > last || !starts_with_ci(lp.names[i], prefix)) continue;
                if (!exclude.empty() && starts_with_ci(lp.names[i], exclude)) continue;
                r.loop = &lp;
                r.found = true;
                r.header_line = at;
                r.end_line = lp.end_line;
                r.incomplete_line = lp.incomplete_line();
                return r;
            }
        }
    }
    return r;
}

int column_of(const Cif_Loop_Ref& lp, std::string_view name) {
    return lp.column(name);
}

std::string hm_from(const Cif_View& v, int first, int last) {
    Item_Value it = find_item(v, first, last, "_symmetry_space_group_name_H-M");
    if (!it.found || undetermined(it.value)) it = find_item(v, first, last, "_space_group_name_H-M_alt");
    // The reference symbol names the group in files that give no other.
    if (!it.found || undetermined(it.value)) it = find_item(v, first, last, "_space_group_name_H-M_ref");
    if (!it.found || undetermined(it.value)) return {};
    return std::string(strip(it.value));
}

std::string hall_from(const Cif_View& v, int first, int last) {
    Item_Value it = find_item(v, first, last, "_symmetry_space_group_name_Hall");
    if (!it.found || undetermined(it.value)) it = find_item(v, first, last, "_space_group_name_Hall");
    if (!it.found || undetermined(it.value)) return {};
    return std::string(strip(it.value));
}

// A listed operator and its line. The text is the document's own, or one of the store when the
// reader had to join or copy it.
struct Listed_Op {
    std::string_view text;
    int line = 0;
};

std::vector<Listed_Op> listed_ops(const Cif_View& v, int first, int last, std::deque<std::string>& store) {
    std::vector<Listed_Op> ops;
    for (std::string_view name : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
        Cif_Loop_Ref lp = read_loop(v, first, last, name);
        if (!lp.found) {
            Item_Value it = find_item(v, first, last, name); // one operator written as an item
            if (it.found && !undetermined(it.value)) return {{store.emplace_back(it.value), it.line}};
            continue;
        }
        int c = column_of(lp, name);
        if (c >= 0 && lp.row_count() > 0) {
            ops.reserve(lp.row_count());
            for (std::size_t r = 0; r < lp.row_count(); ++r) {
                const Cif_Value& op = lp.row(r)[static_cast<std::size_t>(c)];
                if (!undetermined(text_of(op))) ops.push_back({text_of(op), op.line});
            }
            // Operators written unquoted with blanks split the rows: read such a loop line by line.
            bool split = lp.incomplete_line != 0;
            for (auto& o : ops)
                if (o.text.find(',') == std::string_view::npos) split = true;
            if (!split) return ops;
            ops.clear();
        }
        // Line by line: a quoted text, else the words from the first one holding x, y or z.
        const std::span<const Cif_Value> values = lp.loop->values;
        for (std::size_t i = 0; i < values.size();) {
            std::size_t j = i;
            while (j < values.size() && values[j].line == values[i].line) ++j;
            std::string op;
            for (std::size_t k = i; k < j; ++k)
                if (values[k].quoted()) op = text_of(values[k]);
            if (op.empty()) {
                std::size_t k = i;
                while (k < j && values[k].text.find_first_of("xyzXYZ") == std::string_view::npos) ++k;
                for (; k < j; ++k) {
                    if (!op.empty()) op += ' ';
                    op += values[k].text;
                }
            }
            if (!undetermined(op)) ops.push_back({store.emplace_back(std::move(op)), values[i].line});
            i = j;
        }
        return ops;
    }
    return ops;
}

std::vector<std::string> symops_from(const Cif_View& v, int first, int last) {
    std::deque<std::string> store;
    std::vector<std::string> ops;
    for (const Listed_Op& o : listed_ops(v, first, last, store)) ops.emplace_back(o.text);
    return ops;
}

using TSML_Symmetry::SpaceGroup_Type;

// True when the text is a key of the settings table (case-blind).
bool tabulated_symbol(std::string_view text) {
    if (!TSML_Group_Tables::Settings_Table_Present()) TSML_Group_Tables::Init_Settings_Table();
    // The table is constant: its keys are gathered once.
    static const std::unordered_set<std::string_view> keys = [] {
        std::unordered_set<std::string_view> k;
        for (const auto& row : TSML_Group_Tables::Settings_Table()) k.insert(strip(row.hm_symbol));
        return k;
    }();
    std::string key(strip(text));
    for (char& c : key) c = upper_char(c);
    return keys.count(key) > 0;
}

// With required operators (a symbol's build), missing is the index of the first one the group lacks (-1
// when it holds them all); such a group is left without its texts and Wyckoff positions. A build from
// operator texts takes required, one per text, as the operators read from them.
// How a symbol of the file is read: as written (a key, an H-M or a Hall symbol), as a tabulated H-M
// symbol only, or as a Hall symbol only (its text may also read as another group's H-M symbol).
enum class Symbol_Kind { any, table_hm, hall };

bool build_group(std::string_view text, SpaceGroup_Type& g, const std::vector<std::string_view>* ops,
                 Symbol_Kind kind = Symbol_Kind::any, std::string* why = nullptr,
                 std::span<const TSML_Symmetry::Sym_Oper_Type> required = {}, int* missing = nullptr,
                 bool checked = false) {
    TSML_Symmetry::Reset_Symmetry_Error();
    if (missing) *missing = -1;
    // A symbol's build without required operators goes the same way with none (a tabulated symbol then
    // takes its row's record, built once).
    int none_missing = -1;
    const std::span<const TSML_Symmetry::Sym_Oper_Type> wanted =
        missing ? required : std::span<const TSML_Symmetry::Sym_Oper_Type>();
    int& lacking = missing ? *missing : none_missing;
    if (kind == Symbol_Kind::table_hm) {
        if (!tabulated_symbol(text)) return false;
        TSML_Symmetry::Set_SpaceGroup_Holding(text, g, std::string_view("HMS"), wanted, lacking);
    } else if (kind == Symbol_Kind::hall) {
        TSML_Symmetry::Set_SpaceGroup_Holding(text, g, std::string_view("HAL"), wanted, lacking);
    } else if (missing) {
        TSML_Symmetry::Set_SpaceGroup_Holding(text, g, std::nullopt, required, *missing);
    } else if (!ops) {
        TSML_Symmetry::Set_SpaceGroup_Holding(text, g, std::nullopt, wanted, lacking);
    } else if (ops && required.size() == ops->size()) {
        // The operators read from these very texts: not read again.
        TSML_Symmetry::Set_SpaceGroup_From_Read_Generators(g, *ops, required, checked);
    } else if (ops) {
        const std::vector<std::string> texts(ops->begin(), ops->end());
        TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                                      std::string_view("GEN"));
    }
    bool ok = !TSML_Symmetry::Err_Symmetry.Err_Flag && g.Multiplicity > 0 && !g.Ops.empty();
    if (why) *why = Tessera::trim(TSML_Symmetry::Err_Symmetry.message());
    TSML_Symmetry::Reset_Symmetry_Error();
    return ok;
}

// A listed operator read into its rotation and translation; false when the text is no operator.
struct Read_Op {
    TSML_Symmetry::Rot3 rotation{};
    TSML_Symmetry::Vec3f translation{};
    bool ok = false;
};

Read_Op read_operator(std::string_view text) {
    Read_Op r;
    TSML_Symmetry::Xyz_to_Op(text, 1, r.rotation, r.translation);
    const auto& m = r.rotation;
    const int det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    r.ok = !TSML_Symmetry::Err_Symmetry.Err_Flag && (det == 1 || det == -1);
    TSML_Symmetry::Reset_Symmetry_Error();
    return r;
}

// Symbols to try for a Hermann-Mauguin value: an origin-choice letter S/Z (ICSD) first as ":1"/":2".
struct Candidate {
    std::string text;
    Symbol_Kind kind = Symbol_Kind::any; // table_hm: a reading of a compact symbol, only a tabulated one counts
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
    // A setting mark the symbol's group has not ("P 1 21/c 1 :H") names no group: it is not cut off.
    if (rewritten != t && TSML_Symmetry::Normalised_HM_Symbol(t).empty()) {
        c.push_back({t});
        return c;
    }
    // A symbol as papers print it is read through the table first: as a Hall symbol "P422" means another group.
    if (std::string key = TSML_Symmetry::Normalised_HM_Symbol(rewritten); !key.empty()) c.push_back({key, Symbol_Kind::table_hm});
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

constexpr std::array<const char*, 6> Cell_Names{"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

// Where each cell item stands (0 when absent) and whether its value fails to read as one number.
struct Cell_Places {
    std::array<int, 6> line{};
    std::array<bool, 6> unreadable{};
    std::array<std::string, 6> text{}; // of an unreadable value
    std::array<bool, 6> missing{}; // absent, or given as undetermined ('?', '.')
};

void cell_from(const Cif_View& v, int& first, int last, std::array<float, 6>& values,
               std::array<float, 6>* sigmas, Cell_Places* places = nullptr) {
    values = {1, 1, 1, 90, 90, 90};
    std::array<float, 6> sg{};
    int at = first;
    for (std::size_t i = 0; i < 6; ++i) {
        Item_Value it = find_item(v, first, last, Cell_Names[i]);
        float x = 0, s = 0;
        if (places && it.found) places->line[i] = it.line;
        if (places) places->missing[i] = !it.found || undetermined(it.value);
        if (it.found && read_value(it.value, x, s)) {
            values[i] = x;
            sg[i] = s;
            at = it.line;
        } else if (places && it.found && !undetermined(it.value)) {
            places->unreadable[i] = true;
            places->text[i] = std::string(strip(it.value));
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
    // A count after the symbol (Fe2, O4.5): a number word by the one rule, without exponent.
    auto count_of = [](std::string_view s, float& n) {
        return s.find_first_of("eEdD") == std::string_view::npos && TSML_Text_Tools::Read_Number_Field(s, n);
    };
    for (const std::string& w : words(it.value)) {
        std::string el;
        float n = 1.0f;
        if (w.size() == 1) {
            el = w;
        } else if (count_of(std::string_view(w).substr(1), n)) {
            el = w.substr(0, 1);
        } else if (n = 1.0f; w.size() > 2 && count_of(std::string_view(w).substr(2), n)) {
            el = w.substr(0, 2);
        } else {
            n = 1.0f;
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
            std::size_t h = hash(keys[i]) & mask;
            while (slots[h] != none && keys[slots[h]] != keys[i]) h = (h + 1) & mask;
            if (slots[h] == none) slots[h] = i;
        }
    }
    // Labels are short: FNV-1a over their characters, spread by a multiplication.
    static std::size_t hash(std::string_view key) {
        std::uint64_t h = 14695981039346656037ULL;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ULL) >> 16);
    }
    std::size_t first_of(std::string_view key) const {
        for (std::size_t h = hash(key) & mask; slots[h] != none; h = (h + 1) & mask)
            if (keys[slots[h]] == key) return slots[h];
        return none;
    }
};

// The label of a site row without one: A and its number (kept out of the flattened reader below).
[[gnu::noinline]] std::string numbered_label(std::size_t number) { return "A" + std::to_string(number); }

// The atom sites (and their anisotropic loop), built in place in the list. Flattened: a site row's
// values are read without calls but to the number scan.
[[gnu::flatten]] void atoms_from(const Cif_View& v, int& first, int last, int& atom_count, Atom_List_Type& atoms) {
    atoms = Atom_List_Type{};
    atom_count = 0;
    Cif_Loop_Ref lp = read_loop(v, first, last, "_atom_site_", "_atom_site_aniso_");
    int cx = column_of(lp, "_atom_site_fract_x"), cy = column_of(lp, "_atom_site_fract_y"),
        cz = column_of(lp, "_atom_site_fract_z");
    if (!lp.found || cx < 0 || cy < 0 || cz < 0) {
        // Say what is missing: mmCIF files (dotted names, Cartesian sites) have no fractional columns.
        Set_Structfile_Error(std::string(" Error reading atoms: ") +
                                 (lp.found ? "the atom-site loop lacks" : "no atom-site loop with") +
                                 " fractional coordinates (_atom_site_fract_x, _atom_site_fract_y, _atom_site_fract_z)",
                             lp.header_line);
        return;
    }
    if (lp.incomplete_line) {
        Set_Structfile_Error(" Error reading atoms: the last atom-site row lacks values", lp.incomplete_line);
        return;
    }
    int cl = column_of(lp, "_atom_site_label"), ct = column_of(lp, "_atom_site_type_symbol"),
        co = column_of(lp, "_atom_site_occupancy"), cu = column_of(lp, "_atom_site_u_iso_or_equiv"),
        cb = column_of(lp, "_atom_site_b_iso_or_equiv");
    // A row whose values are all undetermined holds no site.
    std::vector<std::size_t> sites;
    for (std::size_t r = 0; r < lp.row_count(); ++r) {
        for (const Cif_Value& c : lp.row(r))
            if (!undetermined(text_of(c))) {
                sites.push_back(r);
                break;
            }
    }
    const std::size_t n = sites.size();
    if (n > 0) TSML_Atoms::Allocate_Atom_List(static_cast<int>(n), atoms);
    for (std::size_t k = 0; k < n; ++k) {
        const auto row = lp.row(sites[k]);
        auto col = [&](int c) { return text_of(row[static_cast<std::size_t>(c)]); };
        Atom_Type& a = atoms.Atoms[k]; // a fresh atom, as Init_Atom leaves it
        std::string label =
            cl >= 0 && !undetermined(col(cl)) ? std::string(col(cl)) : numbered_label(k + 1);
        a.Label = label;
        if (ct >= 0 && !undetermined(col(ct))) {
            a.Sfac_Symbol = col(ct).substr(0, 4);
            a.Chem_Symbol = chemical_symbol_of(col(ct));
        } else {
            a.Chem_Symbol = chemical_symbol_of(label);
            a.Sfac_Symbol = a.Chem_Symbol.trimmed();
        }
        bool refused = false;
        auto given = [&](int c, float& x, float& sx, const char* item) {
            return given_value(row[static_cast<std::size_t>(c)], col(c), x, sx, item, label, refused);
        };
        static constexpr const char* xyz[3] = {"x", "y", "z"};
        for (std::size_t i = 0; i < 3; ++i) {
            given(i == 0 ? cx : i == 1 ? cy : cz, a.X[i], a.X_Sigma[i], xyz[i]);
            if (refused) return;
        }
        // A missing or undetermined occupancy is marked negative and becomes full at the adjustment.
        a.Occ = 1.0f;
        if (co >= 0 && !given(co, a.Occ, a.Occ_Sigma, "the occupancy")) {
            if (refused) return;
            a.Occ = -1.0f;
        } else if (a.Occ < 0.0f) {
            // A negative occupancy written in the file is no site (and would read as the full one).
            Set_Structfile_Error(" Error reading atoms: the occupancy of " + label + " is negative",
                                 row[static_cast<std::size_t>(co)].line);
            return;
        }
        float u = 0, us = 0;
        if (cu >= 0 && given(cu, u, us, "U_iso")) {
            a.U_Equiv = u;
            a.Biso = Eight_Pi2 * u;
            a.Biso_Sigma = Eight_Pi2 * us;
        } else if (refused) {
            return;
        } else if (cb >= 0 && given(cb, a.Biso, a.Biso_Sigma, "B_iso")) {
            a.U_Equiv = a.Biso / Eight_Pi2;
        }
        if (refused) return;
        a.U_Type = "u_ij";
    }
    int stop = lp.end_line;
    // The anisotropic loop may stand anywhere in the block.
    Cif_Loop_Ref an = read_loop(v, first, last, "_atom_site_aniso_");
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
                const std::string_view lab = text_of(row[static_cast<std::size_t>(al)]);
                std::size_t at = by_label.first_of(lab);
                if (at == Label_Index::none) at = by_key.first_of(four_character_key(lab));
                if (at == Label_Index::none) continue;
                Atom_Type* hit = &atoms.Atoms[at];
                bool refused = false;
                for (std::size_t k = 0; k < 6 && !refused; ++k) {
                    const Cif_Value& c = row[static_cast<std::size_t>(cols[k])];
                    given_value(c, text_of(c), hit->U[k], hit->U_Sigma[k], "the anisotropic parameters", lab,
                                refused);
                }
                if (refused) return;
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

namespace {

// The one place the reader sets the cell, through the readers' shared check: a value that does not read
// as a number counts as no finite number, and the failure names the line of the first bad item (of
// the last cell item when the values only fail together).
bool set_cell(const std::array<float, 6>& cv, const std::array<float, 6>& cs, const Cell_Places& places,
              std::optional<std::string_view> frame, int first, Cell_Type& cell) {
    // A cell item left out would give a unit cube or a right angle the structure does not have.
    std::string missing;
    for (std::size_t i = 0; i < 6; ++i)
        if (places.missing[i]) missing += (missing.empty() ? "" : ", ") + std::string(Cell_Names[i]);
    if (!missing.empty()) {
        Set_Structfile_Error(" => The cell of this file lacks " + missing);
        return false;
    }
    // A value that is no number is named with its text ("1.2.3"), not as the infinity it stands for below.
    for (std::size_t i = 0; i < 6; ++i)
        if (places.unreadable[i]) {
            set_cell_error("", places.line[i],
                           TSML_Text_Tools::Number_Field_Error("", 0, places.text[i], Cell_Names[i]));
            return false;
        }
    std::array<float, 6> v = cv;
    int line = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        if (places.unreadable[i]) v[i] = std::numeric_limits<float>::infinity();
        const bool bad = !std::isfinite(v[i]) || (i < 3 ? !(v[i] >= Min_Cell_Length && v[i] <= Max_Cell_Length)
                                                        : !(v[i] > 0.0f && v[i] < 180.0f));
        if (bad && line == 0) line = places.line[i];
    }
    if (line == 0) line = *std::max_element(places.line.begin(), places.line.end());
    return set_file_cell("", line ? line : first, v, cell, frame && !frame->empty() ? *frame : std::string_view("A"),
                         &cs);
}


// A symbol's setting letters cut off (":1", ":2", ":H", ":R"), blanks out, in upper case: the symbol of
// the group whatever the setting of its origin or axes.
std::string without_setting(std::string_view symbol) {
    std::string out;
    for (char ch : symbol.substr(0, symbol.find(':')))
        if (ch != ' ') out += upper_char(ch);
    return out;
}

// The Hall symbol beside the H-M symbol that built the group: the same group, or the setting that the
// H-M symbol leaves open (an origin choice or axes, without suffix) and the Hall symbol fixes, which is
// then the group read. A Hall symbol of another group or setting is refused, naming both. A Hall
// symbol that builds no group, or lacks a listed operator, leaves the H-M group.
bool with_hall_symbol(const Cif_View& v, int first, int last, const std::string& hm, const std::string& hall,
                      std::span<const TSML_Symmetry::Sym_Oper_Type> read, bool listed, SpaceGroup_Type& group) {
    // The usual file: the Hall symbol of the group's own setting, as the table spells it.
    auto spaced = [](std::string_view t) {
        std::string out;
        for (const std::string& w : words(t)) out += (out.empty() ? "" : " ") + w;
        for (char& ch : out) ch = upper_char(ch);
        return out;
    };
    if (spaced(group.Hall_Symbol.view()) == spaced(hall)) return true;
    // The Hall symbol's whole record, built once: it is the one read when the Hall symbol fixes the
    // setting, and is named when it is refused (its positions are left to a reader; a symbol the table
    // spells so takes its row's record).
    SpaceGroup_Type by_hall;
    if (!build_group(hall, by_hall, nullptr, Symbol_Kind::hall)) return true;
    // The same settings row (its Hall symbol as the table spells it), or the same operators: one group.
    if (spaced(by_hall.Hall_Symbol.view()) == spaced(group.Hall_Symbol.view()) ||
        TSML_Symmetry::Same_Operator_Set(group, by_hall))
        return true;
    if (listed && !TSML_Symmetry::Holds_Operators(by_hall, read)) return true;
    bool suffix = false; // the H-M text names its setting
    for (const Candidate& c : hm_candidates(hm))
        suffix = suffix || (c.kind == Symbol_Kind::any && c.text.find(':') != std::string::npos);
    const bool open = !suffix && group.Number > 0 && by_hall.Number == group.Number &&
                      without_setting(group.HM_Symbol.view()) == without_setting(by_hall.HM_Symbol.view());
    if (open) {
        group = std::move(by_hall);
        return true;
    }
    TSML_Symmetry::Reset_SpaceGroup(group);
    Item_Value at = find_item(v, first, last, "_symmetry_space_group_name_Hall");
    if (!at.found || undetermined(at.value)) at = find_item(v, first, last, "_space_group_name_Hall");
    Set_Structfile_Error(" => The space group '" + hm + "' of this file is not that of its Hall symbol '" + hall +
                             "' (" + (by_hall.Number > 0 ? Tessera::trim(by_hall.HM_Symbol.view()) : std::string("another setting")) + ")",
                         at.line);
    return false;
}

// The space group, built once in the usual case: the first symbol (Hermann-Mauguin, then Hall) that
// builds and holds every listed operator. A named group that lacks a listed operator is an
// inconsistency, unless the operators build the same group in another setting (origin choices);
// without a symbol the operators build the group.
bool group_from(const Cif_View& v, int first, int last, SpaceGroup_Type& group) {
    std::deque<std::string> store;
    const std::vector<Listed_Op> ops = listed_ops(v, first, last, store);
    std::vector<TSML_Symmetry::Sym_Oper_Type> read;
    read.reserve(ops.size());
    bool checked = true; // every text read in the plain form, a valid generator
    for (const Listed_Op& o : ops) {
        TSML_Symmetry::Sym_Oper_Type plain;
        if (TSML_Symmetry::Read_Plain_Generator(o.text, plain.Rotation, plain.Translation)) {
            read.push_back(plain);
            continue;
        }
        checked = false;
        const Read_Op r = read_operator(o.text);
        read.push_back({r.rotation, r.translation});
        if (!r.ok) {
            TSML_Symmetry::Reset_SpaceGroup(group);
            Set_Structfile_Error(" => Invalid symmetry operator in this file: '" + std::string(o.text) + "'", o.line);
            return false;
        }
    }
    const std::string hm = hm_from(v, first, last);
    std::vector<Candidate> candidates = hm_candidates(hm);
    std::string hall = hall_from(v, first, last);
    if (!hall.empty()) candidates.push_back({hall, Symbol_Kind::hall});
    std::string named; // the first symbol that built
    const Listed_Op* lacking = nullptr;
    int named_number = 0;
    std::vector<std::string> tried; // symbols built that lack an operator, in upper case
    for (const Candidate& c : candidates) {
        if (c.text.empty()) continue;
        std::string upper(strip(c.text));
        for (char& ch : upper) ch = upper_char(ch);
        if (std::find(tried.begin(), tried.end(), upper) != tried.end()) continue;
        // The listed operators are checked within the build: a group lacking one is not completed.
        int missing = -1;
        if (!build_group(c.text, group, nullptr, c.kind, nullptr, read, ops.empty() ? nullptr : &missing))
            continue;
        tried.push_back(std::move(upper));
        const Listed_Op* m = missing >= 0 && missing < static_cast<int>(ops.size())
                                 ? &ops[static_cast<std::size_t>(missing)]
                                 : nullptr;
        if (!m)
            return c.kind == Symbol_Kind::hall || hall.empty() ||
                   with_hall_symbol(v, first, last, hm, hall, read, !ops.empty(), group);
        if (named.empty()) {
            named = c.text;
            lacking = m;
            named_number = group.Number;
        }
    }
    if (ops.empty()) {
        TSML_Symmetry::Reset_SpaceGroup(group);
        // No line holds what is missing: the message names none. A symbol that was there but built no
        // group is named.
        std::string unknown;
        for (const char* s : {"_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt", "_space_group_name_H-M_ref",
                              "_symmetry_space_group_name_Hall", "_space_group_name_Hall"}) {
            const Item_Value it = find_item(v, first, last, s);
            if (it.found && !undetermined(it.value)) {
                unknown = std::string(strip(it.value));
                break;
            }
        }
        Set_Structfile_Error(" => No Space Group/No Symmetry information in this file" +
                             (unknown.empty() ? std::string()
                                              : ": the symbol '" + unknown +
                                                    "' names no space group the program knows, and no symmetry "
                                                    "operator is listed"));
        return false;
    }
    // Views of the document's texts (or of the store's): no copies.
    std::vector<std::string_view> texts;
    texts.reserve(ops.size());
    for (const Listed_Op& o : ops) texts.push_back(o.text);
    std::string why;
    if (!build_group("", group, &texts, Symbol_Kind::any, &why, read, nullptr, checked)) {
        TSML_Symmetry::Reset_SpaceGroup(group);
        Set_Structfile_Error(" => The symmetry operators of this file build no space group" +
                                 (why.empty() ? std::string() : ": " + why),
                             ops.front().line);
        return false;
    }
    if (!named.empty() && (named_number <= 0 || group.Number != named_number)) {
        TSML_Symmetry::Reset_SpaceGroup(group);
        Set_Structfile_Error(" => The space group '" + named + "' of this file lacks its listed operator '" +
                                 std::string(lacking->text) + "'",
                             lacking->line);
        return false;
    }
    return true;
}

} // namespace

void Cif_Get_Atoms(std::span<const std::string> lines, int& first, int last, int& atom_count, Atom_List_Type& atoms) {
    atoms_from(Cif_View(lines, static_cast<int>(lines.size())), first, last, atom_count, atoms);
}

namespace {

template <class Line>
void read_cif_structure(std::span<const Line> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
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
    // The phase's block, as every reader of a CIF's structure chooses it; a phase beyond the blocks
    // finds nothing.
    const std::vector<const Cif_Block*> blocks = Cif_Structure_Blocks(v.doc);
    if (static_cast<int>(blocks.size()) >= Max_Blocks) {
        Set_Structfile_Error(" => Too many phases in this file", blocks[Max_Blocks - 1]->line);
        return;
    }
    int first = n, last = n;
    if (p <= static_cast<int>(blocks.size())) {
        const Cif_Block& b = *blocks[static_cast<std::size_t>(p - 1)];
        first = b.line;
        last = std::min(n, std::max(b.end_line, b.line));
    }

    // Atoms, then the cell (a file without fractional sites, an mmCIF entry, is told so first).
    int na = 0;
    int f = first;
    atoms_from(v, f, last, na, atoms);
    if (Err_Structfile.Err_Flag) return;

    std::array<float, 6> cv{}, cs{};
    Cell_Places places;
    f = first;
    cell_from(v, f, last, cv, &cs, &places);
    if (!set_cell(cv, cs, places, frame, first, cell)) return;

    if (!group_from(v, first, last, group)) return;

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

} // namespace

void Read_Cif_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
    read_cif_structure(lines, line_count, cell, group, atoms, frame, phase);
}

void Read_Cif_Structure(std::span<const std::string_view> lines, int line_count, Cell_Type& cell,
                        SpaceGroup_Type& group, Atom_List_Type& atoms, std::optional<std::string_view> frame,
                        std::optional<int> phase) {
    read_cif_structure(lines, line_count, cell, group, atoms, frame, phase);
}

} // namespace TSML_Structure_Files
