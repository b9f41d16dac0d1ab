// The control file held in memory: lines handed out one by one with a one-line step back for the
// look-ahead reads, and the exact count of lines consumed, so that every message names the right line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace refine {

class Line_Source {
public:
    Line_Source() = default;
    // Split a whole file's text into lines (LF, CR LF or CR ends; a last line without its end counts).
    static Line_Source From_Text(std::string_view text, std::string name = {});
    // Read a file; false when it cannot be opened or is not a regular file.
    static bool From_File(const std::string& path, Line_Source& out);

    // Next line, or false at the end of the file. Counts the line.
    bool next(std::string& line);
    // Give the last line back (the next call of next() returns it again) and take it off the count.
    void unread();
    bool at_end() const { return pos_ >= lines_.size(); }
    // Lines consumed so far: the number of the last line handed out.
    int line_count() const { return static_cast<int>(pos_); }
    const std::string& name() const { return name_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::string name_;
};

} // namespace refine
