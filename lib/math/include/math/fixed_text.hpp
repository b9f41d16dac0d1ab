// Fixed-length, blank-padded texts as the library's records and file formats use them.
// A text variable is a std::string whose size() is its declared length; only the blank
// (character 32) counts as padding, a tab is an ordinary character.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <cstddef>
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

// A record field of declared length N: always exactly N characters.
template <std::size_t N> struct FixedText {
    std::string text = std::string(N, ' ');

    FixedText() = default;
    FixedText(std::string_view s) { assign(s); }
    FixedText(const char* s) { assign(s); }
    FixedText& operator=(std::string_view s) { assign(s); return *this; }
    FixedText& operator=(const char* s) { assign(s); return *this; }
    FixedText& operator=(const std::string& s) { assign(s); return *this; }
    void assign(std::string_view s) {
        text.assign(s.substr(0, std::min(s.size(), N)));
        text.resize(N, ' ');
    }
    void clear() { text.assign(N, ' '); }
    static constexpr std::size_t size() { return N; }
    std::string_view view() const { return text; }
    const std::string& str() const { return text; }
    std::string trimmed() const { return trim(text); }
    bool blank() const { return len_trim(text) == 0; }
    char operator[](std::size_t i) const { return text[i]; }
    char& operator[](std::size_t i) { return text[i]; }
    operator std::string_view() const { return text; }
    friend bool operator==(const FixedText& a, std::string_view b) { return fixed_equal(a.text, b); }
    // Two fields (a template, so texts still go to the form above; spares the reversed-operand ambiguity).
    template <std::size_t M> bool operator==(const FixedText<M>& b) const { return fixed_equal(text, b.text); }
};

} // namespace Tessera
