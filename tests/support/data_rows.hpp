// The rows of a committed table of expected values, split at a separator: blank lines and "#" comments
// are skipped. The tables are written once by the peer scripts under tools/.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessera_test {

inline std::vector<std::vector<std::string>> Table_Rows(const std::string& path, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string item;
        while (std::getline(ss, item, separator)) f.push_back(item);
        rows.push_back(std::move(f));
    }
    return rows;
}

} // namespace tessera_test
