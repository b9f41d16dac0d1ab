// Magnetic atoms from the captured rows of a magnetic CIF file. Rows are split in full (no word limit),
// an unreadable multiplicity falls back to the orbit under the group, and constraint texts that do not
// read are reported instead of multiplying the moments by a half-read matrix.
#include "magnetic/mcif_atoms.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "magnetic/magnetic_orbits.hpp"
#include "math/error_states.hpp"
#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"
#include "tables/magnetic_form_tables.hpp"

namespace TSML_Mag_Structures {

// Split_Words' rules without its fixed word table: blank-separated words, a double-quoted word whole
// without its quotes (an empty one ends the row, an unclosed one runs to the end).
std::vector<std::string> Mcif_Row_Words(std::string_view row) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while ((p = row.find_first_not_of(' ', p)) != std::string_view::npos) {
        std::string_view w;
        if (row[p] == '"') {
            const std::size_t q = row.find('"', p + 1);
            w = row.substr(p + 1, q == std::string_view::npos ? std::string_view::npos : q - p - 1);
            p = q == std::string_view::npos ? row.size() : q + 1;
            w = Tessera::trim_view(w);
            if (w.empty()) break;
        } else {
            const std::size_t e = row.find(' ', p);
            w = row.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p);
            p = e == std::string_view::npos ? row.size() : e;
        }
        words.emplace_back(w);
    }
    return words;
}

bool Mcif_Read_Integer(std::string_view text, int& value) {
    int v = 0;
    if (!Tessera::read_list(text, {&v}).ok()) return false;
    value = v;
    return true;
}

namespace {

using TSML_Atoms::Mag_Atom_Type;

constexpr float Eight_Pi2 = 78.95683f;
constexpr float Moment_Mark = 99.0f;

// A number of a row and its uncertainty, through the checked field reader; "?" and "." give 0 and 0.
// False for any other word that is no finite number, which the caller refuses with its line: a
// default in its place (a coordinate or a moment component 0) would be a different structure.
bool Number_Of(const std::string& word, float& value, float& sigma) {
    value = sigma = 0.0f;
    if (word == "?" || word == ".") return true;
    if (TSML_Text_Tools::Read_Value_Sigma_Field(word, value, sigma)) return true;
    value = sigma = 0.0f;
    return false;
}

// The refusal of a row holding a word that is no number.
void Refuse_Word(const Mcif_Row& row, const std::string& word, const std::string& what) {
    Err_Mag_Structures.set(" " + TSML_Text_Tools::Number_Field_Error("", row.line, word, what));
    Err_Mcif_Place.Line = row.line;
}

// "Fe3+" -> "Fe", "O2-" -> "O", "Mn" -> "Mn".
std::string Chemical_Symbol(const std::string& word) {
    if (word.empty()) return {};
    std::string s(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
    if (word.size() > 1 && std::string_view("1234567890+-").find(word[1]) == std::string_view::npos)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
    return s;
}

// Number of distinct positions of x (whole-cell translations merged) under the group's operators.
int Orbit_Size(const Vec3f& x, const Magnetic_Space_Group_Type& g) {
    int n = 0;
    std::vector<Vec3f> positions;
    Magnetic_Position_Orbit(x, g, n, positions);
    return n;
}

// False with the error set (and the line) for a row that is short or holds a word that is no number.
bool Read_Site(const Mcif_Row& row, const Mcif_Atom_Site_Columns& c, const Magnetic_Space_Group_Type& g,
               Mag_Atom_Type& a) {
    const auto& w = row.words;
    const int needed = std::max({c.label, c.type_symbol, c.fract_x, c.fract_y, c.fract_z, c.u_iso, c.b_iso,
                                 c.occupancy, c.multiplicity, c.wyckoff});
    if (static_cast<int>(w.size()) < needed) {
        Err_Mag_Structures.set(" Error reading the asymmetric unit of magnetic atoms, too few items in line: " +
                               Tessera::trim(row.text));
        Err_Mcif_Place.Line = row.line;
        return false;
    }
    auto word = [&w](int col) -> const std::string& { return w[static_cast<std::size_t>(col - 1)]; };
    bool read = true;
    auto number = [&](int col, float& v, float& sv, const char* what) {
        if (read && !Number_Of(word(col), v, sv)) {
            Refuse_Word(row, word(col), std::string(what) + " of " + Tessera::trim(word(c.label)));
            read = false;
        }
    };

    a.Label = word(c.label);
    if (c.type_symbol > 0) {
        a.Sfac_Symbol = word(c.type_symbol);
        a.Chem_Symbol = Chemical_Symbol(word(c.type_symbol));
    } else {
        a.Chem_Symbol = Chemical_Symbol(word(c.label));
        a.Sfac_Symbol = a.Chem_Symbol.trimmed();
    }
    const int xc[3] = {c.fract_x, c.fract_y, c.fract_z};
    static const char* const xyz[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) number(xc[i], a.X[i], a.X_Sigma[i], xyz[i]);

    float u = 0.0f, su = 0.0f;
    if (c.u_iso > 0) {
        number(c.u_iso, u, su, "U_iso");
        TSML_Atoms::Uiso(a) = u;
        a.Biso = Eight_Pi2 * u;
        a.Biso_Sigma = Eight_Pi2 * su;
    } else if (c.b_iso > 0) {
        number(c.b_iso, u, su, "B_iso");
        TSML_Atoms::Uiso(a) = u / Eight_Pi2;
        a.Biso = u;
        a.Biso_Sigma = su;
    } else {
        TSML_Atoms::Uiso(a) = 0.0f;
        a.Biso = 0.0f;
        a.Biso_Sigma = 0.0f;
    }
    a.U_Type = "u_ij";

    if (c.occupancy > 0) {
        number(c.occupancy, a.Occ, a.Occ_Sigma, "the occupancy");
    } else {
        a.Occ = 1.0f;
        a.Occ_Sigma = 0.0f;
    }
    // A multiplicity that does not read as a positive integer ("?", "4.0") is computed as when absent.
    int m = 0;
    if (c.multiplicity == 0 || !Mcif_Read_Integer(word(c.multiplicity), m) || m < 1) m = Orbit_Size(a.X, g);
    a.Mult = m;
    if (g.multiplicity > 0) a.Occ = static_cast<float>(a.Mult) * a.Occ / static_cast<float>(g.multiplicity);
    if (c.wyckoff > 0) a.Wyckoff = Tessera::adjustl(word(c.wyckoff)).substr(0, 1);
    return read;
}

bool Apply_Moment(const Mcif_Row& row, int number, bool symmform, TSML_Atoms::Mag_Atom_List_Type& atoms) {
    const auto& w = row.words;
    const std::size_t expected = symmform ? 5 : 4;
    if (w.size() != expected) {
        Err_Mag_Structures.set(
            " Error reading magnetic moment #" + Tessera::fmt_I(number, 4) +
            " -> 4-5 items expected in this line: 'Label mx my mz', read: " + Tessera::trim(row.text));
        Err_Mcif_Place.Line = row.line;
        return false;
    }
    const Tessera::FixedText<10> label(w[0]);
    std::array<float, 3> m{}, sm{};
    for (int j = 0; j < 3; ++j)
        if (!Number_Of(w[static_cast<std::size_t>(j + 1)], m[static_cast<std::size_t>(j)],
                       sm[static_cast<std::size_t>(j)])) {
            Refuse_Word(row, w[static_cast<std::size_t>(j + 1)], "a moment component of " + w[0]);
            return false;
        }
    bool found = false;
    for (auto& a : atoms.Atoms) {
        if (!(a.Label == label.view())) continue;
        found = true;
        for (int j = 0; j < 3; ++j) {
            a.SkR[0][j] = m[static_cast<std::size_t>(j)];
            a.SkR_Sigma[0][j] = sm[static_cast<std::size_t>(j)];
            a.SkI[0][j] = 0.0f;
            a.SkI_Sigma[0][j] = 0.0f;
        }
        a.Moment = Moment_Mark;
    }
    // A moment of no atom of the site loop is a mistyped label: the atom meant would lose its moment.
    if (!found) {
        Err_Mag_Structures.set(" Error reading magnetic moment #" + Tessera::fmt_I(number, 4) + " -> the label " +
                               Tessera::trim(w[0]) + " names no atom of the atom-site loop");
        Err_Mcif_Place.Line = row.line;
        return false;
    }
    return true;
}

// Three non-empty parts of x, y, z and numbers: the matrix reader passes over anything else quietly.
bool Is_Constraint_Text(const std::string& t) {
    if (std::count(t.begin(), t.end(), ',') != 2 || t.front() == ',' || t.back() == ',' ||
        t.find(",,") != std::string::npos)
        return false;
    return t.find_first_not_of("xyz0123456789+-./,") == std::string::npos;
}

bool Apply_Constraint(const Mcif_Row& row, TSML_Atoms::Mag_Atom_List_Type& atoms) {
    const Tessera::FixedText<10> label(row.words.empty() ? std::string() : row.words[0]);
    std::string text;
    for (std::size_t i = 1; i < row.words.size(); ++i) text += (i > 1 ? " " : "") + row.words[i];
    text = Tessera::trim_both(text);
    if (TSML_Text_Tools::Find_Char_Positions(text, ',').empty()) {
        // "mx my 0" -> "mx,my,0"
        std::string rest = text;
        std::string first, second;
        auto cut = [&rest]() {
            rest = Tessera::trim_both(rest);
            const auto p = rest.find(' ');
            std::string word = rest.substr(0, p);
            rest = p == std::string::npos ? std::string() : rest.substr(p);
            return word;
        };
        first = cut();
        second = cut();
        text = first + "," + second + "," + Tessera::trim_both(rest);
    }
    for (char& ch : text)
        if (ch == 'm') ch = ' ';
    text = Tessera::trim(TSML_Text_Tools::Remove_Blanks(text));
    std::array<std::array<float, 3>, 3> c{};
    TSML_Text_Tools::Read_Matrix_Text(text, c, "xyz");
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag || !Is_Constraint_Text(text)) {
        Err_Mag_Structures.set(" Error reading the moment constraint of atom: " +
                               Tessera::trim_both(row.text));
        Err_Mcif_Place.Line = row.line;
        return false;
    }
    for (auto& a : atoms.Atoms) {
        if (!(a.Label == label.view())) continue;
        for (auto& s : a.SkR) {
            const auto v = s;
            for (int r = 0; r < 3; ++r) s[r] = c[r][0] * v[0] + c[r][1] * v[1] + c[r][2] * v[2];
        }
        a.Info = row.text;
        a.Moment = Moment_Mark;
        break;
    }
    return true;
}

void Apply_Atom_Type(const Mcif_Row& row, TSML_Atoms::Mag_Atom_List_Type& atoms) {
    const auto& w = row.words;
    if (w.size() < 2) return;
    for (auto& a : atoms.Atoms) {
        if (a.Chem_Symbol.trimmed() != w[0]) continue;
        a.Sfac_Symbol = w[1];
        if (w[1] != ".") a.Moment = Moment_Mark;
    }
}

// The <j0> row number from the read-only rows, which are those a load writes: no other thread's load
// or release of the loaded tables can meet the look-up.
void Set_Form_Index(Mag_Atom_Type& a) {
    const std::string key = Magnetic_Form_Key(a.Sfac_Symbol.str()).substr(0, 4);
    const auto& rows = TSML_Element_Tables::Magnetic_J0_Table_Rows();
    if (const auto* row = TSML_Element_Tables::Find_Magnetic_Form(rows, key))
        TSML_Atoms::Mag_Form_Index(a) = static_cast<int>(row - rows.data()) + 1;
}

} // namespace

Mcif_Row Mcif_Text_Row(std::string_view row) {
    return {Mcif_Row_Words(row), std::string(row), 0};
}

void Build_Mcif_Atoms(const Mcif_Atom_Rows& rows, const Magnetic_Space_Group_Type& group,
                      TSML_Atoms::Mag_Atom_List_Type& atoms) {
    Mcif_Atom_Loops loops;
    auto split = [](const std::vector<std::string>& text) {
        std::vector<Mcif_Row> r;
        r.reserve(text.size());
        for (const std::string& t : text) r.push_back(Mcif_Text_Row(t));
        return r;
    };
    loops.atom_site = split(rows.atom_site);
    loops.columns = rows.columns;
    loops.moments = split(rows.moments);
    loops.moment_symmform = rows.moment_symmform;
    loops.constraints = split(rows.constraints);
    loops.atom_types = split(rows.atom_types);
    Build_Mcif_Atoms(loops, group, atoms);
}

void Build_Mcif_Atoms(const Mcif_Atom_Loops& rows, const Magnetic_Space_Group_Type& group,
                      TSML_Atoms::Mag_Atom_List_Type& atoms) {
    TSML_Atoms::Allocate_Mag_Atom_List(static_cast<int>(rows.atom_site.size()), atoms);
    if (atoms.Atoms.size() != rows.atom_site.size()) {
        Err_Mag_Structures.set(" No memory for the magnetic atoms of the MCIF file");
        return;
    }
    for (std::size_t i = 0; i < rows.atom_site.size(); ++i)
        if (!Read_Site(rows.atom_site[i], rows.columns, group, atoms.Atoms[i])) {
            TSML_Atoms::Deallocate_Mag_Atom_List(atoms);
            atoms = TSML_Atoms::Mag_Atom_List_Type{};
            return;
        }
    for (std::size_t i = 0; i < rows.moments.size(); ++i)
        if (!Apply_Moment(rows.moments[i], static_cast<int>(i) + 1, rows.moment_symmform, atoms)) return;
    for (const auto& r : rows.constraints)
        if (!Apply_Constraint(r, atoms)) return;
    for (const auto& r : rows.atom_types) Apply_Atom_Type(r, atoms);

    // The loaded tables stay for callers that read them by the index, as before; the load holds the
    // tables' lock.
    TSML_Element_Tables::Load_Magnetic_Form_Tables();
    for (auto& a : atoms.Atoms) Set_Form_Index(a);
}

} // namespace TSML_Mag_Structures
