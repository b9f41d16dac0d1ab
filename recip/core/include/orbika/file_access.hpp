// How the readers see files: the disk, or a set of files held in memory (fuzz targets, tests). A file is
// missing, unreadable (with the system's reason) or read whole as lines, none of them cut.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Orbika {

struct File_Read {
    enum class State { Ok, Missing, Unreadable } state = State::Missing;
    std::vector<std::string> lines;
    std::string why; // for Unreadable: the library's sentence naming the file and why
};

struct File_Access {
    std::function<File_Read(const std::string& path)> read;
};

// The records of a text: split at '\n', a final '\r' of a record dropped; a last record without '\n' counts.
std::vector<std::string> Split_Lines(std::string_view text);

File_Access Disk_Files();
// Paths are looked up as given (the reader hands over resolved paths).
File_Access Memory_Files(std::map<std::string, std::string> files);

// name itself when absolute or when folder is empty, otherwise folder/name.
std::string Resolve_Path(const std::string& folder, const std::string& name);
// The folder part of a path ("" when it has none).
std::string Folder_Of(const std::string& path);

} // namespace Orbika
