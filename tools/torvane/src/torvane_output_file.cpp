// Torvane's output file.
#include "torvane/torvane_output_file.hpp"

#include "math/output_file.hpp"

namespace Torvane {

bool Output_File::poll(bool ticked, std::string& message) {
    if (!ticked) {
        failed_ = false;
        on_ = false;
        return true;
    }
    if (on_ || failed_) return true;
    // The first tick puts the banner in place of an earlier file whole (or after it, when kept); a
    // later one goes on at the end.
    std::string why;
    const bool ok = !pending_ ? true
                    : keep_   ? Tessera::append_to_file(path_.string(), Output_Banner, why)
                              : Tessera::write_whole_file(path_.string(), Output_Banner, why, false);
    if (!ok) {
        failed_ = true;
        message = "The file " + path_.string() + " cannot be opened: no report is written into it";
        return false;
    }
    pending_ = false;
    on_ = true;
    return true;
}

bool Output_File::would_replace() const {
    std::error_code ec;
    return pending_ && !keep_ && !failed_ && !on_ && std::filesystem::exists(path_, ec);
}

// A report that did not reach the file keeps file output off until the box is cleared.
bool Output_File::append(std::string_view text, std::string& message) {
    if (!on_) return true;
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    std::string record(text.substr(0, n));
    record += '\n';
    if (std::string why; !Tessera::append_to_file(path_.string(), record, why)) {
        message = Tessera::write_error_message(path_.string(), why);
        on_ = false;
        failed_ = true;
        return false;
    }
    return true;
}

} // namespace Torvane
