// Nereval.txt, the file that Torvane's reports go to while the check box "Write into File:
// Nereval.txt" is ticked.
#pragma once

#include "math/suite_version.hpp"
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Torvane {

class Output_File {
public:
    explicit Output_File(std::filesystem::path path = "Nereval.txt") : path_(std::move(path)) {}

    // The state of the check box, after every message. The first tick empties the file and writes the
    // banner; clearing closes it; a later tick reopens it for appending, without a new banner. False
    // with message when the file cannot be opened (file output then stays off) or, at the close, when
    // a write into it failed.
    bool poll(bool ticked, std::string& message);
    // The report without its trailing blanks as one record, when file output is on. False with the
    // failed write's message (write_error_message) when it did not reach the file: file output then
    // stops until the box is cleared.
    bool append(std::string_view text, std::string& message);
    bool on() const { return file_.is_open(); }
    // True while the next tick would empty a file that is already there (an earlier run's reports):
    // the window asks first.
    bool would_replace() const;
    // The next tick adds the banner and the reports at the end of the file that is there.
    void keep_earlier() { keep_ = true; }
    const std::filesystem::path& path() const { return path_; }

private:
    bool checked(std::string& message);
    std::filesystem::path path_;
    std::ofstream file_;
    bool pending_ = true;
    bool keep_ = false;
    bool failed_ = false; // the last opening failed: not tried again until the box is cleared
};

// The banner at the head of the file.
inline constexpr std::string_view Output_Banner = "  ---------------------------------------------\n"
                                                  "        Output of the program Torvane\n"
                                                  "     (Version: " TESSERA_SUITE_VERSION ")\n"
                                                  "  ---------------------------------------------\n"
                                                  "\n";

} // namespace Torvane
