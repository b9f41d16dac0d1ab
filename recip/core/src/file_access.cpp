// Disk and in-memory file access for the readers, and the path helpers they resolve data files with.
#include "orbika/file_access.hpp"

#include <string>

#include "math/regular_file.hpp"
#include "orbika/records.hpp"

namespace Orbika {

std::string Orbika_Status::text() const {
    if (ok) return {};
    std::string t = message;
    if (!file.empty() && message.find(file) == std::string::npos) {
        t += " (" + file;
        if (line > 0) t += ", line " + std::to_string(line);
        t += ")";
    }
    return t;
}

// The status is a failure even with an empty message, which Read_Input_File uses for a blank path.
Orbika_Status Failure(std::string message, std::string file, int line) {
    Orbika_Status s;
    s.ok = false;
    s.message = std::move(message);
    s.file = std::move(file);
    s.line = line;
    return s;
}

// A final line end adds no extra line, but empty lines inside are kept: "a\r\n\nb" gives "a", ""
// and "b".
std::vector<std::string> Split_Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rec = text.substr(start, end - start);
        if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
        lines.emplace_back(rec);
        start = end + 1;
    }
    return lines;
}

File_Access Disk_Files() {
    File_Access f;
    f.read = [](const std::string& path) {
        File_Read r;
        // A missing file returns the record untouched, here and in Memory_Files, so a new
        // File_Read must start as Missing.
        if (Tessera::file_kind(path) == Tessera::File_Kind::Missing) return r;
        std::string text;
        if (!Tessera::read_input_file(path, text, r.why)) {
            r.state = File_Read::State::Unreadable;
            return r;
        }
        r.state = File_Read::State::Ok;
        r.lines = Split_Lines(text);
        return r;
    };
    return f;
}

File_Access Memory_Files(std::map<std::string, std::string> files) {
    File_Access f;
    // The function owns the map. Paths must equal its keys exactly, in the form Resolve_Path
    // builds.
    f.read = [files = std::move(files)](const std::string& path) {
        File_Read r;
        auto it = files.find(path);
        if (it == files.end()) return r;
        r.state = File_Read::State::Ok;
        r.lines = Split_Lines(it->second);
        return r;
    };
    return f;
}

std::string Resolve_Path(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name.front() == '/') return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// No slash gives an empty folder, with which Resolve_Path leaves names unchanged; "/a.inp" gives
// "/".
std::string Folder_Of(const std::string& path) {
    const std::size_t p = path.find_last_of('/');
    if (p == std::string::npos) return {};
    return p == 0 ? std::string("/") : path.substr(0, p);
}

} // namespace Orbika
