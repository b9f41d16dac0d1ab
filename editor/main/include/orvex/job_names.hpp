// Names of the job: the control-file path without its extension, built from the command line and from
// the paths the file dialogs return. A chosen file loses the extension of its file-name part, a typed
// name only ".pcr" (a job may hold dots); a folder holding a "." never loses its tail.
#pragma once

#include <string>
#include <string_view>

#include "math/file_names.hpp"

namespace orvex {

// The folder part of a path (before its last "/"), "" when it has none.
std::string Folder_Of(std::string_view path);
// The file-name part of a path (after its last "/").
std::string Name_Of(std::string_view path);
// The job of a chosen file: the path without the extension of its file-name part ("a.b/c.d.pcr" gives
// "a.b/c.d"; "x" stays), by the suite's one rule.
inline std::string Cut_Extension(std::string_view path) { return TSML_Text_Tools::Job_Name_Of(path); }

// The job named by the first command-line argument, with its folder kept and made absolute against
// the working folder. An empty name, a folder, a missing or an unreadable file gives no job and the
// message to show.
struct Command_Line_Job {
    std::string job;     // control-file path without extension, "" no job
    std::string message; // why no job, "" when fine or when no argument was given
};
Command_Line_Job Read_Command_Line(int argument_count, const char* const* arguments, std::string_view working_folder);

} // namespace orvex
