// Torvane's output file.
#include "torvane/torvane_output_file.hpp"

#include "math/output_file.hpp"

namespace Torvane {

bool Output_File::poll(bool ticked, std::string& message) {
    if (!ticked) {
        failed_ = false;
        if (std::string why; file_.is_open() && !Tessera::close_output(file_, why)) {
            message = Tessera::write_error_message(path_.string(), why);
            return false;
        }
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
    return checked(message);
}

// A failed write closes the file and keeps file output off until the box is cleared.
bool Output_File::checked(std::string& message) {
    if (std::string why; !Tessera::flush_output(file_, why)) {
        message = Tessera::write_error_message(path_.string(), why);
        file_.close();
        file_ = std::ofstream();
        failed_ = true;
        return false;
    }
    return true;
}

bool Output_File::would_replace() const {
    std::error_code ec;
    return pending_ && !keep_ && !failed_ && !file_.is_open() && std::filesystem::exists(path_, ec);
}

bool Output_File::append(std::string_view text, std::string& message) {
    if (!file_.is_open()) return true;
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    file_ << text.substr(0, n) << '\n';
    return checked(message);
}

} // namespace Torvane
