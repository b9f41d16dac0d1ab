// A whole file as one text (bytes as they stand; empty when it cannot be read), and a text as lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Test_Support {

inline std::string File_Text(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::vector<std::string> Text_Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
}

// The blank-separated words of a line.
inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> out;
    for (std::string w; s >> w;) out.push_back(w);
    return out;
}

// Each (from, to) pair replaces the first `from` in the text, in order; the `from` texts that were not
// found are returned, so that a test can insist on none.
inline std::vector<std::string> Replace_First(std::string& text,
                                              const std::vector<std::pair<std::string, std::string>>& edits) {
    std::vector<std::string> missing;
    for (const auto& [from, to] : edits) {
        const auto at = text.find(from);
        if (at == std::string::npos) missing.push_back(from);
        else text.replace(at, from.size(), to);
    }
    return missing;
}

} // namespace Test_Support
