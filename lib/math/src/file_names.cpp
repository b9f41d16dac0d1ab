// Free units, path pieces and character positions of the text-tools module.
#include "math/file_names.hpp"

#include "math/fixed_text.hpp"
#include "math/units.hpp"

namespace TSML_Text_Tools {

using Tessera::assign_fixed;
using Tessera::len_trim;
using Tessera::trim_view;

void Get_Free_Unit(int& lun) {
    lun = -1;
    for (int u = 1; u <= 499; ++u) {
        if (u == 5 || u == 6) continue; // standard input and output, even if a caller closed them
        if (!Tessera::unit_connected(u)) {
            lun = u;
            return;
        }
    }
}

void Text_After_Last(std::string_view text, std::string_view sep, std::string& after) {
    const std::string_view s = trim_view(sep);
    const std::size_t c = s.empty() ? std::string_view::npos : text.rfind(s);
    // The result starts after the whole separator, also when it has several characters.
    assign_fixed(after, c == std::string_view::npos ? text : text.substr(c + s.size()));
}

void Directory_Of_Path(std::string_view path, std::string& directory) {
    const std::size_t c = path.rfind('\\');
    assign_fixed(directory, c == std::string_view::npos ? path : path.substr(0, c));
}

void Extension_Of_Path(std::string_view name, std::string& extension, bool keep_dot) {
    const std::size_t c = name.rfind('.');
    if (c == std::string_view::npos) {
        assign_fixed(extension, "");
        return;
    }
    assign_fixed(extension, name.substr(keep_dot ? c : c + 1));
}

std::vector<int> Find_Char_Positions(std::string_view text, char ch) {
    std::vector<int> pos;
    const std::size_t n = static_cast<std::size_t>(len_trim(text));
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '"') {
            const std::size_t j = text.find('"', i + 1);
            if (j == std::string_view::npos || j >= n) break; // unclosed: the scan ends here
            i = j;                                            // the closing quote stands in its place
        }
        if (text[i] == ch) pos.push_back(static_cast<int>(i + 1));
    }
    return pos;
}

std::vector<int> Find_Text_Positions(std::string_view text, std::string_view pattern) {
    std::vector<int> pos;
    const std::string_view pat = trim_view(pattern);
    const std::size_t n = static_cast<std::size_t>(len_trim(text));
    if (n == 0) return pos;
    if (pat.empty()) {
        for (std::size_t i = 1; i <= n; ++i) pos.push_back(static_cast<int>(i));
        return pos;
    }
    for (std::size_t i = 0; i + pat.size() <= n; ++i)
        if (text.substr(i, pat.size()) == pat) pos.push_back(static_cast<int>(i + 1));
    return pos;
}

} // namespace TSML_Text_Tools
