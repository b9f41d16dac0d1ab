// The transformation text of a change of setting and the generator symbol of a generator list.
#include "symmetry/setting_texts.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "caller_text.hpp"
#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

// The trimmed text may open with a sign; the caller removes a leading "+" from the first term of a
// component.
std::string fraction(float v) {
    std::string s(25, ' ');
    TSML_Text_Tools::Fraction_Text(v, s);
    return Tessera::trim(Tessera::adjustl(s));
}

} // namespace

// Takes one matrix row per new axis, writes its terms with x, y, z, then puts the labels in and
// changes the letters to a, b, c. The origin follows as fractions.
void Setting_Transformation_Text(const Mat3f& M, const Vec3f& Origin, std::string& text,
                                 std::optional<std::string_view> Matrix_Convention) {
    // The loop below reads row i of c as the coefficients of new axis i. Under the convention that
    // it_convention accepts, these stand in the columns of M, hence the transpose.
    Mat3f c = M;
    if (real3::it_convention(Matrix_Convention))
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) c[i][j] = M[j][i];
    std::string all;
    for (std::size_t i = 0; i < 3; ++i) {
        std::string component;
        bool first = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const float v = c[i][k];
            if (v == 0.0f) continue;
            std::string t = fraction(v);
            const char letter = "xyz"[k];
            // A coefficient within 2.0E-4 of 1 in size shows its sign and letter without a number,
            // so the row (1, -1, 0) gives x-y.
            if (std::fabs(std::fabs(v) - 1.0f) <= 2.0E-4f) {
                t = first ? (v > 0.0f ? "" : "-") : (v > 0.0f ? "+" : "-");
                t += letter;
            } else {
                if (first && !t.empty() && t[0] == '+') t.erase(0, 1);
                // The letter joins the numerator: in 1/2 the lone 1 is replaced, giving x/2, while
                // 2/3 becomes 2x/3. A text without a slash takes the letter at its end.
                const std::size_t slash = t.find('/');
                if (slash != std::string::npos) {
                    const std::size_t digits = t.find_first_of("0123456789");
                    if (digits != std::string::npos && t.substr(digits, slash - digits) == "1")
                        t[digits] = letter;
                    else
                        t.insert(slash, 1, letter);
                } else {
                    t += letter;
                }
            }
            component += t;
            first = false;
        }
        if (component.empty()) component = "0";
        all += component;
        if (i < 2) all += ", ";
    }
    // Blanks go first because the labels bring their own. With x-y,y,z the labels give a'=x-y,
    // b'=y, c'=z, and the letter change ends at a'=a-b, b'=b, c'=c.
    std::string s = Tessera::trim(TSML_Text_Tools::Remove_Blanks(all));
    s.insert(0, "a'=");
    const std::size_t first_comma = s.find(',');
    if (first_comma != std::string::npos) s.insert(first_comma + 1, " b'=");
    const std::size_t last_comma = s.rfind(',');
    if (last_comma != std::string::npos) s.insert(last_comma + 1, " c'=");
    for (char& ch : s) {
        if (ch == 'x') ch = 'a';
        else if (ch == 'y') ch = 'b';
        else if (ch == 'z') ch = 'c';
    }
    std::string origin(22, ' ');
    TSML_Text_Tools::Vector_Fraction_Text(Origin, origin);
    put_caller_text(text, s + "  -> Origin: " + Tessera::trim(origin));
}

// The first generator may be a lattice token instead of an operator. Without one, the letter comes
// from the pure translations in the list and stays P if there are none.
void Generator_Symbol_Text(std::span<const std::string> Generators, int n, std::string& symbol) {
    n = std::min<int>(n, static_cast<int>(Generators.size()));
    std::string result;
    std::string centre;
    char holder = 'P';
    bool token = false;
    if (n >= 1) {
        const std::string& first = Generators[0];
        // Signed tokens are tried before plain ones: "-I" also contains "I" and would lose its
        // sign. The search is for capitals, so an operator such as x+1/2,y,z does not match.
        for (const char* t : {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P"})
            if (first.find(t) != std::string::npos) {
                result = t;
                token = true;
                break;
            }
        if (!token)
            for (const char* t : {"I", "A", "B", "C", "R", "F", "P", "Z"})
                if (first.find(t) != std::string::npos) {
                    result = t;
                    token = true;
                    break;
                }
        if (token) holder = result.back();
    }
    if (!token && n < 1) {
        put_caller_text(symbol, std::string(1, holder));
        return;
    }
    struct Op {
        Rot3 r{};
        Vec3f t{};
        bool removed = false;
    };
    std::vector<Op> ops;
    // A token has used up generator 0, so the operators start behind it.
    for (int i = token ? 1 : 0; i < n; ++i) {
        Op op;
        Xyz_to_Op(Generators[static_cast<std::size_t>(i)], 1, op.r, op.t);
        ops.push_back(op);
    }
    if (!token) {
        std::vector<Vec3f> list;
        // An identity rotation is a pure translation: it helps to choose the lattice letter and
        // must not appear again as an element symbol.
        for (Op& op : ops)
            if (op.r == Identity_Rotation) {
                list.push_back(op.t);
                op.removed = true;
            }
        if (!list.empty()) {
            int count = static_cast<int>(list.size());
            char letter = holder;
            Lattice_Letter_From_Vectors(count, list, letter);
            holder = letter;
        }
    }
    bool inversion = false;
    // The loop stops at the first inversion; a further one would get its own symbol below.
    for (Op& op : ops)
        if (!op.removed && op.r == Inversion_Rotation) {
            op.removed = true;
            inversion = true;
            const Vec3f& u = op.t;
            // The map -x+u leaves u/2 fixed, so u = (1/2,0,0) puts the centre at (1/4,0,0). Such a
            // centre is written at the end of the symbol, not as a minus sign.
            if (std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]) >= 2.0E-4f) {
                std::string v(20, ' ');
                TSML_Text_Tools::Vector_Fraction_Text({u[0] / 2, u[1] / 2, u[2] / 2}, v);
                centre = Tessera::fixed("-1" + Tessera::trim(v), 20);
                if (!token) result = std::string(1, holder);
            } else {
                result = std::string("-") + holder;
            }
            break;
        }
    if (!inversion && !token) result = std::string(1, holder);
    for (const Op& op : ops) {
        if (op.removed) continue;
        std::string t(40, ' ');
        Symmetry_Element_Symbol(op.r, op.t, t);
        t = Tessera::trim(Tessera::adjustl(t));
        if (t.empty()) {
            t = Tessera::trim(Tessera::adjustl(Tessera::fmt_I(Rotation_Kind(op.r), 2)));
        } else if (const std::size_t close = t.find(')'); close != std::string::npos) {
            // Keeps the screw or glide part and drops the place of the element: 4+(0,0,1/4) 0,0,z
            // becomes 4(0,0,1/4). The plus turns into a blank, which Remove_Blanks then takes out.
            t.resize(close + 1);
            if (const std::size_t plus = t.find('+'); plus != std::string::npos) t[plus] = ' ';
            t = Tessera::trim(TSML_Text_Tools::Remove_Blanks(t));
        } else {
            // Without brackets the first word is enough, so 3+ x,x,x becomes 3.
            t = t.substr(0, t.find(' '));
            if (const std::size_t plus = t.find('+'); plus != std::string::npos) t.erase(plus, 1);
        }
        result = Tessera::trim(result) + " " + t;
    }
    result = Tessera::trim(result) + " " + Tessera::trim(centre);
    put_caller_text(symbol, result);
}

} // namespace TSML_Symmetry
