// Fixed-length, blank-padded texts as the library's records and file formats use them.
// A text variable has exactly its declared length; only the blank
// (character 32) counts as padding, a tab is an ordinary character.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace Tessera {

// Position (1-based) of the last non-blank character; 0 for an all-blank text.
int len_trim(std::string_view s);
// The first len_trim(s) characters.
std::string_view trim_view(std::string_view s);
std::string trim(std::string_view s);
// Leading and trailing blanks removed.
std::string trim_both(std::string_view s);
// Same length, leading blanks moved to the end (Fortran ADJUSTL) / trailing to the front (ADJUSTR).
std::string adjustl(std::string_view s);
std::string adjustr(std::string_view s);
// Copy src into dst, cut or blank-padded to dst.size().
void assign_fixed(std::string& dst, std::string_view src);
// A text of length n holding src, cut or blank-padded.
std::string fixed(std::string_view src, std::size_t n);
// Equality with the shorter operand blank-extended (Fortran character comparison).
bool fixed_equal(std::string_view a, std::string_view b);
// Fortran INDEX: 1-based position of the first (or, with back, the last) occurrence of sub, 0 if none.
// An empty sub is found at 1 (or at len+1 with back), as in Fortran.
int index(std::string_view s, std::string_view sub, bool back = false);
// Fortran SCAN / VERIFY on a set of characters, 1-based, 0 if none.
int scan(std::string_view s, std::string_view set, bool back = false);
int verify(std::string_view s, std::string_view set, bool back = false);
// Fortran substring s(i:j), 1-based and inclusive; out-of-range parts are dropped (never UB).
std::string_view substr(std::string_view s, int i, int j);
std::string repeat_char(char c, int n);

// Own namespace, so that a call with a field's characters finds no function of Tessera by argument
// lookup (as with the std::string they replace).
namespace fixed_chars {

// The characters of a FixedText: N chars held in the record itself (no heap), with the read-only
// members of std::string that callers use on them. A NUL follows the N characters for c_str().
template <std::size_t N> struct FixedChars {
    using value_type = char;
    using size_type = std::size_t;
    using const_iterator = const char*;
    using iterator = char*;
    static constexpr size_type npos = std::string::npos;

    char c[N + 1];

    constexpr FixedChars() {
        for (std::size_t i = 0; i < N; ++i) c[i] = ' ';
        c[N] = '\0';
    }
    void fill(std::string_view s) {
        const std::size_t n = std::min(s.size(), N);
        std::char_traits<char>::move(c, s.data(), n); // s may be a view of these characters
        for (std::size_t i = n; i < N; ++i) c[i] = ' ';
    }
    // Whole-text assignment keeps the length N (cut or blank-padded).
    FixedChars& operator=(std::string_view s) { fill(s); return *this; }
    void assign(std::string_view s) { fill(s); }
    void assign(const char* p, size_type n) { fill(std::string_view(p, n)); }
    void assign(size_type n, char ch) {
        const std::size_t m = std::min(n, N);
        for (std::size_t i = 0; i < N; ++i) c[i] = i < m ? ch : ' ';
    }

    static constexpr size_type size() { return N; }
    static constexpr size_type length() { return N; }
    static constexpr bool empty() { return N == 0; }
    const char* data() const { return c; }
    char* data() { return c; }
    const char* c_str() const { return c; }
    const char* begin() const { return c; }
    const char* end() const { return c + N; }
    char* begin() { return c; }
    char* end() { return c + N; }
    const char* cbegin() const { return c; }
    const char* cend() const { return c + N; }
    char operator[](std::size_t i) const { return c[i]; }
    char& operator[](std::size_t i) { return c[i]; }
    char front() const { return c[0]; }
    char back() const { return c[N - 1]; }
    std::string_view view() const { return std::string_view(c, N); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(c, N); }
    std::string substr(size_type pos = 0, size_type n = npos) const { return std::string(view().substr(pos, n)); }
    size_type find(std::string_view s, size_type pos = 0) const { return view().find(s, pos); }
    size_type find(char ch, size_type pos = 0) const { return view().find(ch, pos); }
    size_type rfind(std::string_view s, size_type pos = npos) const { return view().rfind(s, pos); }
    size_type rfind(char ch, size_type pos = npos) const { return view().rfind(ch, pos); }
    size_type find_first_of(std::string_view s, size_type pos = 0) const { return view().find_first_of(s, pos); }
    size_type find_first_not_of(std::string_view s, size_type pos = 0) const { return view().find_first_not_of(s, pos); }
    size_type find_last_of(std::string_view s, size_type pos = npos) const { return view().find_last_of(s, pos); }
    size_type find_last_not_of(std::string_view s, size_type pos = npos) const { return view().find_last_not_of(s, pos); }
    int compare(std::string_view s) const { return view().compare(s); }
    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    bool ends_with(std::string_view s) const { return view().ends_with(s); }

    friend bool operator==(const FixedChars& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FixedChars& a, const FixedChars& b) { return a.view() == b.view(); }
    friend auto operator<=>(const FixedChars& a, std::string_view b) { return a.view() <=> b; }
    friend auto operator<=>(const FixedChars& a, const FixedChars& b) { return a.view() <=> b.view(); }
    friend std::string operator+(const FixedChars& a, std::string_view b) { std::string r(a.view()); r += b; return r; }
    friend std::string operator+(std::string_view a, const FixedChars& b) { std::string r(a); r += b.view(); return r; }
    friend std::string operator+(const FixedChars& a, const char* b) { std::string r(a.view()); r += b; return r; }
    friend std::string operator+(const char* a, const FixedChars& b) { std::string r(a); r += b.view(); return r; }
    friend std::string operator+(const FixedChars& a, const std::string& b) { std::string r(a.view()); r += b; return r; }
    friend std::string operator+(const std::string& a, const FixedChars& b) { std::string r(a); r += b.view(); return r; }
    friend std::string operator+(const FixedChars& a, char b) { std::string r(a.view()); r += b; return r; }
    friend std::string operator+(char a, const FixedChars& b) { std::string r(1, a); r += b.view(); return r; }
    friend std::ostream& operator<<(std::ostream& os, const FixedChars& a) { return os << a.view(); }
};

} // namespace fixed_chars
using fixed_chars::FixedChars;

// Copy src into a field's characters, cut or blank-padded to N.
template <std::size_t N> void assign_fixed(FixedChars<N>& dst, std::string_view src) { dst.fill(src); }

// A record field of declared length N: always exactly N characters, held inline.
template <std::size_t N> struct FixedText {
    FixedChars<N> text;

    FixedText() = default;
    FixedText(std::string_view s) { assign(s); }
    FixedText(const char* s) { assign(s); }
    FixedText& operator=(std::string_view s) { assign(s); return *this; }
    FixedText& operator=(const char* s) { assign(s); return *this; }
    FixedText& operator=(const std::string& s) { assign(s); return *this; }
    void assign(std::string_view s) { text.fill(s); }
    void clear() { text.fill({}); }
    static constexpr std::size_t size() { return N; }
    std::string_view view() const { return text.view(); }
    std::string str() const { return std::string(text.view()); }
    std::string trimmed() const { return trim(text.view()); }
    bool blank() const { return len_trim(text.view()) == 0; }
    char operator[](std::size_t i) const { return text[i]; }
    char& operator[](std::size_t i) { return text[i]; }
    operator std::string_view() const { return text.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return fixed_equal(a.text.view(), b); }
    // Two fields (a template, so texts still go to the form above; spares the reversed-operand ambiguity).
    template <std::size_t M> bool operator==(const FixedText<M>& b) const { return fixed_equal(text.view(), b.text.view()); }
};

} // namespace Tessera
