// The in-memory control file.
#include "refine/controlfile/line_source.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace refine {

Line_Source Line_Source::From_Text(std::string_view text, std::string name) {
    Line_Source s;
    s.name_ = std::move(name);
    std::size_t i = 0;
    while (i < text.size()) {
        // A file saved with CR line ends (a lone CR) holds the same lines as its LF form.
        const std::size_t j = text.find_first_of("\r\n", i);
        s.lines_.emplace_back(text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos) break;
        // CRs before an LF end the line with it (CR LF, and CR CR LF from a file converted twice).
        std::size_t k = j;
        while (k < text.size() && text[k] == '\r') ++k;
        i = k < text.size() && text[k] == '\n' ? k + 1 : j + 1;
    }
    return s;
}

bool Line_Source::From_File(const std::string& path, Line_Source& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = From_Text(ss.str(), path);
    return true;
}

bool Line_Source::next(std::string& line) {
    if (pos_ >= lines_.size()) return false;
    line = lines_[pos_++];
    return true;
}

void Line_Source::unread() {
    if (pos_ > 0) --pos_;
}

} // namespace refine
