// The PDF program's text module. Every in-place operation keeps the text's size as its declared length.
#include "pdf/text_utilities.hpp"

#include <cmath>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"

namespace pdf {

namespace {

// Assign result to a text of declared length n (padded or cut); n = 0 takes the result whole.
void put_fixed(std::string& text, std::string_view result, std::size_t n) {
    if (n == 0) {
        text.assign(result);
        return;
    }
    text.assign(result.substr(0, std::min(result.size(), n)));
    text.resize(n, ' ');
}

} // namespace

bool Is_Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Runs of blanks and tabs become one blank, other control characters vanish, and the text closes
// up to the left: "  a   b " of length 8 becomes "a b" followed by five blanks.
void Compact_Text(std::string& text) {
    const std::size_t n = text.size();
    const std::string adjusted = Tessera::adjustl(text);
    const int last = Tessera::len_trim(adjusted);
    std::string out;
    bool after_blank = false;
    for (int i = 0; i < last; ++i) {
        // Unsigned, so that bytes above 127 pass the test c >= 33 further down; in a signed char
        // they would be negative and get lost.
        const unsigned char c = static_cast<unsigned char>(adjusted[i]);
        if (c == ' ' || c == '\t') {
            if (!after_blank) out.push_back(' ');
            after_blank = true;
        } else if (c >= 33) {
            out.push_back(static_cast<char>(c));
            after_blank = false;
        }
    }
    put_fixed(text, out, n);
}

void Strip_Spaces(std::string& text) {
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32) out.push_back(c);
    put_fixed(text, out, text.size());
}

void Keep_Letters(std::string& text) {
    std::string out;
    for (char c : text)
        if (Is_Letter(c)) out.push_back(c);
    put_fixed(text, out, text.size());
}

// Moves the first word into before and leaves the remainder, left-adjusted, in text, so that
// repeated calls walk through the words. A blank text returns early and leaves before as it was.
// The size of before is its declared length; an empty one takes the word whole.
void Split_At_Delimiter(std::string& text, std::string_view delimiters, std::string& before, char* sep) {
    if (sep) *sep = ' ';
    Compact_Text(text);
    const int L = Tessera::len_trim(text);
    if (L == 0) return;
    const std::size_t before_length = before.size();
    std::string part;
    int found = 0;
    for (int i = 1; i <= L; ++i) {
        const char c = text[i - 1];
        if (c == '\\') {
            part.push_back(c);
            // A backslash takes the next character along untested, so an escaped delimiter does
            // not split. i counts from 1, hence text[i] is the character after c, and the extra
            // step below skips it. The backslash stays in the word until Remove_Backslashes.
            if (i < L) part.push_back(text[i]);
            ++i;
            continue;
        }
        if (delimiters.find(c) != std::string_view::npos) {
            found = i;
            break;
        }
        part.push_back(c);
    }
    put_fixed(before, part, before_length);
    const std::size_t n = text.size();
    if (found == 0) {
        text.assign(n, ' ');
        return;
    }
    int rest = found; // characters consumed
    char d = text[found - 1];
    // A blank in front of another delimiter is swallowed with it. With delimiters " ," the text "a
    // , b" splits at the blank in position 2, but position 3 is a comma, so d is the comma, rest
    // is 3 and "b" remains, not ", b".
    if (d == ' ' && found < L && delimiters.find(text[found]) != std::string_view::npos) {
        d = text[found];
        rest = found + 1;
    }
    if (sep) *sep = d;
    if (found >= L) {
        text.assign(n, ' ');
        return;
    }
    const std::string tail = Tessera::adjustl(std::string_view(text).substr(static_cast<std::size_t>(rest)));
    put_fixed(text, tail, n);
}

void Remove_Backslashes(std::string& text) {
    const std::string adjusted = Tessera::adjustl(text);
    const int L = Tessera::len_trim(adjusted);
    std::string out;
    for (int i = 0; i < L; ++i) {
        if (adjusted[i] == '\\') {
            if (i + 1 < L) out.push_back(adjusted[i + 1]);
            ++i;
        } else {
            out.push_back(adjusted[i]);
        }
    }
    put_fixed(text, out, text.size());
}

// Adjoining commas give an empty word, while one at the very end adds none: with "," the text
// "a,,b," has three words. count runs on past words.size() when there are more words than places,
// so a caller has to check it before using it as an index.
void Parse_Words(std::string_view text, std::string_view delimiters, std::span<std::string> words, int& count) {
    std::string copy(Tessera::trim_view(text));
    Compact_Text(copy);
    for (auto& w : words) w.assign(w.size(), ' ');
    count = 0;
    std::string word;
    while (Tessera::len_trim(copy) > 0) {
        ++count;
        // An empty word has no declared length, so the split hands over the full text of the next
        // one; otherwise the previous word's length would cut it.
        word.clear();
        Split_At_Delimiter(copy, delimiters, word);
        Remove_Backslashes(word);
        if (static_cast<std::size_t>(count) <= words.size()) put_fixed(words[count - 1], word, words[count - 1].size());
    }
}

// pos and match count from 1. Only d1 and its partner change the depth, so other kinds of bracket
// in between play no part. In "(a(b)c)" from position 1 the depth goes 2, 1, 0 and match becomes
// 7. Without a partner match keeps its old value.
void Match_Delimiter(std::string_view text, int pos, int& match, std::ostream& out) {
    const int L = Tessera::len_trim(text);
    if (pos < 1 || pos > static_cast<int>(text.size())) return;
    const char d1 = text[pos - 1];
    char d2 = 0;
    int step = 0;
    switch (d1) {
    case '(': d2 = ')'; step = 1; break;
    case ')': d2 = '('; step = -1; break;
    case '[': case '{': case '<': d2 = static_cast<char>(d1 + 2); step = 1; break;
    case ']': case '}': case '>': d2 = static_cast<char>(d1 - 2); step = -1; break;
    default:
        out << d1 << " is not a valid delimiter\n";
        return;
    }
    int depth = 1;
    for (int i = pos + step; i >= 1 && i <= L; i += step) {
        if (text[i - 1] == d1) ++depth;
        else if (text[i - 1] == d2 && --depth == 0) {
            match = i;
            return;
        }
    }
    out << d1 << " has no matching delimiter\n";
}

namespace {

// Steps 1 and 2 of the number readers: status and the double read.
int read_double(std::string_view text, double& v) {
    const int last = Tessera::len_trim(text);
    const bool has_e = text.find_first_of("Ee") != std::string_view::npos;
    // An exponent letter needs digits at the end of the text: "1.5E" gets status 3 without
    // reaching the list reader.
    if (has_e && (last == 0 || !Is_Digit(text[last - 1]))) return 3;
    const auto st = Tessera::read_list(text, {&v});
    return st.not_finite ? 15 : st.iostat; // NaN or beyond range: the status of a value no target holds
}

} // namespace

void Text_Value(std::string_view text, double& value, int& status) {
    double v = 0.0;
    status = read_double(text, v);
    if (status == 0) value = v;
}

void Text_Value(std::string_view text, float& value, int& status) {
    double v = 0.0;
    status = read_double(text, v);
    if (status != 0) return;
    if (std::fabs(v) > 3.4028234663852886e38) {
        status = 15;
        return;
    }
    value = static_cast<float>(v);
}

void Text_Value(std::string_view text, std::int64_t& value, int& status) {
    double v = 0.0;
    status = read_double(text, v);
    if (status != 0) return;
    // Both literals round to 2 to the power 63 as doubles, so the two tests together let through
    // only magnitudes below that, and llround, which rounds halves away from zero, gets values it
    // can return.
    if (!(std::fabs(v) <= 9.223372036854776e18) || std::fabs(v) >= 9.223372036854775807e18) {
        status = 15; // NaN, and the one double at the bound that no 8-byte integer holds
        return;
    }
    value = static_cast<std::int64_t>(std::llround(v));
}

void Text_Value(std::string_view text, std::int32_t& value, int& status) {
    double v = 0.0;
    status = read_double(text, v);
    if (status != 0) return;
    if (!(std::fabs(v) <= 2147483647.0)) {
        status = 15;
        return;
    }
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The range test has to come
    // first, as converting a value the integer cannot hold is undefined.
    value = static_cast<std::int32_t>(std::trunc(v < 0.0 ? v - 0.5 : v + 0.5));
}

namespace {

// Success means a single record that fits text without its outer blanks: a field ten wide holding
// 1.500 fits a text of five. Otherwise the text is filled with asterisks, just one if it has no
// declared length.
bool value_text(const Tessera::Format_Value& value, std::string& text, std::string_view format) {
    std::string f = "(" + Tessera::trim(format) + ")";
    if (f.size() > 80) f.resize(80);
    const std::size_t n = text.size();
    const auto res = Tessera::write_format(f, std::span<const Tessera::Format_Value>(&value, 1));
    const bool ok = res.ok && res.records.size() == 1 && (n == 0 || Tessera::trim_both(res.records[0]).size() <= n);
    if (!ok) {
        text.assign(n == 0 ? 1 : n, '*');
        return false;
    }
    put_fixed(text, Tessera::adjustl(res.records[0]), n);
    return true;
}

// A value that cannot be written in 32 characters is printed as asterisks. Only reals go through
// Trim_Zeros, which would turn the integer 100 into 1.
template <class T> void write_named(std::ostream& out, std::string_view name, T value, std::string_view format, bool real) {
    std::string number(32, ' ');
    Value_Text(value, number, format);
    if (real) Trim_Zeros(number);
    out << ' ' << Tessera::trim(name) << " = " << Tessera::trim(number) << '\n';
}

} // namespace

bool Value_Text(double value, std::string& text, std::string_view format) { return value_text(value, text, format); }
bool Value_Text(float value, std::string& text, std::string_view format) { return value_text(value, text, format); }
bool Value_Text(std::int64_t value, std::string& text, std::string_view format) {
    return value_text(static_cast<long long>(value), text, format);
}
bool Value_Text(std::int32_t value, std::string& text, std::string_view format) { return value_text(value, text, format); }

// The exponent is set aside so that its own zeros survive: "1.500E+10" becomes "1.5E+10". One zero
// stays after a bare point, so "2.000" gives "2.0".
void Trim_Zeros(std::string& text) {
    const std::size_t n = text.size();
    std::string exponent;
    std::string body = text;
    const std::size_t e = body.find_first_of("eE");
    if (e != std::string::npos) {
        exponent = body.substr(e, 10);
        body.erase(e);
    }
    int i = Tessera::len_trim(body);
    const int last = i;
    while (i > 0 && body[i - 1] == '0') --i;
    if (i > 0) {
        if (body[i - 1] == '.') body = body.substr(0, i) + "0";
        else body = body.substr(0, i);
    } else {
        body = body.substr(0, last);
    }
    put_fixed(text, Tessera::trim(body) + Tessera::trim(exponent), n);
}

void Write_Named_Value(std::ostream& out, std::string_view name, double value, std::string_view format) {
    write_named(out, name, value, format, true);
}
void Write_Named_Value(std::ostream& out, std::string_view name, float value, std::string_view format) {
    write_named(out, name, value, format, true);
}
void Write_Named_Value(std::ostream& out, std::string_view name, std::int64_t value, std::string_view format) {
    write_named(out, name, value, format, false);
}
void Write_Named_Value(std::ostream& out, std::string_view name, std::int32_t value, std::string_view format) {
    write_named(out, name, value, format, false);
}

void Shift_Text(std::string& text, int n) {
    const int L = static_cast<int>(text.size());
    if (n == 0) return;
    if (n >= L || -n >= L) {
        text.assign(text.size(), ' ');
        return;
    }
    if (n > 0) text = std::string(static_cast<std::size_t>(n), ' ') + text.substr(0, static_cast<std::size_t>(L - n));
    else text = text.substr(static_cast<std::size_t>(-n)) + std::string(static_cast<std::size_t>(-n), ' ');
}

void Insert_Text(std::string& text, std::string_view insert, int pos) {
    const std::size_t n = text.size();
    if (pos < 1 || static_cast<std::size_t>(pos) > n) return;
    const std::string result =
        text.substr(0, static_cast<std::size_t>(pos - 1)) + Tessera::trim(insert) + text.substr(static_cast<std::size_t>(pos - 1));
    put_fixed(text, result, n);
}

void Delete_Substring(std::string& text, std::string_view part) {
    if (part.empty()) return;
    const std::size_t p = text.find(part);
    if (p == std::string::npos) return;
    const std::size_t n = text.size();
    // The match includes the trailing blanks of part, the erasure does not: deleting "ab " from
    // "ab cd" leaves " cd" and two blanks.
    text.erase(p, static_cast<std::size_t>(Tessera::len_trim(part)));
    text.resize(n, ' ');
}

// Each pass searches from the start, so a part formed by an earlier deletion goes too: "ab"
// empties "aabb". A blank part has to return first, since Delete_Substring would erase nothing and
// the loop could run forever.
void Delete_All_Substrings(std::string& text, std::string_view part) {
    if (Tessera::len_trim(part) == 0) return;
    while (text.find(part) != std::string::npos) Delete_Substring(text, part);
}

namespace {

// A quoted piece runs to the next quote of the same kind, so an apostrophe inside double quotes
// does not end it: ab "cd" e becomes AB "cd" E. Without a closing quote the rest stays as it is.
std::string case_unquoted(std::string_view text, bool upper) {
    std::string s(Tessera::trim_view(text));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = s.find(c, i + 1);
            if (close == std::string::npos) break;
            i = close;
        } else if (upper && c >= 'a' && c <= 'z') {
            s[i] = static_cast<char>(c - 32);
        } else if (!upper && c >= 'A' && c <= 'Z') {
            s[i] = static_cast<char>(c + 32);
        }
    }
    return s;
}

} // namespace

std::string Upper_Case_Unquoted(std::string_view text) { return case_unquoted(text, true); }
std::string Lower_Case_Unquoted(std::string_view text) { return case_unquoted(text, false); }

// Hands out the next line with content, left-adjusted, with everything from the first '!' on cut
// off, even inside quotes. At the end of the input status is -1 and line keeps its old content.
void Read_Data_Line(std::istream& in, std::string& line, int& status) {
    std::string record;
    while (std::getline(in, record)) {
        if (!record.empty() && record.back() == '\r') record.pop_back();
        std::string s = Tessera::adjustl(record);
        if (!s.empty() && s[0] == '!') continue;
        const std::size_t bang = s.find('!');
        if (bang != std::string::npos) s.erase(bang);
        if (Tessera::len_trim(s) == 0) continue;
        line = Tessera::trim(s);
        status = 0;
        return;
    }
    status = -1;
}

} // namespace pdf
