// Reading and writing of operator texts and the product of two texts.
#include "symmetry/operator_texts.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/spacegroup.hpp"
#include "caller_text.hpp"
#include "operator_text_chars.hpp"

namespace TSML_Symmetry {

namespace {

bool is_letter_xyz(char c) {
    const char lower = char(c | 0x20); // x, y, z and X, Y, Z differ only in this bit
    return lower == 'x' || lower == 'y' || lower == 'z';
}
int letter_column(char c) { return (c == 'x' || c == 'X') ? 0 : (c == 'y' || c == 'Y') ? 1 : 2; }

void set_wrong(std::string_view text) { Err_Symmetry.set(std::string(" The above operator is wrong: ") + std::string(text)); }

// The wide-style fraction text of a value, trimmed: "+1/2", "-1", "0", "+0.1230".
std::string fraction_uncached(float v) {
    std::string f(10, ' ');
    TSML_Text_Tools::Fraction_Text(v, f);
    const std::size_t last = f.find_last_not_of(' ');
    if (last == std::string::npos) return {};
    f.resize(last + 1);
    f.erase(0, f.find_first_not_of(' '));
    return f;
}

// The same through a small per-thread memory: a group's translations take a dozen values, and the
// text depends only on the value and the library tolerance. Each value has one slot (by its bits), so a
// look-up is one comparison; the slots are plain characters, so the memory needs no construction.
struct Fraction_Slot {
    std::uint32_t value, tolerance;
    std::uint8_t used, length;
    char text[14];
};
thread_local std::array<Fraction_Slot, 64> Fraction_Memo;

std::string_view fraction_text_of(float v) {
    const std::uint32_t value = std::bit_cast<std::uint32_t>(v);
    const std::uint32_t tolerance = std::bit_cast<std::uint32_t>(TSML_Maths::Global_Tolerance);
    Fraction_Slot& e = Fraction_Memo[(value * 2654435761u) >> 26];
    if (e.used && e.value == value && e.tolerance == tolerance) return {e.text, e.length};
    const std::string text = fraction_uncached(v); // at most the 10 characters of its field
    e.used = 1;
    e.value = value;
    e.tolerance = tolerance;
    e.length = std::uint8_t(std::min<std::size_t>(text.size(), sizeof e.text));
    std::copy_n(text.data(), e.length, e.text);
    return {e.text, e.length};
}

std::string fraction(float v) { return std::string(fraction_text_of(v)); }

// Every blank dropped, as trim(Remove_Blanks(s)) gives, in place.
void drop_blanks(std::string& s) { s.erase(std::remove(s.begin(), s.end(), ' '), s.end()); }

// The packed I3 text of a rotation element other than 0 and 1, with its plus sign: "+2", "-3", "+***".
void append_element(std::string& c, int r) {
    if (r > 0) c += '+';
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, r);
    if (ec == std::errc() && r >= -99 && r <= 999) {
        c.append(digits, static_cast<std::size_t>(end - digits));
        return;
    }
    std::string wide = Tessera::fmt_I(r, 3);
    drop_blanks(wide);
    c += wide;
}

bool digit_at(std::string_view T, std::size_t p) { return p < T.size() && unsigned(T[p] - '0') < 10u; }

// The common form of an operator (letters with their signs and at most one whole number or fraction
// per field: no blank, coefficient, decimal point or '*'), read in one pass from the 0-based p to E.
// False, with nothing written, for any other text: the general reading takes it, messages included.
bool read_plain_operator(std::string_view T, std::size_t p, std::size_t E, Rot3& rotation, Vec3f* translation) {
    Rot3 r{};
    Vec3f t{};
    T = T.substr(0, E);
    for (int i = 0; i < 3; ++i) {
        if (p >= E || T[p] == ',') return false; // a blank field
        int sign = 1;
        bool constant = false;
        for (; p < E && T[p] != ','; ) {
            const char c = T[p];
            if (c == '+' || c == '-') {
                sign = c == '-' ? -1 : 1;
                ++p;
            } else if (is_letter_xyz(c)) {
                r[i][letter_column(c)] = sign;
                sign = 1;
                ++p;
            } else if (unsigned(c - '0') < 10u && !constant) {
                constant = true;
                float value = 0.0f;
                for (; digit_at(T, p); ++p) value = 10.0f * value + float(T[p] - '0');
                if (p < E && T[p] == '/') {
                    ++p;
                    if (!digit_at(T, p)) return false;
                    float denominator = 0.0f;
                    for (; digit_at(T, p); ++p) denominator = 10.0f * denominator + float(T[p] - '0');
                    if (denominator == 0.0f) return false;
                    value /= denominator;
                }
                if (p < E && (is_letter_xyz(T[p]) || T[p] == '/')) return false; // a coefficient
                if (!std::isfinite(value)) return false;
                t[std::size_t(i)] = float(sign) * value;
            } else {
                return false;
            }
        }
        if (p < E) ++p; // the comma
    }
    rotation = r;
    if (translation) *translation = t;
    return true;
}

// The plain form of a listed operator read with its generator check in one pass: no blank, in each
// field terms +-x, +-y, +-z (each letter once, a sign before every term but the first) and at most one
// whole number or fraction (first or last, a denominator from 1 to 9 first), three fields, nothing
// after. Both the general reading (read_plain_operator) and the generator check read such a text alike.
bool read_plain_generator(std::string_view T, Rot3& rotation, Vec3f& translation) {
    Rot3 r{};
    Vec3f t{};
    const std::size_t E = T.size();
    std::size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        bool seen[3] = {false, false, false};
        bool letter = false;
        int constant_at = -1;
        for (int term = 0;; ++term) {
            int sign = 1;
            if (p < E && (T[p] == '+' || T[p] == '-')) {
                sign = T[p] == '-' ? -1 : 1;
                ++p;
            } else if (term > 0) {
                return false;
            }
            if (p >= E) return false;
            const char c = T[p];
            if (is_letter_xyz(c)) {
                const int j = letter_column(c);
                if (seen[j] || constant_at >= 1) return false;
                seen[j] = letter = true;
                r[i][j] = sign;
                ++p;
            } else if (unsigned(c - '0') < 10u) {
                if (constant_at >= 0) return false;
                constant_at = term;
                float value = 0.0f;
                for (; digit_at(T, p); ++p) value = 10.0f * value + float(T[p] - '0');
                if (p < E && T[p] == '/') {
                    ++p;
                    if (p >= E || T[p] < '1' || T[p] > '9') return false;
                    float denominator = 0.0f;
                    for (; digit_at(T, p); ++p) denominator = 10.0f * denominator + float(T[p] - '0');
                    value /= denominator;
                }
                if (!std::isfinite(value)) return false;
                t[std::size_t(i)] = float(sign) * value;
            } else {
                return false;
            }
            if (p >= E || T[p] == ',') break;
        }
        if (!letter) return false;
        if (i < 2) {
            if (p >= E) return false;
            ++p; // the comma
        } else if (p < E) {
            return false;
        }
    }
    const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det != 1 && det != -1) return false;
    rotation = r;
    translation = t;
    return true;
}

} // namespace

void Xyz_to_Op(std::string_view T, int Start, Rot3& rotation, Vec3f* translation, bool Check_Determinant) {
    Reset_Symmetry_Error();
    rotation = Rot3{};
    if (translation) *translation = {0, 0, 0};
    const int E = Tessera::len_trim(T);
    int p = std::max(Start, 1);
    if (read_plain_operator(T, std::size_t(p - 1), std::size_t(std::max(E, 0)), rotation, translation)) {
        if (Check_Determinant && TSML_Math3D::Determinant_I3(rotation) == 0) set_wrong(T);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (p > E) {
            Err_Symmetry.set(" Blank operator field");
            return;
        }
        int sign = 1, coefficient = 1, constant_sign = 1;
        bool slash = false, point = false, constant_seen = false, denominator_seen = false;
        int decimals = 0, nonblank = 0;
        float value = 0.0f, denominator = 0.0f;
        for (; p <= E; ++p) {
            const char c = T[std::size_t(p - 1)];
            if (c == ' ') continue;
            if (c == ',' || c == '*') {
                ++p;
                break;
            }
            ++nonblank;
            const bool digit_char = unsigned(c - '0') < 10u;
            // A denominator ends at the first character that is not a digit.
            if (denominator_seen && !digit_char) {
                if (denominator == 0.0f) {
                    set_wrong(T);
                    return;
                }
                value /= denominator;
                denominator = 0.0f;
                denominator_seen = false;
            }
            if (digit_char) {
                const int digit = c - '0';
                if (p < E && is_letter_xyz(T[std::size_t(p)])) {
                    coefficient = digit;
                } else {
                    if (!constant_seen) constant_sign = sign;
                    constant_seen = true;
                    if (slash) {
                        denominator = 10.0f * denominator + float(digit);
                        denominator_seen = true;
                    } else if (point) {
                        ++decimals;
                        value += float(digit) / std::pow(10.0f, float(decimals));
                    } else {
                        value = 10.0f * value + float(digit);
                    }
                }
                continue;
            }
            switch (c) {
            case '+': sign = 1; break;
            case '-': sign = -1; break;
            case 'x': case 'X': case 'y': case 'Y': case 'z': case 'Z':
                rotation[i][letter_column(c)] = sign * coefficient;
                sign = 1;
                coefficient = 1;
                break;
            case '/': slash = true; break;
            case '.': point = true; break;
            default:
                Err_Symmetry.set(std::string(" Invalid character... ") + c + " in operator string");
                return;
            }
        }
        if (nonblank == 0) {
            Err_Symmetry.set(" Blank operator field");
            return;
        }
        if (denominator_seen) {
            if (denominator == 0.0f) {
                set_wrong(T);
                return;
            }
            value /= denominator;
        }
        if (!std::isfinite(value)) {
            set_wrong(T);
            return;
        }
        if (translation) (*translation)[i] = float(constant_sign) * value;
    }
    if (Check_Determinant && TSML_Math3D::Determinant_I3(rotation) == 0) set_wrong(T);
}

bool Read_Plain_Generator(std::string_view Text, Rot3& rotation, Vec3f& translation) {
    return read_plain_generator(Text, rotation, translation);
}

namespace {

bool unit_entries(const Rot3& r) {
    for (const auto& row : r)
        for (int v : row)
            if (v < -1 || v > 1) return false;
    return true;
}

// The text of a rotation with entries in -1..1, written into a buffer without a string per row: every
// row is at most 6 characters of terms and 10 of fraction, far below the cut at 25.
void unit_op_chars(const Rot3& rotation, const Vec3f& translation, Text_Chars& out) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    char* buffer = out.c.data();
    std::size_t n = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) buffer[n++] = ',';
        // A plus sign that would open the row is not written.
        bool opening = true;
        for (int j = 0; j < 3; ++j) {
            const int r = rotation[i][j];
            if (r == 0) continue;
            if (r < 0 || !opening) buffer[n++] = r > 0 ? '+' : '-';
            buffer[n++] = letters[j];
            opening = false;
        }
        if (std::fabs(translation[i]) > Operator_Tolerance)
            for (char c : fraction_text_of(translation[i])) {
                if (c == ' ') continue;
                if (!(opening && c == '+')) buffer[n++] = c;
                opening = false;
            }
    }
    out.n = n;
}

} // namespace

bool Op_Chars(const Rot3& rotation, const Vec3f& translation, Text_Chars& text) {
    if (!unit_entries(rotation)) return false;
    unit_op_chars(rotation, translation, text);
    return true;
}

std::string Op_to_Xyz(const Rot3& rotation, const Vec3f& translation) {
    if (Text_Chars t; Op_Chars(rotation, translation, t)) return std::string(t.view());
    static constexpr char letters[3] = {'x', 'y', 'z'};
    std::string out;
    out.reserve(48);
    std::string c;
    for (int i = 0; i < 3; ++i) {
        c.clear();
        for (int j = 0; j < 3; ++j) {
            const int r = rotation[i][j];
            if (r == 0) continue;
            if (r == 1) c += '+';
            else if (r == -1) c += '-';
            else append_element(c, r);
            c += letters[j];
        }
        if (std::fabs(translation[i]) > Operator_Tolerance) c += fraction(translation[i]);
        if (c.size() > 25) c.resize(25);
        drop_blanks(c);
        if (i > 0) out += ',';
        out.append(c, !c.empty() && c[0] == '+' ? 1 : 0);
    }
    return out;
}

void Op_to_Xyz(const Rot3& rotation, const Vec3f& translation, std::string& text) {
    put_caller_text(text, Op_to_Xyz(rotation, translation));
}

namespace {

// The text of a matrix with entries 0 and +-1 only, written into a buffer: the same rules as below
// (unit coefficients print as their sign, the sign of a leading constant is dropped), no string per term.
void unit_matrix_chars(const Mat3f& M, const Vec3f& v, Text_Chars& out) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    char* buffer = out.c.data();
    std::size_t n = 0;
    for (int i = 0; i < 3; ++i) {
        bool written = false;
        for (int j = 0; j < 3; ++j) {
            const float m = M[i][j];
            if (m == 0.0f) continue;
            if (m < 0.0f) buffer[n++] = '-';
            else if (written) buffer[n++] = '+';
            buffer[n++] = letters[j];
            written = true;
        }
        if (std::fabs(v[i]) > Operator_Tolerance || !written) {
            const std::string_view f = fraction_text_of(v[i]);
            std::size_t from = (!written && !f.empty() && f[0] == '+') ? 1 : 0;
            for (std::size_t c = from; c < f.size(); ++c)
                if (f[c] != ' ') buffer[n++] = f[c];
        }
        if (i < 2) buffer[n++] = ',';
    }
    out.n = n;
}

bool unit_matrix(const Mat3f& M) {
    for (const auto& row : M)
        for (float m : row)
            if (m != 0.0f && m != 1.0f && m != -1.0f) return false;
    return true;
}

} // namespace

bool Matrix_Chars(const Mat3f& M, const Vec3f& v, Text_Chars& text) {
    if (!unit_matrix(M) || TSML_Maths::Global_Tolerance < 0.0f) return false;
    unit_matrix_chars(M, v, text);
    return true;
}

std::string Matrix_To_Xyz_Text(const Mat3f& M, const Vec3f& v) {
    if (Text_Chars t; Matrix_Chars(M, v, t)) return std::string(t.view());
    static constexpr char letters[3] = {'x', 'y', 'z'};
    std::string out;
    out.reserve(64);
    for (int i = 0; i < 3; ++i) {
        bool written = false;
        for (int j = 0; j < 3; ++j) {
            const float m = M[i][j];
            if (m == 0.0f) continue;
            // Exact unit coefficients print as their sign alone (their fraction text is "+1" or "-1"
            // unless the tolerance is negative).
            if ((m == 1.0f || m == -1.0f) && !(TSML_Maths::Global_Tolerance < 0.0f)) {
                if (m < 0.0f) out += '-';
                else if (written) out += '+';
                out += letters[j];
                written = true;
                continue;
            }
            std::string f = fraction(m);
            if (std::fabs(std::fabs(m) - 1.0f) <= Operator_Tolerance) {
                if (written) f = f.substr(0, 1);
                else if (f == "-1") f = "-";
                else if (f == "+1") f.clear();
            } else if (!written && !f.empty() && f[0] == '+') {
                f.erase(0, 1);
            }
            const std::size_t slash = f.find('/');
            if (slash != std::string::npos) {
                std::string numerator = f.substr(0, slash);
                const std::size_t digits = (!numerator.empty() && (numerator[0] == '+' || numerator[0] == '-')) ? 1 : 0;
                if (numerator.substr(digits) == "1") f.replace(slash - 1, 1, 1, letters[j]);
                else f.insert(slash, 1, letters[j]);
            } else {
                f += letters[j];
            }
            out += f;
            written = true;
        }
        const float coefficients = std::fabs(M[i][0]) + std::fabs(M[i][1]) + std::fabs(M[i][2]);
        if (std::fabs(v[i]) > Operator_Tolerance || !written) {
            std::string f = fraction(v[i]);
            if (coefficients <= 0.0006f && !f.empty() && f[0] == '+') f.erase(0, 1);
            out += f;
        }
        if (i < 2) out += ", ";
    }
    drop_blanks(out);
    return out;
}

void Matrix_To_Xyz_Text(const Mat3f& matrix, const Vec3f& vector, std::string& text) {
    put_caller_text(text, Matrix_To_Xyz_Text(matrix, vector));
}

void Xyz_Product(std::string_view First, std::string_view Second, std::string& result, bool Reduce) {
    Rot3 r1{}, r2{};
    Vec3f t1{}, t2{};
    Xyz_to_Op(First, 1, r1, t1);
    if (Err_Symmetry.Err_Flag) return;
    Xyz_to_Op(Second, 1, r2, t2);
    if (Err_Symmetry.Err_Flag) return;
    const Sym_Oper_Type p = Operator_Product(Sym_Oper_Type{r1, t1}, Sym_Oper_Type{r2, t2});
    Vec3f t = p.Translation;
    if (Reduce) {
        for (float& c : t) c = TSML_Maths::Fold_To_Cell(c);
    }
    std::string s = Op_to_Xyz(p.Rotation, t);
    const std::size_t width = std::max(First.size(), result.size());
    if (s.size() < width) s.resize(width, ' ');
    result = s;
}

} // namespace TSML_Symmetry
