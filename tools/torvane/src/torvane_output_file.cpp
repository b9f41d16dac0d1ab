// Torvane's output file.
#include "torvane/torvane_output_file.hpp"

namespace Torvane {

bool Output_File::poll(bool ticked, std::string& message) {
    if (!ticked) {
        if (file_.is_open()) file_.close();
        failed_ = false;
        return true;
    }
    if (file_.is_open() || failed_) return true;
    file_.open(path_, pending_ && !keep_ ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    if (!file_) {
        file_ = std::ofstream();
        failed_ = true;
        message = "The file " + path_.string() + " cannot be opened: no report is written into it";
        return false;
    }
    if (pending_) file_ << Output_Banner;
    pending_ = false;
    file_.flush();
    return true;
}

bool Output_File::would_replace() const {
    std::error_code ec;
    return pending_ && !keep_ && !failed_ && !file_.is_open() && std::filesystem::exists(path_, ec);
}

void Output_File::append(std::string_view text) {
    if (!file_.is_open()) return;
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    file_ << text.substr(0, n) << '\n';
    file_.flush();
}

} // namespace Torvane
