// Case conversion, blank removal, set comparison, pattern counting and substitution, and the
// width-driven real writer of the text-tools module.
#include "math/text_basics.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Text_Tools {

using Tessera::assign_fixed;
using Tessera::len_trim;
using Tessera::trim_view;

// Edits text held as blank-padded strings, where trailing blanks are padding rather than content.
// Case changes work in place and also back the copying versions, while searches trim the pattern
// so that its padding is not matched. Several functions keep the length of their text and refill
// it with blanks. Number output fits a real into a given width, and the word functions at the end
// find words and replace them while holding later columns in place.
std::string Upper_Case(std::string_view text) {
    std::string r(text);
    Make_Upper(r);
    return r;
}

std::string Lower_Case(std::string_view text) {
    std::string r(text);
    Make_Lower(r);
    return r;
}

void Make_Upper(std::string& text) {
    // Changes the letters a to z and leaves every other byte alone; 32 is the distance between the
    // cases in ASCII.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

void Make_Lower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

std::string Remove_Blanks(std::string_view text) {
    // The result keeps the trimmed length of the input, with the freed places as blanks at the
    // end: "a b c" becomes "abc" and two blanks. Tabs are not removed.
    std::string r(static_cast<std::size_t>(len_trim(text)), ' ');
    std::size_t k = 0;
    for (char c : trim_view(text))
        if (c != ' ') r[k++] = c;
    return r;
}

bool Equal_String_Sets(std::span<const std::string> set1, int n1, std::span<const std::string> set2, int n2) {
    if (n1 != n2) return false;
    // Each list holds texts of one declared length; compare it when both lists have elements.
    if (!set1.empty() && !set2.empty() && set1[0].size() != set2[0].size()) return false;
    if (n1 <= 0) return true;
    // The counts are cut to the elements present, so a count larger than its list reads nothing
    // beyond it. Each text of set1 within its count must then occur in set2.
    const std::size_t m1 = std::min<std::size_t>(static_cast<std::size_t>(n1), set1.size());
    const std::size_t m2 = std::min<std::size_t>(static_cast<std::size_t>(n2), set2.size());
    for (std::size_t i = 0; i < m1; ++i) {
        bool found = false;
        for (std::size_t j = 0; j < m2 && !found; ++j) found = Tessera::fixed_equal(set1[i], set2[j]);
        if (!found) return false;
    }
    return true;
}

int Count_Substring(std::string_view text, std::string_view pattern) {
    const std::string_view pat = trim_view(pattern);
    if (pat.empty()) return 0; // an empty pattern would be found for ever
    std::string_view work = trim_view(text);
    int count = 0;
    for (std::size_t p; (p = work.find(pat)) != std::string_view::npos;) {
        ++count;
        // Continues behind the match, so occurrences do not overlap: "aa" is counted twice in
        // "aaaa". The shrinking view also ends the loop.
        work.remove_prefix(p + pat.size());
    }
    return count;
}

void Substitute_Text(std::string& text, std::string_view old_text, std::string_view new_text,
                     std::string& warning) {
    assign_fixed(warning, "");
    if (len_trim(old_text) == 0) return;
    const std::size_t n = text.size();
    // Searching again from the start would never finish if the new text contained the old one,
    // hence two methods.
    if (new_text.find(old_text) == std::string_view::npos) {
        // Each pass searches from the start again, so occurrences formed by a replacement are replaced too.
        // The passes are bounded: the text has a fixed length, but nothing else forbids a cycle.
        const std::size_t max_passes = (n + 1) * (n + 1) + 16;
        for (std::size_t pass = 0; pass < max_passes; ++pass) {
            const std::size_t p = text.find(old_text);
            if (p == std::string::npos) break;
            std::string rebuilt = text.substr(0, p);
            rebuilt += new_text;
            // Trimming the rest lets a longer replacement use up the padding before real
            // characters are cut off at the fixed length.
            rebuilt += trim_view(std::string_view(text).substr(p + old_text.size()));
            assign_fixed(text, rebuilt);
        }
        return;
    }
    // The new text holds the old one: split at the occurrences and rebuild once.
    const std::string_view pat = trim_view(old_text);
    const std::string_view whole = trim_view(text);
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t p; from <= whole.size() && (p = whole.find(pat, from)) != std::string_view::npos;) {
        pieces.push_back(whole.substr(from, p - from));
        from = p + old_text.size();
    }
    // from advances by the untrimmed length of old_text and may pass the end of whole, where
    // substr would throw.
    pieces.push_back(from < whole.size() ? whole.substr(from) : std::string_view());
    std::string rebuilt;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        // Blanks just before an occurrence are dropped here, because both the text so far and the
        // piece are trimmed before joining.
        rebuilt.resize(static_cast<std::size_t>(len_trim(rebuilt)));
        rebuilt += trim_view(pieces[i]);
        rebuilt += new_text;
    }
    rebuilt.resize(static_cast<std::size_t>(len_trim(rebuilt)));
    rebuilt += trim_view(pieces.back());
    assign_fixed(text, rebuilt);
}

std::string Text_Before_Last(std::string_view text, std::string_view pattern) {
    const std::size_t n = static_cast<std::size_t>(len_trim(text));
    const std::string_view pat = trim_view(pattern);
    std::string r(trim_view(text));
    if (pat.empty()) return r;
    const std::size_t p = text.rfind(pat);
    if (p != std::string_view::npos) {
        // The part before the last match is padded back to the trimmed length: "a.b.c" with "."
        // gives "a.b" and two blanks. Without a match the whole trimmed text is returned.
        r.assign(text.substr(0, std::min(p, n)));
        r.resize(n, ' ');
    }
    return r;
}

std::string Real_Width_Text(float value, int w) {
    // The result has 40 characters in every case, with the number in the first w; at least 3 are
    // needed for "NaN" and "INF".
    w = std::clamp(w, 3, 40);
    std::string r(40, ' ');
    if (std::isnan(value)) {
        r.replace(static_cast<std::size_t>(w - 3), 3, "NaN");
        return r;
    }
    if (std::isinf(value)) {
        r.replace(static_cast<std::size_t>(w - 3), 3, "INF");
        return r;
    }
    float a = value + 0.001f;
    // s reserves a column for the minus sign. The small addition above keeps a plain zero from
    // claiming one.
    const int s = a <= 0.0f ? 1 : 0;
    // Formed in double: exact for every width up to 40, where a 32-bit power would overflow from 11 on.
    const double limit = std::pow(10.0, w - 1 - s);
    if (s == 1) a = std::fabs(a);
    std::string field;
    if (static_cast<double>(a) > limit - 1.0) {
        int d = w - s - 6;
        if (d < 0) d = 1;
        field = Tessera::fmt_E(value, w, d);
    } else {
        // m ends as the count of integer digits plus 2. For 123.4 and w = 8 the loop divides three
        // times, m is 5 and three decimals remain.
        int m = 2;
        do {
            a /= 10.0f;
            ++m;
        } while (a > 1.0f);
        int d = w - s - m;
        if (d < 0) d = 0;
        field = Tessera::fmt_F(value, w, d);
    }
    r.replace(0, field.size() < 40 ? field.size() : 40, field, 0, 40);
    return r;
}

std::vector<std::pair<std::size_t, std::size_t>> Word_Spans(std::string_view l) {
    std::vector<std::pair<std::size_t, std::size_t>> w;
    std::size_t at = 0;
    while(true) {
        at = l.find_first_not_of(" \t\r", at);
        if(at == std::string_view::npos) return w;
        // Spans are half-open: "ab  c" gives (0, 2) and (4, 5). The last word has no blank after
        // it, and the minimum turns npos into the length.
        const std::size_t end = std::min(l.find_first_of(" \t\r", at), l.size());
        w.emplace_back(at, end);
        at = end;
    }
}

std::string Put_Words(std::string_view line, const std::vector<std::pair<std::size_t, std::string>>& put) {
    const auto spans = Word_Spans(line);
    std::string out;
    std::size_t at = 0, p = 0;
    for(std::size_t k = 0; k < spans.size(); ++k) {
        const auto [from, to] = spans[k];
        // put must be sorted by 0-based word index, since its entries are used in order during one
        // pass; an index beyond the last word is ignored.
        if(p == put.size() || put[p].first != k) continue;
        const std::string& w = put[p++].second;
        // the words before it as they stand, then the blanks just before it
        const std::size_t gap_from = k > 0 ? spans[k - 1].second : 0;
        out += line.substr(at, gap_from - at);
        std::string gap(line.substr(gap_from, from - gap_from));
        const std::size_t old_size = to - from;
        // A longer word takes the blanks before it, but leaves one unless it is the first word; a
        // shorter one gets more blanks. In "a   10", putting "1000" for word 1 gives "a 1000",
        // with the same right edge.
        if(w.size() > old_size)
            gap.erase(0, std::min(w.size() - old_size, gap.size() - (k > 0 && !gap.empty() ? 1 : 0)));
        else
            gap.append(old_size - w.size(), ' ');
        out += gap;
        out += w;
        at = to;
    }
    out += line.substr(at);
    return out;
}

} // namespace TSML_Text_Tools
