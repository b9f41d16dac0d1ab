// Coefficient, combination, matrix and transformation readers.
#include "math/text_readers.hpp"

#include <vector>

#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"

namespace TSML_Text_Tools {

using Tessera::len_trim;
using Tessera::trim;

namespace {

// Turns symbolic texts such as "a-b,b,c;0,0,1/2" into a 3 by 3 matrix and an origin vector. The
// transformation reader separates the two parts, the matrix reader cuts its part into three rows,
// and each row is split into signed terms whose numbers all pass through the coefficient reader.
// Errors travel through the shared Err_Text_Tools: the two outer readers reset it, while the inner
// ones only set it, so a direct caller of those must reset it beforehand.
std::string packed(std::string_view s) {
    return trim(Remove_Blanks(s));
}

const std::string illegal = " The provided symbol is illegal: ";

// The first item of a text as a single-precision real, as "read(text,*)" reads it.
bool read_real(std::string_view text, float& x) {
    const Tessera::Read_Target t[] = {&x};
    return Tessera::read_list(text, t).ok();
}

// Columns (0-based) of the characters of set in s that stand outside double quotes.
std::vector<std::size_t> unquoted(std::string_view s, std::string_view set) {
    std::vector<std::size_t> at;
    // Every double quote switches the state, so signs or commas after an unclosed quote are not
    // reported.
    bool in_quotes = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"')
            in_quotes = !in_quotes;
        else if (!in_quotes && set.find(s[i]) != std::string_view::npos)
            at.push_back(i);
    }
    return at;
}

} // namespace

void Coefficient_Value(std::string_view text, float& value) {
    const std::string t = trim(text);
    // A blank text or a bare sign stands for an unwritten factor of one, as what is left of "-b"
    // without its symbol.
    if (t.empty()) {
        value = 1.0f;
        return;
    }
    if (t == "+" || t == "-") {
        value = t == "+" ? 1.0f : -1.0f;
        return;
    }
    // A fraction is split at its first slash and each side is read separately, so the message can
    // name the side that failed; value is 0 in that case.
    const std::size_t s = t.find('/');
    if (s != std::string::npos) {
        float num = 0.0f, den = 0.0f;
        const std::string ntext = t.substr(0, s), dtext = t.substr(s + 1);
        if (!read_real(ntext, num)) {
            value = 0.0f;
            Err_Text_Tools.set(illegal + ntext);
            return;
        }
        if (!read_real(dtext, den)) {
            value = 0.0f;
            Err_Text_Tools.set(illegal + dtext);
            return;
        }
        value = num / den;
        return;
    }
    float x = 0.0f;
    if (!read_real(t, x)) {
        value = 0.0f;
        Err_Text_Tools.set(illegal + t);
        return;
    }
    value = x;
}

void Read_Combination(std::string_view text, std::array<float, 3>& v, std::string_view symbols) {
    // Exactly three symbols are used; a blank one matches nothing.
    const std::string sym = Tessera::fixed(symbols, 3);
    // Terms begin at every sign outside quotes, however many there are; a "-" stays with its term.
    std::vector<std::string> terms;
    std::size_t from = 0;
    for (std::size_t p : unquoted(text, "+-")) {
        // The test for p > 0 stops a leading sign from producing an empty term. "a-b+1/2" becomes
        // "a", "-b" and "1/2".
        if (p > 0) terms.emplace_back(text.substr(from, p - from));
        from = text[p] == '+' ? p + 1 : p;
    }
    terms.emplace_back(text.substr(std::min(from, text.size())));
    // A symbol that does not occur keeps the coefficient 0.
    v = {0.0f, 0.0f, 0.0f};
    bool found[3] = {false, false, false};
    for (std::string& term : terms) {
        term = packed(term);
        std::size_t j = 0, p = std::string::npos;
        for (; j < 3; ++j)
            if (sym[j] != ' ' && (p = term.find(sym[j])) != std::string::npos) break;
        if (j == 3) {
            // A constant such as 1/2 adds nothing; a term that is no number either (a+d with the
            // symbols abc) is a foreign symbol, not a term to drop.
            float constant = 0.0f;
            Coefficient_Value(term, constant);
            if (Err_Text_Tools.Err_Flag) return;
            continue;
        }
        // Each symbol may appear in one term per row, so "a+a" is refused rather than summed.
        if (found[j]) {
            Err_Text_Tools.set(illegal + trim(text));
            return;
        }
        found[j] = true;
        const bool whole = term.size() == 1;
        const bool before_slash = p + 1 < term.size() && term[p + 1] == '/';
        const bool first = p == 0;
        const bool after_minus = p > 0 && term[p - 1] == '-';
        // Removing the symbol must leave a readable number. It becomes 1 where nothing else
        // supplies the numerator, so "a" reads as "1" and "-a/2" as "-1/2". Elsewhere it becomes a
        // blank that packing removes: "2a/3" reads as "2/3", and "-a" as "-", which counts as -1.
        term[p] = whole || (first && before_slash) || (after_minus && before_slash) ? '1' : ' ';
        Coefficient_Value(packed(term), v[j]);
    }
}

void Read_Matrix_Text(std::string_view text, std::array<std::array<float, 3>, 3>& m,
                      std::string_view symbols) {
    Reset_Text_Error();
    const std::size_t c1 = text.find(','), c2 = text.rfind(',');
    std::string part[3];
    // Rows are cut at the first and last comma. Without a comma the text is the third row, and
    // with one the second stays empty; an empty row reads as three zeros.
    if (c1 == std::string_view::npos) {
        part[2] = packed(text);
    } else {
        part[0] = packed(text.substr(0, c1));
        if (c2 > c1 + 1) part[1] = packed(text.substr(c1 + 1, c2 - c1 - 1));
        part[2] = packed(text.substr(c2 + 1));
    }
    for (int i = 0; i < 3; ++i) Read_Combination(part[i], m[static_cast<std::size_t>(i)], symbols);
}

void Read_Transform_Text(std::string_view text, std::array<std::array<float, 3>, 3>& m,
                         std::array<float, 3>& origin, std::string_view code) {
    Reset_Text_Error();
    // The first three characters of code are the symbols and the fourth the separator between
    // matrix and origin.
    const std::string cd = code.empty() ? std::string("abc;") : Tessera::fixed(code, 4);
    const std::string sym = cd.substr(0, 3);
    const char sep = cd[3];
    std::string work(text);
    if (const std::size_t p = work.find('('); p != std::string::npos) work[p] = ' ';
    if (const std::size_t p = work.find(')'); p != std::string::npos) work[p] = ' ';
    // The text is lowered but code is not, so its symbols must be given in lower case to match.
    work = Tessera::adjustl(Lower_Case(work));
    const std::size_t s = work.find(sep);
    if (s == std::string::npos) {
        Err_Text_Tools.set(" No appropriate separator (" + std::string(1, sep) +
                           ") is present in the input string:" + trim(text));
        return;
    }
    std::string matrix_part = work.substr(0, s), origin_part = work.substr(s + 1);
    // The parts may come in either order. The matrix is recognised by the first symbol, so
    // "0,0,0;a,b,c" is swapped.
    if (matrix_part.find(sym[0]) == std::string::npos) std::swap(matrix_part, origin_part);

    Reset_Text_Error();
    Read_Matrix_Text(matrix_part, m, sym);
    // A matrix error is given its context here but does not stop the origin from being read.
    if (Err_Text_Tools.Err_Flag) Err_Text_Tools.set(" Bad matrix setting...: " + Err_Text_Tools.message());

    const std::vector<std::size_t> commas = unquoted(origin_part, ",");
    // Three origin components need exactly two commas outside quotes; otherwise origin is left
    // unchanged.
    if (commas.size() != 2) {
        Err_Text_Tools.set(" Bad origin setting...: " + trim(origin_part));
        return;
    }
    const std::size_t c1 = commas[0], c2 = commas[1];
    Coefficient_Value(origin_part.substr(0, c1), origin[0]);
    Coefficient_Value(origin_part.substr(c1 + 1, c2 - c1 - 1), origin[1]);
    Coefficient_Value(origin_part.substr(c2 + 1), origin[2]);
    if (Err_Text_Tools.Err_Flag)
        Err_Text_Tools.set(" Bad origing setting...: " + Err_Text_Tools.message() +
                           " :: " + trim(origin_part));
}

} // namespace TSML_Text_Tools
