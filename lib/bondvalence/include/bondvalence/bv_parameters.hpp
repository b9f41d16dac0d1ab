// Bond-valence parameter set-up: d0, B0 and the citation of every cation-anion pair of a configuration
// into Pair_D0, Pair_B0 and Pair_Ref, from the built-in tables or from the user's parameter lines.
// Error state: sets Err_Bond_Valence on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bondvalence/bv_configuration.hpp"

namespace TSML_Bond_Valence {

// User lines: cation and anion symbols (either order, any case), d0 and optionally B0 (0.37 when absent).
// A cation that neither table holds takes its pairs from the lines, or, without lines, fails with
// " Cation not found on the internal list: ". With Soft_Option the soft table is tried first and a
// cation found there takes all its anions from it (an empty soft entry gives d0 0 and B0 0, which the
// calculations read as "no parameters").
void Set_Bv_Table(const Bv_Conf_Type& a, std::optional<int> N_User_Pairs = {},
                  std::span<const std::string> User_Pairs = {}, bool Soft_Option = false);
void Set_Bv_Table(Bond_Valence_State& state, const Bv_Conf_Type& a, std::optional<int> N_User_Pairs = {},
                  std::span<const std::string> User_Pairs = {}, bool Soft_Option = false);

// Enters the user lines into the pair tables (which must exist); the lines before a failing one stay
// applied. Returns false on a failure, whose message is in Err_Bond_Valence. Does not clear the error.
bool Set_User_Bv_Pairs(const Bv_Conf_Type& a, int N_User_Pairs, std::span<const std::string> User_Pairs);
bool Set_User_Bv_Pairs(Bond_Valence_State& state, const Bv_Conf_Type& a, int N_User_Pairs,
                       std::span<const std::string> User_Pairs);

namespace Bv_Detail {
// 0-based species whose symbol equals the upper-cased first four characters of the word; -1 if none.
// With last, the last equal species is taken, else the first.
int Word_Species(const Bv_Conf_Type& a, std::string_view word, bool last);

// The words of one user pair line (each of width characters) and the cation and anion they name
// (0-based, cation <= anion). Blank: a line with no word, to be passed over. Failed: fewer than
// min_words words (count_message) or a species the list lacks, the message set in Err_Bond_Valence.
enum class Pair_Line { Ready, Blank, Failed };
Pair_Line Read_User_Pair_Line(const Bv_Conf_Type& a, std::string_view line, std::span<std::string> words, int width,
                              int min_words, std::string_view count_message, bool last, int& count, int& cation,
                              int& anion);
Pair_Line Read_User_Pair_Line(Tessera::Error_State& err, const Bv_Conf_Type& a, std::string_view line,
                              std::span<std::string> words, int width, int min_words, std::string_view count_message,
                              bool last, int& count, int& cation, int& anion);

// The layout of one kind of user line: words kept and their width, the least number of words, the message
// for fewer, and whether a symbol names the last equal species (else the first).
struct User_Line_Layout {
    int words;
    int width;
    int min_words;
    std::string_view count_message;
    bool last;
};
// Reads the user lines in turn: the two species of each and the numbers after them into values (a
// number whose word is absent keeps the value given), then apply(cation, anion, values). Blank lines
// are passed over. False at the first line that fails (message in err) or whose apply returns false.
bool Read_User_Pairs(Tessera::Error_State& err, const Bv_Conf_Type& a, int N_User_Pairs,
                     std::span<const std::string> User_Pairs, const User_Line_Layout& layout,
                     std::span<const float> defaults,
                     const std::function<bool(int cation, int anion, std::span<const float> values)>& apply);
} // namespace Bv_Detail

} // namespace TSML_Bond_Valence
