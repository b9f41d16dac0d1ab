// SHELX reader. Instructions are the first word of a line (a title mentioning "unit cell" is no CELL),
// the atom walk stops at HKLF or END and refuses instruction lines and sfac numbers outside the element
// list, and free variables, SFAC lines and SYMM lines grow with the file.
#include "structfiles/shelx_structure.hpp"

#include <algorithm>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "math/error_states.hpp"
#include "math/number_scanning.hpp"
#include "structfile_text.hpp"
#include "symmetry/construction.hpp"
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

std::string upper4(std::string_view w) {
    std::string r(w.substr(0, std::min<std::size_t>(4, w.size())));
    for (char& c : r) c = upper_char(c);
    return r;
}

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

// The first line of first..last whose first word is the instruction; rest = the text after that word.
int find_instruction(std::span<const std::string> lines, int first, int last, std::string_view name, std::string& rest) {
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (int l = std::max(first, 1); l <= last; ++l) {
        std::string_view s = lines[static_cast<std::size_t>(l - 1)];
        if (is_comment(s)) continue;
        auto w = words(s);
        if (w.empty() || upper4(w[0]) != name) continue;
        std::string_view t = strip_left(s);
        std::size_t e = t.find_first_of(" \t");
        rest = e == std::string_view::npos ? std::string() : std::string(strip(t.substr(e)));
        return l;
    }
    rest.clear();
    return 0;
}

// Numbers of a text, as many as it holds; false when a word is not a number.
bool numbers_of(std::string_view text, std::vector<float>& v) {
    auto w = words(text);
    v.assign(w.size() + 1, 0.0f);
    std::vector<int> iv(v.size(), 0);
    int n = 0;
    TSML_Text_Tools::GETNUM(text, v, iv, n);
    bool ok = !TSML_Text_Tools::Err_Text_Tools.Err_Flag;
    TSML_Text_Tools::Err_Text_Tools.reset();
    v.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (float x : v) ok = ok && std::isfinite(x);
    return ok && n == static_cast<int>(w.size());
}

bool one_number(std::string_view word, float& x) {
    std::vector<float> v;
    if (!numbers_of(word, v) || v.size() != 1) return false;
    x = v[0];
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

void Read_Shx_Latt(std::span<const std::string> lines, int& first, int last, int& latt) {
    latt = 1;
    std::string rest;
    std::vector<float> v;
    int l = find_instruction(lines, first, last, "LATT", rest);
    if (!l) return;
    first = l;
    if (numbers_of(rest, v) && v.size() == 1 && std::fabs(v[0]) < 100.0f && v[0] == std::round(v[0]))
        latt = static_cast<int>(v[0]);
}

void Read_Shx_Symm(std::span<const std::string> lines, int& first, int last, int& count,
                   std::vector<std::string>& ops) {
    ops.clear();
    std::string rest;
    int l = first, found = 0;
    while ((l = find_instruction(lines, l, last, "SYMM", rest)) != 0) {
        ops.push_back(rest.substr(0, std::min<std::size_t>(60, rest.size())));
        found = l;
        ++l;
    }
    count = static_cast<int>(ops.size());
    if (found) first = found + 1;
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
                    std::span<const std::string> elements, const Cell_Type& cell, Atom_List_Type& atoms) {
    atoms = Atom_List_Type{};
    std::vector<Atom_Type> work;
    last = std::min<int>(last, static_cast<int>(lines.size()));
    int nel = static_cast<int>(elements.size());
    for (int l = std::max(first, 1); l <= last; ++l) {
        std::string_view s = lines[static_cast<std::size_t>(l - 1)];
        s = s.substr(0, std::min<std::size_t>(80, s.size()));
        auto w = words(s);
        if (w.empty()) continue;
        std::string head = upper4(w[0]);
        if (head == "HKLF" || head == "END") break;
        if (is_instruction(w[0]) || is_comment(s)) continue;
        std::size_t nw = w.size();
        std::size_t examined = nw == 5 ? 5 : nw == 6 ? 6 : (nw == 7 || nw == 8) ? 7 : nw == 9 ? 8 : nw == 12 ? 12 : 0;
        if (!examined) continue;
        std::vector<float> v(examined, 0.0f);
        bool ok = true;
        for (std::size_t i = 1; i < examined && ok; ++i) ok = one_number(w[i], v[i]);
        if (!ok) continue;
        std::array<float, 4> cont{};
        if (nw == 9) {
            if (l + 1 > last) continue;
            std::vector<float> c;
            if (!numbers_of(lines[static_cast<std::size_t>(l)], c) || c.size() != 4) continue;
            std::copy(c.begin(), c.end(), cont.begin());
        }
        if (v[1] != std::round(v[1]) || v[1] < 1.0f || v[1] > static_cast<float>(nel)) continue;
        int sfac = static_cast<int>(v[1]);
        Atom_Type a;
        TSML_Atoms::Init_Atom(a);
        a.Label = w[0].substr(0, std::min<std::size_t>(4, w[0].size()));
        a.Chem_Symbol = chemical_symbol_of(elements[static_cast<std::size_t>(sfac - 1)]);
        a.Sfac_Symbol = a.Chem_Symbol.trimmed();
        a.X = {v[2], v[3], v[4]};
        if (examined >= 6) a.Occ = v[5];
        a.U_Type = "u_ij";
        if (examined == 7) {
            a.U_Equiv = v[6];
            a.Th_Type = "isotr";
        } else if (examined == 8) {
            a.U = {v[6], v[7], cont[0], cont[3], cont[2], cont[1]};
            a.Th_Type = "aniso";
        } else if (examined == 12) {
            a.U = {v[6], v[7], v[8], v[11], v[10], v[9]};
            a.Th_Type = "aniso";
        }
        work.push_back(a);
    }
    first = last;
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
                        Atom_List_Type& atoms, std::optional<std::string_view> frame) {
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    lines = lines.first(static_cast<std::size_t>(std::max(n, 0)));
    int first = 1;
    std::array<float, 6> c{}, cs{};
    Read_Shx_Cell(lines, first, n, c, &cs);
    TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, cell,
                                   frame && !frame->empty() ? *frame : std::string_view("A"),
                                   TSML_Crystal_Metrics::Vec3{cs[0], cs[1], cs[2]},
                                   TSML_Crystal_Metrics::Vec3{cs[3], cs[4], cs[5]});
    int latt = 1;
    Read_Shx_Latt(lines, first, n, latt);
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
    TSML_Symmetry::Set_SpaceGroup("", group, std::span<const std::string>(gen), static_cast<int>(gen.size()),
                                  std::string_view("gen"));
    int nel = 0;
    std::vector<std::string> el;
    Read_Shx_Content(lines, first, n, nel, el);
    int nfv = 1;
    std::vector<float> fv;
    Read_Shx_Fvar(lines, first, n, nfv, fv);
    Read_Shx_Atoms(lines, first, n, nfv, fv, el, cell, atoms);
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
