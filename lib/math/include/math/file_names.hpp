// Free file units, pieces of paths and file names, and the columns where a character or a text
// occurs in a line: small services of the text-tools module.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TSML_Text_Tools {

// The first unit from 1 to 499 that no file uses, or -1; the preconnected 5 and 6 are never given.
void Get_Free_Unit(int& lun);

// Results are cut or blank-padded to the size of the caller's variable.
// The text after the last occurrence of the trimmed separator (the whole text when there is none).
void Text_After_Last(std::string_view text, std::string_view sep, std::string& after);
// The part before the last backslash (the whole path when there is none).
void Directory_Of_Path(std::string_view path, std::string& directory);
// From the last "." on (dot kept unless keep_dot is false); blank when the name has no dot.
void Extension_Of_Path(std::string_view name, std::string& extension, bool keep_dot = true);

// 1-based columns of ch outside double-quoted parts (all of them; the count is the size).
std::vector<int> Find_Char_Positions(std::string_view text, char ch);
// 1-based starting columns of the trimmed pattern, overlaps included; a blank pattern gives every
// column of the trimmed text.
std::vector<int> Find_Text_Positions(std::string_view text, std::string_view pattern);

} // namespace TSML_Text_Tools
