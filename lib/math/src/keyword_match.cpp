/*
 * Compares words read from a text with tables of keywords, ignoring case, and proposes the keyword
 * meant when a word is misspelt. Match_Keyword answers with a table index, honouring
 * abbreviations; Near_Keyword looks for a slip and is silent when the word equals an entry.
 * Mistyped_Own_Keyword first sets aside words that belong to the structure or instruction tables,
 * then asks Near_Keyword, while Unknown_Keyword_Text puts its proposal into a message. The
 * functions keep no state, and the views they return point into the keyword tables.
 */
#include "math/keyword_match.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace TSML_Text_Tools {
namespace {

// toupper is undefined for negative values other than EOF, so a char above 127 must pass through
// unsigned char first.
char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool same(char a, char b) { return up(a) == up(b); }

bool equal_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// Whether a and b differ by one letter changed, dropped or added, or by two neighbours swapped.
bool one_letter_apart(std::string_view a, std::string_view b) {
    // With the shorter word in a, the last return needs to handle only a letter missing from a.
    // The views are copies, so the caller's words stay in place.
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = 0;
    while (i < a.size() && same(a[i], b[i])) ++i;
    if (a.size() == b.size()) {
        if (i == a.size()) return false; // the same word
        if (equal_ci(a.substr(i + 1), b.substr(i + 1))) return true;                       // changed
        // "CLEL" against "CELL" stops at i = 1: L and E match crosswise and the remaining "L"
        // agrees. The test i + 1 < a.size() keeps both the index and substr(i + 2) in range.
        return i + 1 < a.size() && same(a[i], b[i + 1]) && same(a[i + 1], b[i]) &&
               equal_ci(a.substr(i + 2), b.substr(i + 2));                                  // swapped
    }
    // "CEL" against "CELL" stops at i = 3, and both remainders are empty, so the words are one
    // letter apart.
    return equal_ci(a.substr(i), b.substr(i + 1)); // one dropped from b
}

constexpr Keyword_Entry Tsl_Structure_Words[] = {{"ATOM"}, {"CELL"}, {"SPGR"}, {"SYMM"}, {"TITLE"}};
// The instruction words of the programs that read the format, which pass over each other's.
constexpr Keyword_Entry Tsl_Instruction_Words[] = {
    {"ANGFIL"}, {"ANGM"},    {"BACKGD"},  {"BASI"},    {"BASR"},       {"BFCOEF"},   {"BVEL"},      {"BVELPAR"},
    {"BVPAR"},  {"CENT"},    {"CHI"},     {"DFWH"},    {"DIFGEOM"},    {"DISTANCE"}, {"DMAX"},      {"D_MIN"},
    {"ELDFIL"}, {"END_MAG"}, {"FILE"},    {"HKLFIL"},  {"HKL_"},       {"ICOMP"},    {"IRREPS"},    {"JOBTYPE"},
    {"KVECT"},  {"LAMBDA"},  {"LATTICE"}, {"MAGCENT"}, {"MAGDOM"},     {"MAGMOD"},   {"MAG_FIELD"}, {"MAG_STRUCTURE"},
    {"MAP"},    {"MATOM"},   {"MSYM"},    {"NSIG"},    {"OUTMAP"},     {"PATTERN"},  {"PERCOLATION"}, {"POWD"},
    {"POWFILE"}, {"PRX_CMD"}, {"RADIATION"}, {"RANDOMB"}, {"REFFIL"},   {"REFLIST"},  {"RESTDA"},    {"RESTR_FILE"},
    {"SHUBNIKOV"}, {"SIZE_LG"}, {"SKP"},  {"SOFTBVS"}, {"SUPCEL"},     {"SYST"},     {"THRE"},      {"TITL"},
    {"TOL"},    {"UVWX"},    {"VDIST"}};

} // namespace

std::span<const Keyword_Entry> Tsl_Structure_Keywords() { return Tsl_Structure_Words; }

bool Tsl_Instruction_Word(std::string_view word) {
    for (const auto& e : Tsl_Instruction_Words)
        if (equal_ci(word, e.word)) return true;
    return false;
}

std::string_view Mistyped_Own_Keyword(std::string_view word, std::span<const Keyword_Entry> keys) {
    // Index 0 is a valid match, hence the comparison with >= 0.
    if (Tsl_Instruction_Word(word) || Match_Keyword(word, Tsl_Structure_Words) >= 0) return {};
    // an atom line of the structure begins "Atom" whatever follows ("ATOMS", "Atom_1")
    if (word.size() >= 4 && equal_ci(word.substr(0, 4), "ATOM")) return {};
    return Near_Keyword(word, keys);
}

int Match_Keyword(std::string_view word, std::span<const Keyword_Entry> keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& e = keys[k];
        // A shortest of 0 demands the whole word; a value longer than the word is cut to its
        // length, so substr below stays inside it.
        const std::size_t least = e.shortest == 0 ? e.word.size() : std::min(e.shortest, e.word.size());
        if (e.runs_on) {
            // Only the first least letters are compared here; whatever follows them in the word is
            // accepted.
            if (word.size() >= least && equal_ci(word.substr(0, least), e.word.substr(0, least))) return static_cast<int>(k);
        } else if (word.size() >= least && word.size() <= e.word.size() && equal_ci(word, e.word.substr(0, word.size()))) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::string_view Near_Keyword(std::string_view word, std::span<const Keyword_Entry> keys) {
    if (word.empty()) return {};
    // This pass finishes over the whole table before any guess, so a correct keyword is not
    // reported as a slip of a similar one listed earlier.
    for (const auto& e : keys) {
        if (equal_ci(word, e.word)) return {};
    }
    for (const auto& e : keys) {
        // An unfinished keyword counts from three letters on: "TIT" leads to "TITLE", while "TI"
        // does not.
        if (word.size() >= 3 && word.size() < e.word.size() && equal_ci(word, e.word.substr(0, word.size())))
            return e.word;
        if (word.size() >= 2 && one_letter_apart(word, e.word)) return e.word;
        if (e.runs_on && e.shortest > 0 && word.size() >= 2) {
            // a slip in the letters that name it, whatever follows them ("LAMD..." for LAMB, "SYTS" for SYST)
            const std::string_view least = e.word.substr(0, std::min(e.shortest, e.word.size()));
            if (one_letter_apart(word, least)) return e.word;
            if (word.size() > least.size() && !equal_ci(word.substr(0, least.size()), least) &&
                one_letter_apart(word.substr(0, least.size()), least))
                return e.word;
        }
    }
    return {};
}

std::string Unknown_Keyword_Text(std::string_view word, int line, std::string_view file,
                                 std::span<const Keyword_Entry> keys) {
    std::string t = "Unknown keyword \"" + std::string(word) + "\"";
    // A line number of zero or less means that no line is known, and the phrase is left out.
    if (line > 0) t += " in line " + std::to_string(line);
    if (!file.empty()) t += " of file " + std::string(file);
    if (const auto near = Near_Keyword(word, keys); !near.empty()) {
        std::string k(near);
        for (char& c : k) c = up(c);
        t += " (" + k + " mistyped?)";
    }
    return t;
}

} // namespace TSML_Text_Tools
