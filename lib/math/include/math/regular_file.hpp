// What a path names before a reader opens it: the library reads regular files only, since a named pipe
// opened for reading waits for a writer and a folder or a device holds no lines to read.
// Error state: nothing here touches an error state; the results tell what went wrong.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Tessera {

enum class File_Kind { Missing, Regular, Directory, Fifo, Device, Socket, Other };

// The kind of the file at path, links followed; no file is opened. A blank path is Missing.
File_Kind file_kind(std::string_view path);

// For a path that exists but is no regular file, the reason naming it, for example
// "The file /tmp/x is a named pipe, not a regular file"; empty for a regular file and
// for a missing one (the readers have their own words for those).
std::string not_regular_message(std::string_view path);

// The regular file at path opened for reading in binary mode, or nullptr (missing, unreadable or no
// regular file; with folder_too a folder opens as well, and its first read fails). The open itself
// never waits: a named pipe put in the file's place after a check is opened without blocking, seen on
// the open file and closed.
std::FILE* open_regular_file(std::string_view path, bool folder_too = false);

// The whole regular file at path in text, read straight from its descriptor (no stream in between);
// false, with text empty, where open_regular_file would give nullptr. A read that fails ends the text.
bool read_regular_file(std::string_view path, std::string& text);

} // namespace Tessera
