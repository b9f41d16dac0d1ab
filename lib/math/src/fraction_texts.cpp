// Fraction texts of reals, vectors and matrices in the wide and narrow styles.
#include "math/fraction_texts.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"

namespace TSML_Text_Tools {

using Tessera::assign_fixed;

namespace {

struct Fraction_Style {
    int max_numerator, max_denominator;
    int int_positive, int_other; // widths of the integer forms
    int dec_positive_w, dec_positive_d, dec_other_w, dec_other_d;
};
constexpr Fraction_Style wide{24, 24, 3, 4, 9, 4, 10, 4};
constexpr Fraction_Style narrow{9, 9, 2, 3, 7, 3, 8, 4};

// Every blank removed (Remove_Blanks keeps the length, blank-padded).
std::string packed(std::string_view s) {
    return Tessera::trim(Remove_Blanks(s));
}

// "+n" or "-n" ("0" for a zero that is not positive) when n fits the style's integer width; false when the
// I edit descriptor would write asterisks instead.
bool short_integer_text(int n, bool positive, const Fraction_Style& st, std::string& out) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    if (ec != std::errc()) return false;
    const std::size_t width = static_cast<std::size_t>(end - digits);
    if (width > static_cast<std::size_t>(positive ? st.int_positive : st.int_other)) return false;
    out.clear();
    if (positive) out += '+';
    out.append(digits, width);
    return true;
}

void append_int(std::string& out, int n) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    if (ec == std::errc()) out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string signed_fraction(bool positive, int k, int l) {
    std::string out(1, positive ? '+' : '-');
    append_int(out, k);
    out += '/';
    append_int(out, l);
    return out;
}

std::string fraction_text(float x, const Fraction_Style& st) {
    using TSML_Maths::Is_Integral;
    using TSML_Maths::Is_Negligible;
    std::string r;
    if (Is_Integral(x)) {
        const int n = Tessera::nint32(x);
        if (short_integer_text(n, x > 0.0f, st, r)) return r;
        r = x > 0.0f ? std::string("+").append(Tessera::fmt_I(n, st.int_positive))
                     : Tessera::fmt_I(n, st.int_other);
        return packed(r);
    }
    // NaN passes every "not greater than the tolerance" test, so it must not reach the fraction search.
    if (!std::isnan(x)) {
        const float ax = std::fabs(x);
        // Multiples of 1/24 (halves to eighths, the translations of space groups) are found at once: the
        // reduced p/q that passes is the first pair of the search, as long as the tolerance stays far below
        // the least distance of two fractions with denominators up to 24 (1/552); an equal unreduced
        // pair comes later in the search and divides to the same float.
        if (TSML_Maths::Global_Tolerance < 1.0e-4f && ax < 25.0f) {
            const int m = static_cast<int>(std::lround(24.0f * ax));
            const int g = std::gcd(m, 24);
            const int p = m / g, q = 24 / g;
            if (m > 0 && q >= 2 && p <= st.max_numerator && q <= st.max_denominator &&
                Is_Negligible(static_cast<float>(p) / static_cast<float>(q) - ax))
                return signed_fraction(x > 0.0f, p, q);
        }
        for (int k = 1; k <= st.max_numerator; ++k)
            for (int l = 2; l <= st.max_denominator; ++l)
                if (Is_Negligible(static_cast<float>(k) / static_cast<float>(l) - ax))
                    return signed_fraction(x > 0.0f, k, l);
    }
    r = x > 0.0f ? std::string("+").append(Tessera::fmt_F(x, st.dec_positive_w, st.dec_positive_d))
                 : Tessera::fmt_F(x, st.dec_other_w, st.dec_other_d);
    return packed(r);
}

// A component of a vector text: the scalar text without its plus sign.
std::string component(float x, const Fraction_Style& st) {
    std::string t = fraction_text(x, st);
    if (const std::size_t p = t.find('+'); p != std::string::npos) t.erase(p, 1);
    return t;
}

std::string vector_text(const std::array<float, 3>& v, const Fraction_Style& st) {
    return std::string("(")
        .append(component(v[0], st))
        .append(",")
        .append(component(v[1], st))
        .append(",")
        .append(component(v[2], st))
        .append(")");
}

// A coefficient text with its symbol put in: 1 -> s, -1/2 -> -s/2, 3/4 -> 3s/4, 2 -> 2s.
std::string term(const std::string& coef, char s) {
    const std::size_t slash = coef.find('/');
    const std::string numerator = coef.substr(0, slash);
    if (numerator == "1" || numerator == "-1")
        return numerator.substr(0, numerator.size() - 1) + s + coef.substr(numerator.size());
    if (slash != std::string::npos) return coef.substr(0, slash) + s + coef.substr(slash);
    return coef + s;
}

// assign_fixed without its temporary: the text keeps its length, blank-padded or cut.
void put_fixed(std::string& text, const std::string& value) {
    const std::size_t n = std::min(value.size(), text.size());
    std::copy_n(value.data(), n, text.data());
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), ' ');
}

} // namespace

void Fraction_Text(float value, std::string& text) {
    put_fixed(text, fraction_text(value, wide));
}

void Small_Fraction_Text(float value, std::string& text) {
    put_fixed(text, fraction_text(value, narrow));
}

void Vector_Fraction_Text(const std::array<float, 3>& v, std::string& text) {
    assign_fixed(text, vector_text(v, wide));
}

void Triplet_Fraction_Text(const std::array<float, 3>& v, std::string& text) {
    assign_fixed(text, vector_text(v, narrow));
}

void Matrix_Text(const std::array<std::array<float, 3>, 3>& m, std::string& text, std::string_view symbols) {
    const std::string sym = Tessera::fixed(symbols, 3);
    std::string all;
    for (int i = 0; i < 3; ++i) {
        // Terms that print as 0 vanish; the connector is chosen from the printed terms, so a
        // coefficient that prints as 0 never leaves a "+" or a missing one behind.
        std::string row;
        for (int j = 0; j < 3; ++j) {
            const std::string coef =
                component(m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], wide);
            if (coef == "0") continue;
            const std::string t = term(coef, sym[static_cast<std::size_t>(j)]);
            if (!row.empty() && t[0] != '-') row += '+';
            row += t;
        }
        if (i > 0) all += ',';
        all += row;
    }
    assign_fixed(text, packed(all));
}

} // namespace TSML_Text_Tools
