// Keyword-driven input: a file is loaded whole into an array of lines, then keyword lines are looked up
// in a window of that array and the text or the numbers after the keyword are taken.
// Line indices are 1-based; after a hit the start index names the line found.
// Error state: every function here but Find_Key_Text and Count_File_Lines resets Err_Text_Tools at entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// Records of the file, or those before the first record that begins (after its leading blanks, without
// regard to case) with the trimmed key. A missing file gives 0 and no error.
void Count_File_Lines(std::string_view filename, int& nlines);
void Count_File_Lines(std::string_view filename, int& nlines, std::string_view key);

// The first n records into lines[0..n-1], each padded to its element's size (a longer record is kept whole);
// records beyond the end of the file come back blank; at most lines.size() are read. A missing file, one
// that cannot be opened, a record that cannot be read, or more records asked for than the array holds set
// the text error.
void Get_File_Lines(std::string_view filename, int n, std::span<std::string> lines);

// The keyword readers search lines nl_ini .. min(nl_end, size) for the first line whose first word is the
// keyword (the whole keyword, any case, by Match_Keyword), skipping blank lines and lines that begin with
// "!" or with the first character of comment (none when empty): a word that runs on, or the keyword's
// letters inside a line (a title that names it), is no hit.
struct Key_Hit {
    int line = 0;     // 1-based index of the line found
    std::string rest; // the line after its first word, left-adjusted, case as in the file
};
std::optional<Key_Hit> Find_Key_Line(std::span<const std::string> lines, int nl_ini, int nl_end,
                                     std::string_view keyword, std::string_view comment = {});

// rest receives the text after the keyword, cut or padded to rest.size().
void Find_Key_Text(std::span<const std::string> lines, int& nl_ini, int nl_end, std::string_view keyword,
                   std::string& rest, std::string_view comment = {});
void Find_Key_Text_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end,
                           std::string_view keyword, std::string& rest, std::string_view comment = {});
void Find_Key_Text_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end,
                           std::string_view keyword, std::string& rest, std::span<float> vet,
                           std::span<int> ivet, int& iv, std::string_view comment = {});
// rest, when given, is in lower case. nl_ini moves only when the numbers read without error.
void Find_Key_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end, std::string_view keyword,
                      std::span<float> vet, std::span<int> ivet, int& iv, std::string_view comment = {},
                      std::string* rest = nullptr);
void Find_Key_Numbers_Sigma(std::span<const std::string> lines, int& nl_ini, int nl_end,
                            std::string_view keyword, std::span<float> value, std::span<float> sigma, int& iv,
                            std::string_view comment = {});

} // namespace TSML_Text_Tools
