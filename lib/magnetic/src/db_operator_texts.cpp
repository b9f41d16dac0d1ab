// Operator texts of the data-base listings, written as the symmetry module writes them, with the
// Seitz label table taken from the group in hand rather than from the group built last.
#include "db_operator_texts.hpp"

#include <algorithm>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "symmetry/operator_texts.hpp"

namespace TSML_Mag_Database::Db_Texts {

// Indexed by operator number minus 1. Entries 13 to 24 are the first twelve times the inversion:
// number 2 gives "6z", number 14 gives "-6z".
const std::array<const char*, 24> Hex_Op_Labels{
    "1", "6z", "3z", "2z", "3z-1", "6z-1", "2x", "21", "2xy", "22", "2y", "23",
    "-1", "-6z", "-3z", "mz", "-3z-1", "-6z-1", "mx", "m1", "mxy", "m2", "my", "m3"};
// Same indexing; number n + 24 is operator n times the inversion, so 2 is "2x" and 26 is "mx".
// Reordering entries would silently relabel operators.
const std::array<const char*, 48> Nonhex_Op_Labels{
    "1", "2x", "2y", "2z", "3xyz-1", "3xy-z", "3-xyz", "3x-yz", "3xyz", "3x-yz-1", "3xy-z-1", "3-xyz-1",
    "2-xy", "4z", "4z-1", "2xy", "2-yz", "2yz", "4x", "4x-1", "2-xz", "4y-1", "2xz", "4y",
    "-1", "mx", "my", "mz", "-3xyz-1", "-3xy-z", "-3-xyz", "-3x-yz", "-3xyz", "-3x-yz-1", "-3xy-z-1", "-3-xyz-1",
    "m-xy", "-4z", "-4z-1", "mxy", "m-yz", "myz", "-4x", "-4x-1", "m-xz", "-4y-1", "mxz", "-4y"};

namespace {

using Tessera::trim;
// The non-blank characters packed together, nothing after them.
std::string packed(std::string_view s) { return trim(TSML_Text_Tools::Remove_Blanks(s)); }

// A fraction written into a 6-character field, trailing blanks dropped.
std::string fraction6(float v) {
    std::string f(6, ' ');
    TSML_Text_Tools::Fraction_Text(v, f);
    return trim(f);
}

// Keeps a text within a fixed field width: a longer one loses its tail without notice, a shorter
// one is not padded.
std::string cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

void replace_all(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

// An empty component becomes "0": at the front, at the end and at the first ",,".
std::string fill_empty(std::string s) {
    // Both ends are filled before the search, so ",," becomes "0,,0" and then "0,0,0". With three
    // components at most one gap is left by then, which is why a single search is enough.
    s = trim(s);
    if (!s.empty() && s.front() == ',') s.insert(0, "0");
    if (!s.empty() && s.back() == ',') s += '0';
    if (const auto p = s.find(",,"); p != std::string::npos) s.insert(p + 1, "0");
    return packed(s);
}

int det3(const Rot3& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

} // namespace

// The flag picks the table, so number 2 is "6z" when hexagonal and "2x" otherwise. A number
// outside the table leaves the label blank, but the brackets and the translation are still
// written. The prime is added last, outside the bracket.
std::string Seitz_Symbol(int number, int time, const Vec3f& t, bool hexagonal) {
    std::string label;
    if (hexagonal && number >= 1 && number <= 24) label = Hex_Op_Labels[number - 1];
    if (!hexagonal && number >= 1 && number <= 48) label = Nonhex_Op_Labels[number - 1];
    std::string tr = fraction6(t[0]) + "," + fraction6(t[1]) + "," + fraction6(t[2]);
    replace_all(tr, '+', ' ');
    std::string s = packed("(" + label + " | " + tr + ")");
    if (time == -1) s += '\'';
    return s;
}

std::string Translation_Text(const Vec3f& t) {
    std::string w;
    for (int k = 0; k < 3; ++k) w = trim(cut(w + fraction6(t[k]) + ",", 25));
    if (!w.empty() && w.back() == ',') w.pop_back();
    replace_all(w, '+', ' ');
    return "(" + trim(w) + ")";
}

std::string Xyz_Text_From_Matrix(const Rot3& m, const Vec3f& origin, bool setting_form) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    std::string rows[3];
    for (int i = 0; i < 3; ++i) {
        std::string r;
        for (int k = 0; k < 3; ++k) {
            const int g = m[i][k];
            // Coefficients of 1 and -1 are written as a bare sign. Others need their own plus
            // because the integer field writes none: 2 gives "+2x" once the padding is packed
            // away.
            if (g == 1) r += std::string("+") + letters[k];
            else if (g == -1) r += std::string("-") + letters[k];
            else if (g != 0) r += packed((g > 0 ? "+" : "") + Tessera::fmt_I(g, 3) + letters[k]);
        }
        r = packed(cut(r, 25));
        if (!r.empty() && r.front() == '+') r.erase(0, 1);
        rows[i] = r;
    }
    std::string basis = cut(rows[0] + "," + rows[1] + "," + rows[2], 25);
    replace_all(basis, 'x', 'a');
    replace_all(basis, 'y', 'b');
    replace_all(basis, 'z', 'c');
    std::string o;
    // The origin is collected with a comma after each component, and the last comma becomes the
    // semicolon that separates it from the rows. The setting form puts the rows first, so it drops
    // that semicolon and writes its own.
    for (int k = 0; k < 3; ++k) o = trim(cut(o + fraction6(origin[k]) + ",", 25));
    if (!o.empty() && o.back() == ',') o.back() = ';';
    replace_all(o, '+', ' ');
    o = packed(o);
    if (!setting_form) return "(" + o + " " + basis + ")";
    if (!o.empty() && o.back() == ';') o.pop_back();
    return "(" + basis + "; " + o + ")";
}

std::string Magnetic_Op_Texts(const Rot3& w, const Rot3& m, const Vec3f& t, bool mxyz) {
    const std::string position = fill_empty(cut(TSML_Symmetry::Op_to_Xyz(w, t), 25));
    // The moment matrix is written as an operator without translation and its letters are renamed
    // afterwards, so x,-y,z becomes u,-v,w.
    std::string moment = cut(TSML_Symmetry::Op_to_Xyz(m, Vec3f{}), 25);
    replace_all(moment, 'x', 'u');
    replace_all(moment, 'y', 'v');
    replace_all(moment, 'z', 'w');
    moment = fill_empty(moment);
    // A moment is an axial vector and turns with det(w) times w, reversed by time inversion. For
    // the mirror x,y,-z the determinant is -1, so a moment part -u,-v,w gives "+1" and u,v,-w
    // gives "-1".
    const int d = det3(w);
    bool same = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) same = same && m[i][j] == d * w[i][j];
    if (!mxyz) return "(" + position + ";" + moment + ")";
    std::string mm;
    for (char c : moment) {
        if (c == 'u') mm += "mx";
        else if (c == 'v') mm += "my";
        else if (c == 'w') mm += "mz";
        else mm += c;
    }
    return position + " " + mm + " " + (same ? "+1" : "-1");
}

} // namespace TSML_Mag_Database::Db_Texts
