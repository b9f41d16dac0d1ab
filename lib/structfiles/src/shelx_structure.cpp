// SHELX reader. Every instruction and atom is a record: a line and the lines that continue it (a line
// whose last word is "=" or ends with "=" goes on in the next one, after any field). Instructions are
// the first word of a record (a title mentioning "unit cell" is no CELL), the atom walk stops at HKLF or
// END and passes over instruction records, and free variables, SFAC lines and SYMM lines grow with the
// file. A missing or impossible cell, a SYMM operator that is none, and an
// atom whose sfac number is not in the element list or whose values are not finite are errors of the
// line, never a structure with something left out.
#include "structfiles/shelx_structure.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "math/error_states.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

constexpr float Eight_Pi2 = 78.95683f;

// Instruction names (first four characters of a first word) that never start an atom line.
constexpr const char* Instructions[] = {
    "TITL", "CELL", "ZERR", "LATT", "SYMM", "SFAC", "UNIT", "FVAR", "L.S.", "CGLS", "BOND", "FMAP", "PLAN",
    "LIST", "WGHT", "ACTA", "CONF", "HTAB", "EQIV", "DFIX", "DANG", "SADI", "SAME", "FLAT", "DELU", "SIMU",
    "RIGU", "ISOR", "CHIV", "FRAG", "FEND", "EXYZ", "EADP", "AFIX", "HFIX", "PART", "RESI", "MOVE", "OMIT",
    "SHEL", "BASF", "TWIN", "EXTI", "SWAT", "MERG", "SPEC", "ANIS", "TEMP", "SIZE", "MORE", "LAUE", "BLOC",
    "DAMP", "STIR", "WPDB", "HKLF", "END",  "REM",  "MPLA", "RTAB", "CONN", "BIND", "FREE", "SUMP", "HOPE",
    "BUMP", "NCSY", "DISP", "ABIN", "ANSC", "ANSR", "XNPD", "GRID", "LONE", "NEUT", "DEFS",
    "WIGL", "TIME", "PRIG", "NOTR"};

std::string upper4(std::string_view w) { return TSML_Text_Tools::Upper_Case(w.substr(0, std::min<std::size_t>(4, w.size()))); }

bool is_instruction(std::string_view word) {
    std::string u = upper4(word);
    for (const char* i : Instructions)
        if (u == i) return true;
    return false;
}

bool is_comment(std::string_view s) {
    std::string_view t = strip_left(s);
    return t.empty() || t[0] == '!' || upper4(t).substr(0, 3) == "REM";
}

// A SHELX record: a line and the lines that continue it, read as one, its words each with its line.
struct Shelx_Word {
    std::string text;
    int line = 0;
};

struct Shelx_Record {
    int line = 0; // its first line
    int next = 0; // the line after its last
    std::vector<Shelx_Word> words;
    std::string text; // the lines joined by one blank, without their "="
    int beyond80 = 0; // the first line with text past column 80 (cut there when read by columns), or 0

    std::string rest() const { // the text after the first word
        const std::string_view t = strip_left(text);
        const std::size_t e = t.find_first_of(" \t");
        return e == std::string_view::npos ? std::string() : std::string(strip(t.substr(e)));
    }
};

// The record that opens at line l (1-based, at most last): a line ending with "=", the "=" alone or at
// the end of its last word, continues in the next line. SHELX reads 80 columns of an atom line: with
// columns80 each line is cut there first, and the first line with text beyond is kept.
Shelx_Record shelx_record(std::span<const std::string> lines, int l, int last, bool columns80) {
    Shelx_Record r;
    r.line = l;
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (bool more = true; more && l <= last; ++l) {
        std::string_view s = lines[static_cast<std::size_t>(l - 1)];
        if (columns80 && s.size() > 80) {
            if (!strip(s.substr(80)).empty() && r.beyond80 == 0) r.beyond80 = l;
            s = s.substr(0, 80);
        }
        std::string_view body = strip(s);
        more = !body.empty() && body.back() == '=';
        if (more) body = strip(body.substr(0, body.size() - 1));
        if (!r.text.empty() && !body.empty()) r.text += ' ';
        r.text += body;
        for (std::string& w : words(body)) r.words.push_back({std::move(w), l});
    }
    r.next = l;
    return r;
}

// The first record of first..last whose first word is the instruction; rest = the text after that word.
int find_instruction(std::span<const std::string> lines, int first, int last, std::string_view name, std::string& rest) {
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (int l = std::max(first, 1); l <= last;) {
        if (is_comment(lines[static_cast<std::size_t>(l - 1)])) {
            ++l;
            continue;
        }
        const Shelx_Record r = shelx_record(lines, l, last, false);
        if (!r.words.empty() && upper4(r.words[0].text) == name) {
            rest = r.rest();
            return l;
        }
        l = r.next;
    }
    rest.clear();
    return 0;
}

// Numbers of a text, as many as it holds; false when a word is not a finite number.
bool numbers_of(std::string_view text, std::vector<float>& v) {
    Numbers_Read r = read_numbers(text);
    v = std::move(r.values);
    return r.complete && v.size() == words(text).size();
}

// A word read as one number: none, a finite one, or one that is not finite ("nan", "inf", 1e39).
enum class Word_Number { None, Finite, Not_Finite };

Word_Number word_number(std::string_view word, float& x) {
    Numbers_Read r = read_numbers(word);
    if (r.complete && r.values.size() == 1 && words(word).size() == 1) {
        x = r.values[0];
        return std::isfinite(x) ? Word_Number::Finite : Word_Number::Not_Finite;
    }
    // GETNUM refuses "nan" and "inf"; they are numbers still, and no float holds them.
    double d = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
    const bool whole = end == word.data() + word.size() && !word.empty();
    if (whole && (ec == std::errc::result_out_of_range || (ec == std::errc{} && !(std::fabs(d) <= FLT_MAX))))
        return Word_Number::Not_Finite;
    return Word_Number::None;
}

bool one_number(std::string_view word, float& x) { return word_number(word, x) == Word_Number::Finite; }

// SYMM instructions from first on, with their lines; each text kept to 60 characters.
struct Symm_Text {
    int line = 0;
    std::string text;
};

std::vector<Symm_Text> symm_instructions(std::span<const std::string> lines, int first, int last) {
    std::vector<Symm_Text> found;
    std::string rest;
    for (int l = first; (l = find_instruction(lines, l, last, "SYMM", rest)) != 0; ++l)
        found.push_back({l, rest.substr(0, std::min<std::size_t>(60, rest.size()))});
    return found;
}

// SHELX lists at most the operators of a group of order 192 without its centring and inversion twice.
constexpr std::size_t Max_Symm_Lines = 384;

// A rotation part that a space-group operator can have: small integers, determinant +-1 and a finite
// order (an integer 3x3 matrix of finite order has order 1, 2, 3, 4 or 6).
bool crystallographic_rotation(const TSML_Symmetry::Rot3& r) {
    for (const auto& row : r)
        for (int x : row)
            if (x > 2 || x < -2) return false;
    const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det != 1 && det != -1) return false;
    const TSML_Symmetry::Rot3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    TSML_Symmetry::Rot3 p = r;
    for (int order = 1; order <= 6; ++order) {
        if (p == identity) return true;
        TSML_Symmetry::Rot3 q{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) q[i][j] += p[i][k] * r[k][j];
        p = q;
    }
    return false;
}

// Reads every SYMM operator alone, so that a bad one is named with its line; false with the error set.
bool symm_operators_valid(const std::vector<Symm_Text>& symm) {
    if (symm.size() > Max_Symm_Lines) {
        Set_Structfile_Error(" => More than " + std::to_string(Max_Symm_Lines) + " SYMM instructions in this file",
                             symm[Max_Symm_Lines].line);
        return false;
    }
    for (const Symm_Text& s : symm) {
        TSML_Symmetry::Rot3 r{};
        TSML_Symmetry::Vec3f t{};
        TSML_Symmetry::Xyz_to_Op(s.text, 1, r, t);
        std::string why;
        if (TSML_Symmetry::Err_Symmetry.Err_Flag) why = Tessera::trim_both(TSML_Symmetry::Err_Symmetry.message());
        else if (!crystallographic_rotation(r)) why = "its rotation part is no crystallographic rotation";
        else if (!all_finite({t[0], t[1], t[2]})) why = "its translation is not finite";
        TSML_Symmetry::Reset_Symmetry_Error();
        if (why.empty()) continue;
        Set_Structfile_Error(" => Invalid symmetry operator in SYMM instruction: " + std::string(strip(s.text)) + " -> " +
                                 why,
                             s.line);
        return false;
    }
    return true;
}

} // namespace

void Read_Shx_Titl(std::span<const std::string> lines, int& first, int last, std::string& title) {
    std::string rest;
    int l = find_instruction(lines, first, last, "TITL", rest);
    title = rest;
    if (l) first = l;
}

void Read_Shx_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* sigmas, float* wavelength, int* z) {
    cell = {};
    if (sigmas) *sigmas = {};
    if (wavelength) *wavelength = 0.0f;
    if (z) *z = 0;
    std::string rest;
    std::vector<float> v;
    int l = find_instruction(lines, first, last, "CELL", rest);
    if (!l) return;
    first = l;
    if (numbers_of(rest, v) && v.size() == 7) {
        if (wavelength) *wavelength = v[0];
        std::copy(v.begin() + 1, v.end(), cell.begin());
    }
    l = find_instruction(lines, first, last, "ZERR", rest);
    if (!l) return;
    first = l;
    if (numbers_of(rest, v) && v.size() == 7) {
        if (z && std::fabs(v[0]) < 1.0e6f) *z = static_cast<int>(std::lround(v[0]));
        if (sigmas) std::copy(v.begin() + 1, v.end(), sigmas->begin());
    }
}

bool Read_Shx_Latt(std::span<const std::string> lines, int& first, int last, int& latt) {
    latt = 1;
    std::string rest;
    std::vector<float> v;
    int l = find_instruction(lines, first, last, "LATT", rest);
    if (!l) return true;
    first = l;
    // Any other value would build a different group (LATT 1 is centric), so none stands in for it.
    if (!numbers_of(rest, v) || v.size() != 1 || v[0] != std::round(v[0]) || std::fabs(v[0]) < 1.0f ||
        std::fabs(v[0]) > 7.0f) {
        Set_Structfile_Error(" => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"" +
                                 std::string(strip(rest)) + "\"",
                             l);
        return false;
    }
    latt = static_cast<int>(v[0]);
    return true;
}

void Read_Shx_Symm(std::span<const std::string> lines, int& first, int last, int& count,
                   std::vector<std::string>& ops) {
    ops.clear();
    const std::vector<Symm_Text> symm = symm_instructions(lines, first, last);
    for (const Symm_Text& s : symm) ops.push_back(s.text);
    count = static_cast<int>(ops.size());
    if (!symm.empty()) first = symm.back().line + 1;
}

void Read_Shx_Content(std::span<const std::string> lines, int& first, int last, int& count,
                      std::vector<std::string>& symbols, std::vector<float>* contents) {
    symbols.clear();
    if (contents) contents->assign(15, 0.0f);
    std::string rest;
    int l = first, found = 0;
    while ((l = find_instruction(lines, l, last, "SFAC", rest)) != 0) {
        auto w = words(rest);
        float x = 0;
        // Long form: symbol followed by scattering coefficients.
        if (w.size() > 1 && one_number(w[1], x)) symbols.push_back(w[0].substr(0, 2));
        else
            for (auto& s : w) symbols.push_back(s.substr(0, 2));
        found = l;
        ++l;
    }
    count = static_cast<int>(symbols.size());
    if (!found) return;
    first = found;
    if (contents) {
        std::vector<float> v;
        if (find_instruction(lines, found, last, "UNIT", rest)) {
            numbers_of(rest, v);
            if (v.size() > contents->size()) contents->resize(v.size(), 0.0f);
            std::copy(v.begin(), v.end(), contents->begin());
        }
    }
}

void Read_Shx_Fvar(std::span<const std::string> lines, int& first, int last, int& count, std::vector<float>& fvar) {
    fvar.assign(1, 1.0f);
    count = 1;
    std::string rest;
    std::vector<float> all, v;
    int l = first, found = 0;
    while ((l = find_instruction(lines, l, last, "FVAR", rest)) != 0) {
        numbers_of(rest, v);
        all.insert(all.end(), v.begin(), v.end());
        found = l;
        ++l;
    }
    if (!found) return;
    first = found;
    if (!all.empty()) {
        fvar = all;
        count = static_cast<int>(all.size());
    }
}

void Read_Shx_Atoms(std::span<const std::string> lines, int& first, int last, int nfvar, std::span<const float> fvar,
                    std::span<const std::string> elements, const Cell_Type& cell, Atom_List_Type& atoms,
                    std::vector<std::string>* notes) {
    atoms = Atom_List_Type{};
    std::vector<Atom_Type> work;
    std::vector<std::string> peaks; // labels of the Q peaks left out
    auto q_peak = [](std::string_view label) {
        return label.size() > 1 && (label[0] == 'Q' || label[0] == 'q') &&
               label.find_first_not_of("0123456789", 1) == std::string_view::npos;
    };
    last = std::min<int>(last, static_cast<int>(lines.size()));
    int nel = static_cast<int>(elements.size());
    for (int l = std::max(first, 1); l <= last;) {
        if (is_comment(lines[static_cast<std::size_t>(l - 1)])) {
            ++l;
            continue;
        }
        const Shelx_Record rec = shelx_record(lines, l, last, true);
        l = rec.next;
        if (rec.words.empty()) continue;
        const std::string& label = rec.words[0].text;
        std::string head = upper4(label);
        if (head == "HKLF" || head == "END") break;
        if (is_instruction(label)) continue;
        // What SHELX leaves unread past column 80 would be a value cut short, or a field lost.
        if (rec.beyond80) {
            Set_Structfile_Error(" => Atom " + label + ": the line runs past the 80 columns SHELX reads; continue it "
                                 "on the next line after \"=\"",
                                 rec.beyond80);
            first = rec.line;
            return;
        }
        // label sfac x y z [sof [U | U11 U22 U33 U23 U13 U12]], a Q peak with its height after U.
        std::size_t nw = rec.words.size();
        std::size_t examined = nw == 5 ? 5 : nw == 6 ? 6 : (nw == 7 || nw == 8) ? 7 : nw == 12 ? 12 : 0;
        if (!examined) continue;
        std::vector<float> v(examined, 0.0f);
        bool numbers = true, finite = true;
        const Shelx_Word* bad = nullptr;
        for (std::size_t i = 1; i < examined && numbers; ++i) {
            Word_Number k = word_number(rec.words[i].text, v[i]);
            numbers = k != Word_Number::None;
            if (k == Word_Number::Not_Finite && finite) bad = &rec.words[i];
            finite = finite && k == Word_Number::Finite;
        }
        if (!numbers) continue;
        // A record whose label is itself a number is no atom: it is passed over rather than refused.
        float label_value = 0.0f;
        const bool atom_line = word_number(label, label_value) != Word_Number::Finite;
        const bool sfac_known = v[1] == std::round(v[1]) && v[1] >= 1.0f && v[1] <= static_cast<float>(nel);
        if (!atom_line) continue;
        if (!finite) {
            Set_Structfile_Error(" => Atom " + label + ": " + bad->text + " is not a finite number", bad->line);
            first = rec.line;
            return;
        }
        if (!sfac_known) {
            Set_Structfile_Error(" => Atom " + label + ": scattering-factor number " + rec.words[1].text +
                                     " is not in the SFAC list (" + std::to_string(nel) +
                                     (nel == 1 ? " element)" : " elements)"),
                                 rec.line);
            first = rec.line;
            return;
        }
        if (q_peak(label)) {
            peaks.push_back(label);
            continue;
        }
        int sfac = static_cast<int>(v[1]);
        Atom_Type a;
        TSML_Atoms::Init_Atom(a);
        a.Label = label.substr(0, std::min<std::size_t>(4, label.size()));
        a.Chem_Symbol = chemical_symbol_of(elements[static_cast<std::size_t>(sfac - 1)]);
        a.Sfac_Symbol = a.Chem_Symbol.trimmed();
        a.X = {v[2], v[3], v[4]};
        if (examined >= 6) a.Occ = v[5];
        a.U_Type = "u_ij";
        if (examined == 7) {
            a.U_Equiv = v[6];
            a.Th_Type = "isotr";
        } else if (examined == 12) {
            a.U = {v[6], v[7], v[8], v[11], v[10], v[9]};
            a.Th_Type = "aniso";
        }
        work.push_back(a);
    }
    first = last;
    if (notes && !peaks.empty()) {
        std::string list;
        for (const std::string& q : peaks) list += (list.empty() ? "" : ", ") + q;
        notes->push_back(" => " + std::to_string(peaks.size()) + (peaks.size() == 1 ? " Q peak" : " Q peaks") +
                         " (difference-map maxima, not atoms) left out: " + list);
    }
    if (work.empty()) return;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(work.size()), atoms);
    std::copy(work.begin(), work.end(), atoms.Atoms.begin());
    int nf = std::min<int>(nfvar, static_cast<int>(fvar.size()));
    for (std::size_t k = 0; k < atoms.Atoms.size(); ++k) {
        Atom_Type& a = atoms.Atoms[k];
        for (float& x : a.X)
            if (x >= 10.0f) x -= 10.0f;
        float s = a.Occ, as = std::fabs(s);
        if (as > 10.0f) {
            bool hit = false;
            for (int m = 2; m <= nf; ++m) {
                if (10.0f * static_cast<float>(m) < as && as < 10.0f * static_cast<float>(m + 1)) {
                    float p = as - 10.0f * static_cast<float>(m);
                    float fv = fvar[static_cast<std::size_t>(m - 1)];
                    a.Occ = s > 0 ? p * fv : p * (1.0f - fv);
                    hit = true;
                    break;
                }
            }
            if (!hit && s > 0) a.Occ = s - 10.0f;
        }
        // A fixed displacement parameter is written 10 + U (-10 + U below zero), as coordinates and site
        // factors are.
        const auto unfix = [](float& u) {
            if (u > 5.0f && u < 15.0f) u -= 10.0f;
            else if (u < -5.0f && u > -15.0f) u += 10.0f;
        };
        if (a.Th_Type == "aniso")
            for (float& u : a.U) unfix(u);
        else
            unfix(a.U_Equiv);
        if (a.Th_Type == "aniso") {
            a.U_Equiv = TSML_Crystal_Metrics::U_Equivalent(cell, a.U);
            a.Biso = Eight_Pi2 * a.U_Equiv;
        } else {
            float u = a.U_Equiv;
            if (u < 0.0f && -u >= 0.5f && -u <= 5.0f) {
                for (std::size_t j = k; j-- > 0;) {
                    const Atom_Type& p = atoms.Atoms[j];
                    if (p.Chem_Symbol.trimmed() == "H") continue;
                    // A parent given isotropically lends its own U.
                    float up = p.Th_Type == "aniso" ? TSML_Crystal_Metrics::U_Equivalent(cell, p.U) : p.U_Equiv;
                    a.U_Equiv = -u * up;
                    a.Biso = Eight_Pi2 * a.U_Equiv;
                    break;
                }
            }
        }
    }
}

void Read_Shx_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame, std::vector<std::string>* notes) {
    Reset_Structfile_Error();
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    lines = lines.first(static_cast<std::size_t>(std::max(n, 0)));
    int first = 1;
    std::string rest;
    std::vector<float> v;
    const int cell_line = find_instruction(lines, 1, n, "CELL", rest);
    if (!cell_line) {
        Set_Structfile_Error(" => No CELL instruction in this file");
        return;
    }
    if (!numbers_of(rest, v) || v.size() != 7) {
        // A word such as 1e39 or nan among seven numbers is an impossible cell value, not a malformed line.
        const std::vector<std::string> w = words(rest);
        static constexpr const char* names[] = {"the wavelength", "a", "b", "c", "alpha", "beta", "gamma"};
        float x = 0.0f;
        std::size_t numbers = 0, bad = w.size();
        for (std::size_t i = 0; i < w.size(); ++i) {
            const Word_Number k = word_number(w[i], x);
            numbers += k != Word_Number::None;
            if (k == Word_Number::Not_Finite && bad == w.size()) bad = i;
        }
        if (w.size() == 7 && numbers == 7 && bad < 7)
            set_cell_error("", cell_line, std::string(names[bad]) + " = " + w[bad] + " is not a finite number");
        else
            Set_Structfile_Error(" => Bad CELL instruction: the wavelength and six cell parameters are needed", cell_line);
        return;
    }
    // The instructions of numbers read after CELL: a damaged word refuses its line, never leaves the value
    // at its default (LATT 1, no su, no content) or the free variables short.
    for (const char* key : {"ZERR", "LATT", "UNIT", "FVAR"})
        for (int l = 1; (l = find_instruction(lines, l, n, key, rest)) != 0; ++l)
            if (const auto bad = TSML_Text_Tools::First_Non_Number(rest); bad.place > 0) {
                Set_Structfile_Error(std::string(" => Bad ") + key + " instruction: " +
                                         TSML_Text_Tools::Number_Field_Error({}, 0, bad.text),
                                     l);
                return;
            }
    std::array<float, 6> c{}, cs{};
    Read_Shx_Cell(lines, first, n, c, &cs);
    if (!set_file_cell("", cell_line, c, cell, frame && !frame->empty() ? *frame : std::string_view("A"), &cs)) return;
    int latt = 1;
    const int latt_line = find_instruction(lines, first, n, "LATT", rest);
    if (!Read_Shx_Latt(lines, first, n, latt)) return;
    const std::vector<Symm_Text> symm = symm_instructions(lines, first, n);
    if (!symm_operators_valid(symm)) return;
    int ng = 0;
    std::vector<std::string> gen;
    Read_Shx_Symm(lines, first, n, ng, gen);
    if (latt >= 1) gen.emplace_back("-X,-Y,-Z");
    switch (std::abs(latt)) {
    case 2: gen.emplace_back("X+1/2,Y+1/2,Z+1/2"); break;
    case 3:
        gen.emplace_back("X+2/3,Y+1/3,Z+1/3");
        gen.emplace_back("X+1/3,Y+2/3,Z+2/3");
        break;
    case 4:
        gen.emplace_back("X,Y+1/2,Z+1/2");
        gen.emplace_back("X+1/2,Y,Z+1/2");
        gen.emplace_back("X+1/2,Y+1/2,Z");
        break;
    case 5: gen.emplace_back("X,Y+1/2,Z+1/2"); break;
    case 6: gen.emplace_back("X+1/2,Y,Z+1/2"); break;
    case 7: gen.emplace_back("X+1/2,Y+1/2,Z"); break;
    default: break;
    }
    if (gen.empty()) gen.emplace_back("X,Y,Z");
    TSML_Symmetry::Reset_Symmetry_Error();
    TSML_Symmetry::Set_SpaceGroup("", group, std::span<const std::string>(gen), static_cast<int>(gen.size()),
                                  std::string_view("gen"));
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || group.Multiplicity < 1) {
        Set_Structfile_Error(" => The SYMM and LATT instructions build no space group: " +
                                 Tessera::trim_both(TSML_Symmetry::Err_Symmetry.message()),
                             !symm.empty() ? symm.front().line : latt_line);
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Reset_SpaceGroup(group); // nothing half built is handed on
        return;
    }
    int nel = 0;
    std::vector<std::string> el;
    Read_Shx_Content(lines, first, n, nel, el);
    int nfv = 1;
    std::vector<float> fv;
    Read_Shx_Fvar(lines, first, n, nfv, fv);
    Read_Shx_Atoms(lines, first, n, nfv, fv, el, cell, atoms, notes);
    if (Err_Structfile.Err_Flag) return;
    for (auto& a : atoms.Atoms) {
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, group);
        if (a.Th_Type == "aniso") {
            a.U_Equiv = TSML_Crystal_Metrics::U_Equivalent(cell, a.U);
            a.Biso = Eight_Pi2 * a.U_Equiv;
            a.U = TSML_Crystal_Metrics::Uij_to_Beta(a.U, cell);
            a.U_Type = "beta";
        } else {
            a.Biso = Eight_Pi2 * a.U_Equiv;
        }
    }
}

} // namespace TSML_Structure_Files
