// Shubnikov symbols. Matching only the primed elements leaves products unsigned (P n' m a' would
// keep 2x and 2z unprimed), so every element is matched with the rule table and the signs are then
// closed over the operator list; a conflict means the symbol describes no magnetic group.
#include "magnetic/shubnikov_symbol.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace TSML_Mag_Structures {

namespace {

// One part of a symbol between blanks or slashes: the text without primes, the position of its
// word counted from 1, and -1 as sign when it was primed.
struct Element {
    std::string text;
    int position = 0;
    int sign = 1;
};

// Gives 1 for a proper rotation and -1 for an operator that holds an inversion or reflection. The
// comparison applies to the whole determinant.
int det_sign(const Rot3& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                   r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]) > 0 ? 1 : -1;
}

// A plain substring test on the operator's symbol text, so a short s such as "2" or "x" matches
// wherever it occurs in it.
bool Has(const std::string& w, std::string_view s) { return w.find(s) != std::string::npos; }

// Compares whole texts, unlike Has: "2" does not match "21".
bool One_Of(const std::string& e, std::initializer_list<const char*> list) {
    for (const char* x : list)
        if (e == x) return true;
    return false;
}

// Direction class of a two-fold axis, or of a mirror's normal, on hexagonal axes: 1 along c,
// 2 along a, b or a+b, 3 along a-b, a+2b or 2a+b; 0 otherwise.
int Hexagonal_Direction(const Rot3& r) {
    // Changing the sign of an improper operator turns a mirror into the two-fold axis along its
    // normal, so one path serves both.
    Rot3 m = r;
    const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det < 0)
        for (auto& row : m)
            for (int& x : row) x = -x;
    if (m[0][0] + m[1][1] + m[2][2] != -1) return 0; // not a two-fold
    // For a two-fold m the product m(I + m) equals I + m, so a non-zero column of I + m lies on
    // the axis. The first such column is taken.
    std::array<int, 3> v{};
    for (int c = 0; c < 3 && v == std::array<int, 3>{}; ++c)
        for (int i = 0; i < 3; ++i) v[i] = (i == c ? 1 : 0) + m[i][c];
    // Reduces the axis to its shortest whole form. The axis along a gives the column (2, 0, 0),
    // which becomes (1, 0, 0) and falls in class 2.
    const int g = std::gcd(std::gcd(std::abs(v[0]), std::abs(v[1])), std::abs(v[2]));
    if (g == 0) return 0;
    for (int& x : v) x /= g;
    for (int i = 0; i < 3; ++i)
        if (v[i] != 0) {
            // Making the first non-zero entry positive lets an axis and its opposite compare
            // equal: (-1, 1, 0) becomes (1, -1, 0), class 3.
            if (v[i] < 0)
                for (int& x : v) x = -x;
            break;
        }
    using A = std::array<int, 3>;
    if (v == A{0, 0, 1}) return 1;
    if (v == A{1, 0, 0} || v == A{0, 1, 0} || v == A{1, 1, 0}) return 2;
    if (v == A{1, -1, 0} || v == A{1, 2, 0} || v == A{2, 1, 0}) return 3;
    return 0;
}

// Tells whether the operator with symbol text W and rotation R can stand for the element. cs holds
// the first four letters of the crystal system. The caller takes the first unused operator that
// passes, so a rule that is too wide picks a wrong one.
bool Passes(const Element& el, const std::string& W, const std::string& cs, const Rot3& R) {
    const auto& e = el.text;
    const int p = el.position;
    // "-3" and "-3m" both look for "-3+", the positive sense alone. In the cubic system the axis
    // also has to lie on the body diagonal. "-1" is handled by the caller.
    if (!e.empty() && e[0] == '-') {
        if (e.size() < 2 || !Has(W, e.substr(0, 2) + "+")) return false;
        return cs != "Cubi" || Has(W, "x,x,x");
    }
    const bool rot2 = One_Of(e, {"2", "21"});
    const bool plane = One_Of(e, {"m", "a", "b", "c", "d", "n"});
    // Only the first character counts here, so "21" is matched through its "2", and the position
    // plays no part.
    if (cs == "Mono") return Has(W, e.substr(0, 1));
    if (cs == "Orth") {
        // Index 0 is a filler because positions run from 1 to 3.
        static const char* axis[] = {"", "x", "y", "z"};
        if (rot2) return Has(W, "2") && Has(W, axis[p]);
        // A plane's location text lacks the letter of its normal, whereas the text of an axis
        // contains the letter it runs along.
        if (plane) return Has(W, e) && !Has(W, axis[p]);
        return false;
    }
    if (cs == "Tetr") {
        if (One_Of(e, {"4", "41", "42", "43"})) return Has(W, "4+");
        // Position 2 stands for the a direction and position 3 for the diagonal, recognised by
        // "-x" in the text.
        if (rot2) return Has(W, "2") && ((p == 2 && Has(W, "x")) || (p == 3 && Has(W, "-x")));
        if (plane) return Has(W, e) && !Has(W, p == 1 ? "z" : p == 2 ? "x" : "-x");
        return false;
    }
    if (cs == "Rhom" || cs == "Hexa" || cs == "Trig") {
        // Screw axes are accepted by their rotation sense alone; the unprimed symbol has already
        // fixed the translations.
        if (One_Of(e, {"3", "31", "32"})) return Has(W, "3+");
        if (One_Of(e, {"6", "61", "62", "63", "64", "65"})) return Has(W, "6+");
        // The location texts of the symbols do not tell a from a-b directions on hexagonal axes:
        // the direction class of the axis (or normal) does.
        if (rot2) return Has(W, "2") && det_sign(R) > 0 && Hexagonal_Direction(R) == p;
        if (One_Of(e, {"m", "c"})) return Has(W, e) && det_sign(R) < 0 && Hexagonal_Direction(R) == p;
        return false;
    }
    if (cs == "Cubi") {
        if (One_Of(e, {"4", "41", "42", "43"})) return Has(W, "4+") && Has(W, "z");
        if (e == "3") return Has(W, "3+") && Has(W, "x,x,x");
        if (rot2) return Has(W, "2") && ((p == 1 && Has(W, "z")) || (p == 3 && Has(W, "-x")));
        if (plane) return Has(W, e) && ((p == 1 && Has(W, "x,y,0")) || (p == 3 && Has(W, "x,x,z")));
        return false;
    }
    // Any other crystal system has no rule beyond the barred axes above.
    return false;
}

// Rotations have to agree exactly and translations up to whole numbers. A difference of 1/2 fails,
// so centred copies count as separate operators.
bool Same_Mod_Lattice(const Sym_Oper_Type& a, const Sym_Oper_Type& b) {
    if (a.Rotation != b.Rotation) return false;
    for (int i = 0; i < 3; ++i) {
        const float d = a.Translation[i] - b.Translation[i];
        if (std::fabs(d - std::nearbyint(d)) > 1.0E-4f) return false;
    }
    return true;
}

} // namespace

// Splits the symbol into signed elements, sets up the space group from the unprimed symbol, gives
// each element an operator, and spreads the signs over all products. Results go to G; S is just
// reset. Errors are left in the module's error objects, so the caller has to check them.
void Set_Shubnikov_Group(std::string_view Symbol, Shubnikov_Group_Type& G, Magnetic_Structure_Type& S) {
    Release_Shubnikov_Group(G);
    const std::string sym = Tessera::trim(Tessera::adjustl(Symbol));
    const auto b1 = sym.find(' ');
    std::string lattice = sym.substr(0, b1);
    // The rest keeps its leading blank, which joins it to the lattice letter again, and is
    // lower-cased, while the lattice letter keeps its case.
    std::string rest = b1 == std::string::npos ? std::string() : TSML_Text_Tools::Lower_Case(sym.substr(b1));
    G.shubnikov_symbol = lattice + rest;
    Reset_Magnetic_Structure(S);
    const std::string inconsistent = " Inconsistent Shubnikov symbol: " + sym;
    if (lattice.size() >= 2) {
        Err_Mag_Structures.set(" Shubnikov symbols with a black-white lattice are not supported: " + sym);
        return;
    }
    // Elements by position; "4'/m" holds 4 (primed) and m at position 1.
    std::vector<Element> elements;
    // Grows along with the elements: "P n' m a'" becomes "P n m a".
    std::string unprimed = lattice;
    {
        std::istringstream in(rest);
        std::string word;
        int p = 0;
        while (in >> word) {
            ++p;
            std::string plain;
            std::size_t start = 0;
            // The bound includes the end of the word, so a trailing slash yields an empty part and
            // is refused. "4'/m" gives 4 with -1 and m with +1, both at the same position.
            while (start <= word.size()) {
                auto slash = word.find('/', start);
                if (slash == std::string::npos) slash = word.size();
                std::string part = word.substr(start, slash - start);
                int sign = 1;
                while (!part.empty() && part.back() == '\'') {
                    part.pop_back();
                    sign = -1;
                }
                // After the trailing primes are gone, an inner prime, an empty or overlong part,
                // or a fourth position makes the symbol invalid.
                if (part.empty() || part.size() > 4 || part.find('\'') != std::string::npos || p > 3) {
                    Err_Mag_Structures.set(inconsistent);
                    return;
                }
                elements.push_back({part, p, sign});
                plain += (plain.empty() ? "" : "/") + part;
                start = slash + 1;
            }
            unprimed += " " + plain;
        }
    }
    TSML_Symmetry::Set_SpaceGroup(unprimed, G.space_group);
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || G.space_group.Multiplicity <= 0) return;
    const int n = std::min<int>(G.space_group.Multiplicity, Max_Shubnikov_Ops);
    // A group beyond the limit is refused, not cut, since a partial list could not be closed under
    // products.
    if (G.space_group.Multiplicity > Max_Shubnikov_Ops || static_cast<int>(G.space_group.Ops.size()) < n) {
        Err_Mag_Structures.set(inconsistent);
        return;
    }
    const auto& ops = G.space_group.Ops;
    // 0 means not yet known. Operators with the identity rotation, centring translations included,
    // start at +1 because black-white lattices were turned away above.
    std::vector<int> sign(n, 0);
    for (int k = 0; k < n; ++k)
        if (ops[k].Rotation == TSML_Symmetry::Identity_Rotation) sign[k] = 1;
    const std::string cs = Tessera::fixed(G.space_group.Crystal_System.view(), 4);
    std::vector<std::string> W(n);
    for (int k = 0; k < n; ++k) TSML_Symmetry::Op_Symmetry_Symbol(ops[k], W[k]);
    // Sets a sign, or confirms an equal one; false reports a clash with the sign already there.
    auto assign = [&](int k, int s) {
        if (sign[k] != 0 && sign[k] != s) return false;
        sign[k] = s;
        return true;
    };
    // An operator stands for one element only: the rules of the later positions rely on it.
    std::vector<char> used(n, 0);
    for (const auto& el : elements) {
        int found = -1;
        if (el.text == "-1") {
            for (int k = 0; k < n && found < 0; ++k)
                if (ops[k].Rotation == TSML_Symmetry::Inversion_Rotation) found = k;
        } else {
            // Starts at 1 to pass over the identity in front, whereas the search for the inversion
            // above covers the whole list.
            for (int k = 1; k < n && found < 0; ++k)
                if (!used[k] && Passes(el, W[k], cs, ops[k].Rotation)) found = k;
        }
        if (found >= 0) used[found] = 1;
        if (found < 0 || !assign(found, el.sign)) {
            Err_Mag_Structures.set(inconsistent);
            return;
        }
    }
    // Close the signs over products (modulo integer translations).
    bool changed = true;
    // Each further pass needs at least one sign that turned from 0 to a value, and signs are not
    // cleared again, so the loop ends.
    while (changed) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            if (sign[i] == 0) continue;
            for (int j = 0; j < n; ++j) {
                if (sign[j] == 0) continue;
                const auto p = TSML_Symmetry::Operator_Product(ops[i], ops[j]);
                for (int k = 0; k < n; ++k)
                    if (Same_Mod_Lattice(ops[k], p)) {
                        if (sign[k] == 0) changed = true;
                        // A product takes the product of the signs: two primed elements give an
                        // unprimed operator. A different sign already stored means the symbol
                        // contradicts itself.
                        if (!assign(k, sign[i] * sign[j])) {
                            Err_Mag_Structures.set(inconsistent);
                            return;
                        }
                        break;
                    }
            }
        }
    }
    // A sign still at 0 means the elements of the symbol do not generate the whole operator list.
    for (int k = 0; k < n; ++k) {
        if (sign[k] == 0) {
            Err_Mag_Structures.set(inconsistent);
            return;
        }
        G.time_signs[k] = sign[k];
    }
}

} // namespace TSML_Mag_Structures
