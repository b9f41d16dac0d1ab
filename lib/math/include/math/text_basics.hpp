// Text basics of the text-tools module: case conversion, blank removal, set comparison of text lists,
// pattern counting and substitution, cutting at a last occurrence, and a real written to a given width.
// Texts are blank-padded std::strings whose size() is their declared length (math/fixed_text.hpp).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TSML_Text_Tools {

// a-z <-> A-Z only; every other byte (accented letters, bytes above 127, tabs) is copied unchanged.
std::string Upper_Case(std::string_view text);
std::string Lower_Case(std::string_view text);
void Make_Upper(std::string& text);
void Make_Lower(std::string& text);

// The non-blank characters packed to the left; the result is as long as the trimmed text.
std::string Remove_Blanks(std::string_view text);

// One-sided: true when each of the first n1 texts of set1 occurs among the first n2 of set2.
// Unequal counts or unequal element lengths give false; counts of 0 or less give true.
// Counts beyond an array's size are limited to it.
bool Equal_String_Sets(std::span<const std::string> set1, int n1, std::span<const std::string> set2, int n2);

// Non-overlapping occurrences of the trimmed pattern in the trimmed text; a blank pattern counts 0.
int Count_Substring(std::string_view text, std::string_view pattern);

// Replace every occurrence of old_text by new_text in text (kept at its length). warning is set blank;
// pieces are never cut, so it stays blank. A blank old text leaves the text unchanged.
void Substitute_Text(std::string& text, std::string_view old_text, std::string_view new_text,
                     std::string& warning);

// The text before the last occurrence of the trimmed pattern, padded to the trimmed length of text.
std::string Text_Before_Last(std::string_view text, std::string_view pattern);

// value in an F or E field of width w (limited to 3..40) in the first w of 40 positions.
std::string Real_Width_Text(float value, int w);

// The words of a line (blank-, tab- or CR-separated): where each begins and ends.
std::vector<std::pair<std::size_t, std::size_t>> Word_Spans(std::string_view line);
// A line with some of its words replaced (word index, the new word, in order), each ending where the
// line's word ended: fewer blanks before a longer word, one at least between words. A save that changes
// one value of a hand-written line keeps the line's other words and columns.
std::string Put_Words(std::string_view line, const std::vector<std::pair<std::size_t, std::string>>& put);

} // namespace TSML_Text_Tools
