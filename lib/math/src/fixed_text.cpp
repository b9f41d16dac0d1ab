// Fixed-length text helpers: the Fortran character semantics the library's results depend on.
#include "math/fixed_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tessera {

// These helpers treat a string as a Fortran character variable, whose length is fixed and whose
// trailing blanks carry no meaning. Only the blank counts as padding, not tabs. Positions are
// 1-based, with 0 for not found. Most of the trimming rests on len_trim.
int len_trim(std::string_view s) {
    // Blank-padded texts end in long runs of blanks: step over them eight at a time.
    constexpr std::uint64_t blanks = 0x2020202020202020ULL;
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t w;
        // The copy allows a load from any address, which a cast pointer would not.
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != blanks) break;
        n -= 8;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return static_cast<int>(n);
}

std::string_view trim_view(std::string_view s) { return s.substr(0, static_cast<std::size_t>(len_trim(s))); }

std::string trim(std::string_view s) { return std::string(trim_view(s)); }

std::string trim_both(std::string_view s) {
    std::string_view t = trim_view(s);
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return std::string(t.substr(i));
}

// The length stays the same: leading blanks move to the end, so "  ab" becomes "ab  ".
std::string adjustl(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string r(s.substr(i));
    r.resize(s.size(), ' ');
    return r;
}

std::string adjustr(std::string_view s) {
    std::string_view t = trim_view(s);
    return std::string(s.size() - t.size(), ' ') + std::string(t);
}

void assign_fixed(std::string& dst, std::string_view src) {
    // The length must be taken before assign, which changes it. A longer source is cut, a shorter
    // one padded.
    std::size_t n = dst.size();
    dst.assign(src.substr(0, std::min(src.size(), n)));
    dst.resize(n, ' ');
}

std::string fixed(std::string_view src, std::size_t n) {
    std::string r(src.substr(0, std::min(src.size(), n)));
    r.resize(n, ' ');
    return r;
}

bool fixed_equal(std::string_view a, std::string_view b) {
    // After the swap a is the longer text, and only blanks may follow the common part: "ab" equals
    // "ab  ".
    if (a.size() < b.size()) std::swap(a, b);
    if (a.substr(0, b.size()) != b) return false;
    for (std::size_t i = b.size(); i < a.size(); ++i)
        if (a[i] != ' ') return false;
    return true;
}

int index(std::string_view s, std::string_view sub, bool back) {
    if (sub.size() > s.size()) return 0;
    std::size_t p = back ? s.rfind(sub) : s.find(sub);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int scan(std::string_view s, std::string_view set, bool back) {
    std::size_t p = back ? s.find_last_of(set) : s.find_first_of(set);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Finds the first character, or with back the last, that is not in set; 0 means that all of them
// are.
int verify(std::string_view s, std::string_view set, bool back) {
    std::size_t p = back ? s.find_last_not_of(set) : s.find_first_not_of(set);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Both ends are inclusive and are clipped to the text: 0 to 3 of "abcde" gives "abc", and 4 to 2
// gives an empty view.
std::string_view substr(std::string_view s, int i, int j) {
    const int n = static_cast<int>(s.size());
    if (i < 1) i = 1;
    if (j > n) j = n;
    if (j < i) return {};
    return s.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
}

std::string repeat_char(char c, int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string(); }

} // namespace Tessera
