// Word-level helpers shared by the command-line readers: whole lines and words of any number and
// length (the readers keep no fixed work storage), single numbers, names of fields and label matching.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "codes/code_store.hpp"
#include "math/fixed_text.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "structfiles/file_lines.hpp"

namespace TSML_Code_Parser::detail {

// The blank-separated words of text ("..." one word), trimmed, however many and however long.
inline std::vector<std::string> Words_Of(std::string_view text) {
    int tokens = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) ++tokens;
    std::vector<std::string> words(static_cast<std::size_t>(tokens), std::string(text.size() + 1, ' '));
    int n = 0;
    TSML_Text_Tools::Split_Words(text, words, n);
    n = std::max(0, std::min(n, tokens));
    words.resize(static_cast<std::size_t>(n));
    for (auto& w : words) w = Tessera::trim(w);
    return words;
}

// The numbers GETNUM reads from text, with the room of five the readers have always had.
struct Numbers {
    std::array<float, 5> v{};
    std::array<int, 5> i{};
    int n = 0;
};
inline Numbers Numbers_Of(std::string_view text) {
    Numbers r;
    TSML_Text_Tools::GETNUM(text, r.v, r.i, r.n);
    return r;
}
inline bool One_Number(std::string_view word, float* value = nullptr, int* integer = nullptr) {
    if (Tessera::len_trim(word) == 0) return false;
    const Numbers r = Numbers_Of(word);
    if (r.n != 1) return false;
    if (value) *value = r.v[0];
    if (integer) *integer = r.i[0];
    return true;
}

// The line without leading blanks, cut at its first "!" and without trailing blanks; empty when it is
// blank or a comment line.
inline std::string Command_Text(std::string_view line) {
    std::string t = Tessera::trim_both(line);
    const auto bang = t.find('!');
    if (bang != std::string::npos) t = Tessera::trim(std::string_view(t).substr(0, bang));
    return t;
}

// f(text) for the command texts of lines first..last (clamped to the text), blank and comment lines
// skipped; the walk stops when f returns false.
template <class F>
void For_Each_Command(const TSML_Structure_Files::File_Lines_Type& lines, int first, int last, F&& f) {
    const int n = std::min<int>(lines.Line_Count, static_cast<int>(lines.Lines.size()));
    for (int l = std::max(first, 1); l <= std::min(last, n); ++l) {
        std::string text = Command_Text(lines.Lines[static_cast<std::size_t>(l - 1)]);
        if (!text.empty() && !f(text)) return;
    }
}

// The first n characters lower-cased, blank-padded to n.
inline std::string Lower_Head(std::string_view text, std::size_t n) {
    return TSML_Text_Tools::Lower_Case(Tessera::fixed(text.substr(0, std::min(n, text.size())), n));
}

inline std::string Upper(std::string_view t) { return TSML_Text_Tools::Upper_Case(t); }

// Code-name and label, both without trailing blanks, cut at 20.
inline std::string Field_Name(std::string_view code_name, std::string_view label) {
    std::string n = Tessera::trim(code_name) + Tessera::trim(label);
    if (n.size() > 20) n.resize(20);
    return n;
}

inline char Ascii_Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A label part (whole, never cut) against a stored label, without regard to case.
inline bool Label_Is(std::string_view part, std::string_view label) {
    const std::size_t n = part.size();
    if (n == 0 || n > label.size() || (n < label.size() && label[n] != ' ')) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Ascii_Upper(part[i]) != Ascii_Upper(label[i])) return false;
    return Tessera::len_trim(label) == static_cast<int>(n);
}

// The keyword of a command text by its first four characters, lower-cased ("fix " and "fixe" for FIX);
// the keyword word is cut off when it is one of the three.
enum class Command { None, Fix, Vary, Equal };
inline Command Take_Command(std::string& line) {
    const std::string head = Lower_Head(line, 4);
    const Command c = head == "fix " || head == "fixe" ? Command::Fix
                      : head == "vary"                 ? Command::Vary
                      : head == "equa"                 ? Command::Equal
                                                       : Command::None;
    if (c != Command::None) TSML_Text_Tools::Cut_First_Word(line);
    return c;
}

// The atom-family option of a group by its first four characters (xyz 1 ... ther 8, 0 for none), the
// option word cut off when there is one.
inline int Take_Atom_Option(std::string& group) {
    static constexpr std::array<std::string_view, 8> heads{"xyz ", "occ ", "biso", "bani", "all ", "cent", "orie", "ther"};
    const std::string h = Lower_Head(group, 4);
    for (std::size_t k = 0; k < heads.size(); ++k)
        if (h == heads[k]) {
            TSML_Text_Tools::Cut_First_Word(group);
            return static_cast<int>(k) + 1;
        }
    return 0;
}

// The names of a VARY or GVARY group, each with the numbers after it (lower, upper, step, bcond;
// further ones ignored), or, when the group holds no name, the count and bounds of its numbers.
struct Bounded_Name {
    std::string name;
    Code_Bounds bounds;
};
struct Bounded_Names {
    std::vector<Bounded_Name> names;
    int number_count = 0; // numbers of a group without names (GETNUM's count, room of five)
    Code_Bounds bounds;   // ... and the bounds they give
};

inline void Add_Number(Code_Bounds& b, int k, float v, int iv) {
    if (k == 0) b.Lower = b.Upper = v;
    else if (k == 1) b.Upper = v;
    else if (k == 2) b.Step = v;
    else if (k == 3) b.Bcond = iv;
}

inline Bounded_Names Read_Bounded_Names(std::string_view text) {
    Bounded_Names r;
    int k = 0; // numbers read after the current name
    for (const std::string& w : Words_Of(text)) {
        float v = 0.0f;
        int iv = 0;
        if (!One_Number(w, &v, &iv)) {
            r.names.push_back({w, {}});
            k = 0;
        } else if (!r.names.empty()) {
            Add_Number(r.names.back().bounds, k++, v, iv);
        }
    }
    if (r.names.empty()) {
        const Numbers v = Numbers_Of(text);
        r.number_count = v.n;
        for (int k = 0; k < std::min(v.n, 4); ++k) Add_Number(r.bounds, k, v.v[static_cast<std::size_t>(k)], v.i[static_cast<std::size_t>(k)]);
    }
    return r;
}

// The option pieces of a VARY or FIX text: a split point is the first occurrence of each of words
// standing as a whole word (any case); the text before the first split point is a piece of its own.
template <std::size_t N>
std::vector<std::string> Split_Options(std::string_view text, const std::array<std::string_view, N>& option_words) {
    std::vector<std::size_t> points;
    std::array<bool, N> seen{};
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        const std::string w = Upper(text.substr(i, j - i));
        for (std::size_t k = 0; k < N; ++k)
            if (!seen[k] && w == option_words[k]) {
                seen[k] = true;
                points.push_back(i);
            }
        i = j;
    }
    std::vector<std::string> groups;
    if (points.empty()) {
        groups.push_back(Tessera::trim_both(text));
        return groups;
    }
    if (points[0] > 0 && Tessera::len_trim(text.substr(0, points[0])) > 0)
        groups.push_back(Tessera::trim_both(text.substr(0, points[0])));
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::size_t end = k + 1 < points.size() ? points[k + 1] : text.size();
        groups.push_back(Tessera::trim_both(text.substr(points[k], end - points[k])));
    }
    return groups;
}

// The name-and-number grammar of one option group, shared by every family of objects with labels:
// every(bounds) applies the option to all objects (a blank group, or numbers alone), code_name_of(name)
// gives the family's code-name number (0: not in its table), object_of(label part) the object number
// (0: none), one(object, code-name, bounds) handles one name and returns false to stop.
template <class Every, class Code_Name_Of, class Object_Of, class One>
void Group_By_Names(std::string_view text, Every&& every, Code_Name_Of&& code_name_of, Object_Of&& object_of,
                    One&& one) {
    if (Tessera::len_trim(text) == 0) {
        every(Code_Bounds{});
        return;
    }
    const Bounded_Names items = Read_Bounded_Names(text);
    if (items.names.empty()) {
        if (items.number_count < 1 || items.number_count > 4) {
            Code_Parser_Error.set("Only numbers in " + Tessera::trim(text));
            return;
        }
        every(items.bounds);
        return;
    }
    for (const Bounded_Name& item : items.names) {
        const std::string& name = item.name;
        const auto u = name.find('_');
        int code_name = 0;
        if (u != std::string::npos) {
            code_name = code_name_of(name);
            if (code_name == 0) {
                Code_Parser_Error.set("Code-name not found for " + name);
                return;
            }
        }
        const int object = object_of(u == std::string::npos ? std::string_view(name) : std::string_view(name).substr(u + 1));
        if (object == 0) {
            Code_Parser_Error.set(" Atom label not found for " + Tessera::trim(text));
            return;
        }
        if (!one(object, code_name, item.bounds)) return;
    }
}

} // namespace TSML_Code_Parser::detail
