// Nereval.txt, the file that Torvane's reports go to while the check box "Write into File:
// Nereval.txt" is ticked.
#pragma once

#include "math/suite_version.hpp"
#include <filesystem>
#include <string>
#include <string_view>

namespace Torvane {

class Output_File {
public:
    explicit Output_File(std::filesystem::path path = "Nereval.txt") : path_(std::move(path)) {}

    // The state of the check box, after every message. The first tick replaces the file by the banner
    // (whole, through a temporary); clearing stops the reports; a later tick goes on at its end,
    // without a new banner. False with message when the banner could not be written (file output then
    // stays off).
    bool poll(bool ticked, std::string& message);
    // The report without its trailing blanks as one record appended whole, when file output is on.
    // False with the failed write's message (write_error_message) when it did not reach the file: file output then
    // stops until the box is cleared.
    bool append(std::string_view text, std::string& message);
    bool on() const { return on_; }
    // True while the next tick would empty a file that is already there (an earlier run's reports):
    // the window asks first.
    bool would_replace() const;
    // The next tick adds the banner and the reports at the end of the file that is there.
    void keep_earlier() { keep_ = true; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool on_ = false;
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
