// Symmetry-element symbols of operators and the operators of a Hermann-Mauguin symbol.
#include "symmetry/symmetry_elements.hpp"

#include <cmath>

#include "cell/integer_systems.hpp"
#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "caller_text.hpp"
#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using TSML_Math3D::Mat3;
using TSML_Math3D::Mat3i;
using TSML_Math3D::Vec3i;

// An absolute tolerance, applied to translations and coordinates in cell fractions and to line
// coefficients. It is far below 1/12 (0.0833), so neighbouring crystallographic fractions stay
// distinct.
constexpr float Element_Tolerance = 0.0002f;

// Screw symbols and the rotation order each one stands for.
constexpr std::string_view Screw_Symbols = "2131324142436162636465";
// One digit for each two-character symbol above, so the symbol at offset k has its order at k / 2:
// "42" starts at offset 8 and Screw_Orders[4] is 4. Both strings must be changed together.
constexpr std::string_view Screw_Orders = "23344466666";

// A point, line or plane: coordinate i is point[i] plus coefficients[i] times the free coordinate
// numbered parameters[i] (1 to 3 for x, y, z). A zero coefficient leaves the coordinate constant.
struct Location {
    Vec3f point{};
    Vec3f coefficients{};
    std::array<int, 3> parameters{};
};

std::string fraction(float v) {
    std::string s(25, ' ');
    TSML_Text_Tools::Fraction_Text(v, s);
    return Tessera::trim(Tessera::adjustl(s));
}

std::string drop_plus(std::string s) {
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    return s;
}

Vec3f rotate(const Rot3& r, const Vec3f& x) {
    Vec3f y{};
    for (std::size_t i = 0; i < 3; ++i)
        y[i] = static_cast<float>(r[i][0]) * x[0] + static_cast<float>(r[i][1]) * x[1] +
               static_cast<float>(r[i][2]) * x[2];
    return y;
}

using TSML_Math3D::Matrix_Product;

Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f scale(const Vec3f& a, float f) { return {a[0] * f, a[1] * f, a[2] * f}; }

// Compares without reducing by whole cells, so 1/2 and -1/2 differ; the table of n glides
// therefore lists signed vectors.
bool near(const Vec3f& a, const Vec3f& b) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > Element_Tolerance) return false;
    return true;
}

// The solution of (W - I) x = rhs as a location triple.
Location solve(const Rot3& w, const Vec3f& rhs) {
    Mat3i a{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) a[i][j] = w[i][j] - (i == j ? 1 : 0);
    Location loc;
    TSML_Math3D::Vec3 f{}, m{};
    TSML_Math3D::Vec3i k{};
    TSML_Math3D::Solve_Integer_System3(a, rhs, f, m, k);
    loc.point = f;
    loc.coefficients = m;
    loc.parameters = k;
    return loc;
}

std::string location_text(const Location& loc) {
    std::string text(80, ' ');
    Element_Location_Text(loc.point, loc.coefficients, loc.parameters, text);
    return Tessera::trim(text);
}

std::string point_text(const Vec3f& p) { return location_text(Location{p, {}, {}}); }

// "+" when the operation turns counter-clockwise looking down the axis from its positive end (the
// rule reversed for rotoinversions, whose proper part is the opposite rotation).
char sense(const Rot3& r, const Vec3f& t, const Location& axis, bool rotoinversion) {
    // Two points of the axis, for parameter values 0 and 1. The loop overwrites them in place, so
    // a coordinate tied to an earlier one takes its finished value; the axis x,x,x gives 0,0,0 and
    // 1,1,1.
    Vec3f a{0, 0, 0}, b{1, 1, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const int k = axis.parameters[i];
        if (k < 1 || k > 3) {
            a[i] = axis.point[i];
            b[i] = axis.point[i];
        } else {
            a[i] = axis.point[i] + axis.coefficients[i] * a[static_cast<std::size_t>(k - 1)];
            b[i] = axis.point[i] + axis.coefficients[i] * b[static_cast<std::size_t>(k - 1)];
        }
    }
    std::size_t j = 2;
    for (std::size_t i = 0; i < 3; ++i)
        if (b[i] > 0.0f) {
            j = i;
            break;
        }
    // The two other components are free choices and the third makes the component products of q
    // and b sum to zero, which points q away from the axis direction.
    Vec3f q{};
    if (j == 0) {
        q[2] = 0.5f * b[2];
        q[1] = 0.7f * b[1];
        q[0] = -(q[1] * b[1] + q[2] * b[2]) / b[0];
    } else if (j == 1) {
        q[0] = 0.5f * b[0];
        q[2] = 0.7f * b[2];
        q[1] = -(q[0] * b[0] + q[2] * b[2]) / b[1];
    } else {
        q[0] = 0.5f * b[0];
        q[1] = 0.7f * b[1];
        q[2] = -(q[0] * b[0] + q[1] * b[1]) / b[2];
    }
    // A component equal to that of a is shifted, since a q on the axis would make the determinant
    // vanish. The unequal lifts matter for an axis 0,0,z: q comes out as 0,0,0 and becomes
    // 0.5,1,1.5.
    static constexpr std::array<float, 3> lift{0.5f, 1.0f, 1.5f};
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(q[i] - a[i]) <= Element_Tolerance) q[i] = q[i] * q[i] + lift[i];
    const Vec3f image = add(rotate(r, q), t);
    const Vec3f u = sub(b, a), v = sub(q, a), w = sub(image, a);
    // Only the sign counts, so fractional coordinates serve in a right-handed cell. A screw
    // translation adds a multiple of u to w and leaves the determinant alone. For -y,x,z the rows
    // are (0,0,1), (0.5,1,1.5) and (-1,0.5,1.5), with determinant 1.25, hence "+".
    const Mat3 m{{{u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {w[0], w[1], w[2]}}};
    const bool positive = TSML_Math3D::Determinant_R3(m) > 0.0f;
    // The inversion in a rotoinversion reverses the part of w across the axis and so flips the
    // determinant, which the comparison undoes.
    return (positive != rotoinversion) ? '+' : '-';
}

std::string order_text(int n) { return Tessera::trim(Tessera::adjustl(Tessera::fmt_I(n, 2))); }

// Here w is R t + t, the translation of the operation done twice, so half of it is the glide
// vector g. Taking g out of t leaves a plain reflection whose plane can be solved for. For
// x+1/2,-y+1/2,z, w is (1,0,0), g is (1/2,0,0) and the plane is y = 1/4: an "a" glide.
std::string glide_symbol(const Rot3& r, const Vec3f& t, const Vec3f& w) {
    const Vec3f g = scale(w, 0.5f);
    const Location plane = solve(r, scale(sub(t, g), -1.0f));
    // The letter that stays when none of the tests below fits.
    std::string letter = "g";
    if (near(g, {0.5f, 0, 0})) letter = "a";
    if (near(g, {0, 0.5f, 0})) letter = "b";
    if (near(g, {0, 0, 0.5f})) letter = "c";
    static constexpr std::array<Vec3f, 7> n_glides{{{0.5f, 0.5f, 0},
                                                    {0, 0.5f, 0.5f},
                                                    {0.5f, 0, 0.5f},
                                                    {0.5f, 0.5f, 0.5f},
                                                    {-0.5f, 0.5f, 0.5f},
                                                    {0.5f, -0.5f, 0.5f},
                                                    {0.5f, 0.5f, -0.5f}}};
    for (const Vec3f& v : n_glides)
        if (near(g, v)) letter = "n";
    // Components above 1/2 drop by one cell, so that 3/4 is tested as -1/4 against the signed
    // codes.
    Vec3f red{};
    for (std::size_t i = 0; i < 3; ++i) {
        red[i] = real3::fold(g[i]);
        if (red[i] > 0.5f) red[i] -= 1.0f;
    }
    // Which components must be +1/4, which -1/4, and which only 1/4 in size; 0 where zero.
    // Codes: 1 = +1/4, -1 = -1/4, 2 = either sign, 0 = zero.
    static constexpr std::array<std::array<int, 3>, 9> d_glides{{{1, 2, 0},
                                                                 {0, 1, 2},
                                                                 {2, 0, 1},
                                                                 {1, 1, 2},
                                                                 {2, 1, 1},
                                                                 {1, 2, 1},
                                                                 {-1, 1, 2},
                                                                 {2, -1, 1},
                                                                 {1, 2, -1}}};
    // A row fits only if all three components do: (1/4,-1/4,0) fits the first row, its -1/4
    // passing under code 2.
    for (const auto& row : d_glides) {
        bool fits = true;
        for (std::size_t i = 0; i < 3 && fits; ++i) {
            const float v = red[i];
            switch (row[i]) {
            case 0: fits = std::fabs(v) <= Element_Tolerance; break;
            case 1: fits = std::fabs(v - 0.25f) <= Element_Tolerance; break;
            case -1: fits = std::fabs(v + 0.25f) <= Element_Tolerance; break;
            default: fits = std::fabs(std::fabs(v) - 0.25f) <= Element_Tolerance; break;
            }
        }
        if (fits) letter = "d";
    }
    // The letters a, b and c already give the glide vector; n, d and g do not, so it is written in
    // brackets.
    if (letter == "a" || letter == "b" || letter == "c") return letter + " " + location_text(plane);
    return letter + " (" + point_text(g) + ") " + location_text(plane);
}

// Rotation_Kind selects the case, negative for improper operations. In each, the intrinsic
// translation is separated from the part that only places the element, and solve finds the place
// from the latter. A kind not listed gives an empty symbol.
std::string element_symbol(const Rot3& r, const Vec3f& t) {
    const int n = Rotation_Kind(r);
    switch (n) {
    case 1:
        if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) <= 3.0f * Element_Tolerance) return "1";
        return "t (" + point_text(t) + ")";
    // The inversion -x + t leaves x = t/2 fixed, so a translation of 1/2 puts the centre at 1/4.
    case -1: return "-1 " + point_text(scale(t, 0.5f));
    case -2: {
        // R t + t vanishes when t is perpendicular to the mirror in effect, leaving no glide: t
        // then only shifts the plane.
        const Vec3f w = add(rotate(r, t), t);
        if (near(w, {0, 0, 0})) return "m " + location_text(solve(r, scale(t, -1.0f)));
        return glide_symbol(r, t, w);
    }
    case 2:
    case 3:
    case 4:
    case 6: {
        // Sums t + R t + ... up to the power n - 1, the translation of the n-fold repeated
        // operation, which lies along the axis; a 1/n share is the screw part. For -x,y+1/2,-z+1/2
        // the sum is (0,1,0), the screw part (0,1/2,0) and the axis 0,y,1/4.
        Vec3f s = t;
        Rot3 power = Identity_Rotation;
        for (int k = 1; k < n; ++k) {
            power = Matrix_Product(r, power);
            s = add(s, rotate(power, t));
        }
        const bool screw = std::fabs(s[0]) > Element_Tolerance || std::fabs(s[1]) > Element_Tolerance ||
                           std::fabs(s[2]) > Element_Tolerance;
        const Vec3f screw_part = screw ? scale(s, 1.0f / static_cast<float>(n)) : Vec3f{};
        const Location axis = solve(r, scale(sub(t, screw_part), -1.0f));
        std::string symbol = order_text(n);
        // A half turn is the same in both directions, and its determinant in sense would be zero,
        // so it gets no sign.
        if (n != 2) symbol += sense(r, t, axis, false);
        if (screw) symbol += " (" + point_text(screw_part) + ")";
        return symbol + " " + location_text(axis);
    }
    case -3:
    case -4:
    case -6: {
        const Location centre = solve(r, scale(t, -1.0f));
        const Rot3 r2 = Matrix_Product(r, r);
        const Location axis = solve(r2, scale(add(rotate(r, t), t), -1.0f));
        return order_text(n) + sense(r, t, axis, true) + " " + location_text(axis) + "; " + location_text(centre);
    }
    default: return "";
    }
}

} // namespace

void Symmetry_Element_Symbol(const Rot3& rotation, const Vec3f& translation, std::string& symbol) {
    Reset_Symmetry_Error();
    put_caller_text(symbol, element_symbol(rotation, translation));
}

void Op_Symmetry_Symbol(const Sym_Oper_Type& op, std::string& symbol) {
    Symmetry_Element_Symbol(op.Rotation, op.Translation, symbol);
}

void Xyz_Symmetry_Symbol(std::string_view Operator_Text, std::string& symbol) {
    Rot3 r{};
    Vec3f t{};
    Xyz_to_Op(Operator_Text, 1, r, t);
    Symmetry_Element_Symbol(r, t, symbol);
}

void Element_Location_Text(const Vec3f& Point, const Vec3f& Coefficients, const std::array<int, 3>& Parameters,
                           std::string& text) {
    Vec3f c = Coefficients;
    // A half coefficient is doubled with the others, so that a line 2x,x,0 keeps integer coefficients.
    for (std::size_t i = 0; i < 3; ++i)
        if (fraction(c[i]).find("1/2") != std::string::npos) {
            // One factor on all coefficients only rescales the free parameter, so the line is
            // unchanged: 1,1/2,0 becomes 2,1,0. The break keeps this to a single doubling.
            c = scale(c, 2.0f);
            break;
        }
    std::string all;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::fabs(c[i]) <= Element_Tolerance) {
            all += drop_plus(fraction(Point[i]));
        } else {
            std::string term;
            // A coefficient of size 1 is written by its sign alone, giving x or -x rather than 1x.
            if (std::fabs(std::fabs(c[i]) - 1.0f) <= Element_Tolerance)
                term = c[i] > 0.0f ? "" : "-";
            else
                term = drop_plus(fraction(c[i]));
            const int k = Parameters[i];
            if (k >= 1 && k <= 3) term += "xyz"[k - 1];
            if (Point[i] != 0.0f) {
                std::string f = fraction(Point[i]);
                // The constant follows a letter here, so it needs an explicit sign: x and 1/4 make
                // x+1/4.
                if (!f.empty() && f[0] != '+' && f[0] != '-') f.insert(0, "+");
                term += f;
            }
            all += term;
        }
        if (i < 2) all += ", ";
    }
    put_caller_text(text, Tessera::trim(TSML_Text_Tools::Remove_Blanks(all)));
}

void HM_Symbol_Operators(const SpaceGroup_Type& group, std::vector<std::string>& Operator_Texts,
                         std::vector<int>& Operator_Numbers, int& count) {
    std::string hm = Tessera::fixed(Tessera::adjustl(Tessera::substr(group.HM_Symbol.view(), 2, 20)), 20);
    // What follows a colon is a setting suffix, as in "R -3 m:H", and names no symmetry direction.
    if (const std::size_t colon = hm.find(':'); colon != std::string::npos) hm.resize(colon);
    // Up to three blank-separated parts, each at most 6 characters; "21/c" gives "21" and "c".
    std::vector<std::string> entries;
    std::size_t p = 0;
    for (int part = 0; part < 3; ++part) {
        while (p < hm.size() && hm[p] == ' ') ++p;
        if (p >= hm.size()) break;
        std::size_t e = hm.find(' ', p);
        if (e == std::string::npos) e = hm.size();
        const std::string word = hm.substr(p, std::min<std::size_t>(e - p, 6));
        // Moves past the whole word, so characters beyond the sixth are dropped and do not start
        // another part.
        p = e;
        if (const std::size_t slash = word.find('/'); slash != std::string::npos) {
            entries.push_back(word.substr(0, slash));
            entries.push_back(word.substr(slash + 1));
        } else {
            entries.push_back(word);
        }
    }
    std::vector<std::string> kept;
    for (std::string& e : entries) {
        // Directions written as 1 carry no symmetry to look for: "1 21/c 1" keeps only 21 and c.
        // An entry "-1" starts with the minus and stays.
        if (!e.empty() && e[0] == '1') continue;
        // Element symbols start with the plain order and give the screw part in brackets, so "21"
        // has to be sought as "2".
        for (std::size_t k = 0; k + 1 < Screw_Symbols.size(); k += 2)
            if (e == Screw_Symbols.substr(k, 2)) {
                e = std::string(1, Screw_Orders[k / 2]);
                break;
            }
        kept.push_back(e);
    }
    count = static_cast<int>(kept.size());
    // Entries that find no operator keep blank text and number 0, which cannot be mistaken for a
    // position because those count from 1.
    Operator_Texts.assign(kept.size(), std::string(50, ' '));
    Operator_Numbers.assign(kept.size(), 0);
    const int n = std::min<int>(group.Multiplicity, static_cast<int>(group.Op_Texts.size()));
    if (n < 2) return;
    std::vector<bool> matched(kept.size(), false);
    std::size_t left = kept.size();
    // The operator at index 0 is passed over, and the search ends as soon as every entry has its
    // operator.
    for (int op = 1; op < n && left > 0; ++op) {
        Rot3 r{};
        Vec3f t{};
        Xyz_to_Op(group.Op_Texts[static_cast<std::size_t>(op)].view(), 1, r, t);
        std::string symbol(60, ' ');
        Symmetry_Element_Symbol(r, t, symbol);
        const std::string s = Tessera::adjustl(symbol);
        const std::string word = s.substr(0, s.find(' '));
        for (std::size_t e = 0; e < kept.size(); ++e) {
            const std::string entry = Tessera::trim(kept[e]);
            // A substring test, since an entry "4" has no sense of rotation while the symbol's
            // first word reads "4+" or "4-".
            if (matched[e] || word.find(entry) == std::string::npos) continue;
            matched[e] = true;
            --left;
            Operator_Texts[e] = group.Op_Texts[static_cast<std::size_t>(op)].str();
            Operator_Numbers[e] = op + 1;
            // An operator serves one entry at most, so the three entries of "2 2 2" get three
            // different operators. With -x,y+1/2,-z+1/2 second and x,-y+1/2,z+1/2 fourth in the
            // list, "21/c" gives the numbers 2 and 4.
            break;
        }
    }
}

} // namespace TSML_Symmetry
