// The output text of the symmetry calculators: lines separated by CR LF, each added after the text's
// own trailing blanks are dropped and without its own. Never cut.
#pragma once

#include <string>
#include <string_view>

namespace Tessera_Tools {

// The calculators' line separator in their output text.
inline constexpr std::string_view Line_Break = "\r\n";

struct Report_Text {
    std::string text;
    void drop_blanks() {
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    void add(std::string_view line) {
        drop_blanks();
        std::size_t n = line.size();
        while (n > 0 && line[n - 1] == ' ') --n;
        text.append(line.substr(0, n));
        text.append(Line_Break);
    }
    void breaks(int n) {
        for (int i = 0; i < n; ++i) text.append(Line_Break);
    }
};

} // namespace Tessera_Tools
