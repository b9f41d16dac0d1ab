// Names of the job: the control-file path without its extension, built from the command line and from
// the paths the file dialogs return. The extension is cut at the last "." of the file-name part only,
// so a folder holding a "." never loses its tail, and the folder is kept.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// The folder part of a path (before its last "/"), "" when it has none.
std::string Folder_Of(std::string_view path);
// The file-name part of a path (after its last "/").
std::string Name_Of(std::string_view path);
// The path without the extension of its file-name part ("a.b/c.d.pcr" gives "a.b/c.d"; "x" stays).
std::string Cut_Extension(std::string_view path);

// The job named by the first command-line argument, with its folder kept and made absolute against
// the working folder. An empty name, a folder, a missing or an unreadable file gives no job and the
// message to show.
struct Command_Line_Job {
    std::string job;     // control-file path without extension, "" no job
    std::string message; // why no job, "" when fine or when no argument was given
};
Command_Line_Job Read_Command_Line(int argument_count, const char* const* arguments, std::string_view working_folder);

} // namespace orvex
