// Quorrel's log, appended through the output layer.
#include "math/output_file.hpp"
#include "quorrel.hpp"

namespace Quorrel {

namespace {
// Not a hard limit: text without a line end is held beyond it until a line end, a sync or the
// close.
constexpr std::size_t Held_At_Most = 8192;
}

// A non-empty why marks the log as failed; from then on nothing more is written until the log is
// opened again.
bool Log_File::Buffer::write(std::size_t n) {
    if (n == 0) return why.empty();
    if (!why.empty()) return false;
    if (!Tessera::append_to_file(path, std::string_view(pending).substr(0, n), why)) {
        // The reason must not stay empty, or the failure would go unnoticed by the next call.
        if (why.empty()) why = "the log could not be written";
        pending.clear();
        return false;
    }
    pending.erase(0, n);
    return true;
}

int Log_File::Buffer::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize Log_File::Buffer::xsputn(const char* s, std::streamsize n) {
    if (!open || !why.empty()) return 0;
    pending.append(s, static_cast<std::size_t>(n));
    if (pending.size() > Held_At_Most) {
        // Writes whole lines only: with 8200 characters held and the last line end at index 8149,
        // 8150 go out and 50 stay.
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos && !write(end + 1)) return 0;
    }
    return n;
}

int Log_File::Buffer::sync() {
    if (!open) return 0;
    return write(pending.size()) ? 0 : -1;
}

void Log_File::open(const std::string& path, std::ios::openmode mode) {
    // An earlier failure would otherwise leave its state bits set on the reopened stream.
    clear();
    buffer_.path = path;
    buffer_.pending.clear();
    buffer_.why.clear();
    // The file made (or emptied) now, so that a log that cannot be written is known at once.
    const bool ok = (mode & std::ios::trunc) ? Tessera::write_whole_file(path, "", buffer_.why, false)
                                             : Tessera::append_to_file(path, "", buffer_.why);
    buffer_.open = ok;
    if (!ok) setstate(std::ios::failbit);
}

bool Log_File::close(std::string& why) {
    // Held text is written before the stream state is judged.
    const bool ok = buffer_.write(buffer_.pending.size()) && good();
    why = buffer_.why;
    if (!ok && why.empty()) why = "the log could not be written";
    buffer_.open = false;
    buffer_.pending.clear();
    return ok;
}

} // namespace Quorrel
