// The head of an integrated-intensity file (.int), as the refinement program writes and reads it: a title
// line, the format line "(...)" of the reflection lines, then the header line (Lambda Itypdata iPow ...),
// with comment lines ('!' or '#' first) and blank lines passed over before the header and among the
// reflections. One reading for every program that takes such a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TSML_Hkl_Tools {

// A comment line of the file ('!' or '#' in its first column).
inline bool Int_File_Comment(std::string_view l) { return !l.empty() && (l[0] == '!' || l[0] == '#'); }

struct Int_File_Head {
    std::string title;      // the first line, as it stands
    std::string format;     // the format line, trimmed: "(3i4,2f13.4,i3,4f8.4)"
    std::string header;          // the header line
    std::size_t header_line = 0; // its index (from 0)
};

// The head of lines[0..n) (line(i) gives line i without its line end). False when the file ends before
// the format line or the header.
template <class Line> bool Read_Int_File_Head(std::size_t n, Line line, Int_File_Head& h) {
    auto blank_or_comment = [](std::string_view l) {
        const std::size_t b = l.find_first_not_of(" \t\r");
        return b == std::string_view::npos || l[b] == '!' || l[b] == '#';
    };
    if (n == 0) return false;
    Int_File_Head r;
    r.title = std::string(line(0));
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= n) return false;
        std::string_view t = line(i);
        const std::size_t b = t.find_first_not_of(" \t\r"), e = t.find_last_not_of(" \t\r");
        if (b == std::string_view::npos) continue;
        t = t.substr(b, e - b + 1);
        if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
            r.format = std::string(t);
            break;
        }
    }
    for (++i; i < n && blank_or_comment(line(i)); ++i) {
    }
    if (i >= n) return false;
    r.header = std::string(line(i));
    r.header_line = i;
    h = std::move(r);
    return true;
}

} // namespace TSML_Hkl_Tools
