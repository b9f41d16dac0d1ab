// Job names from paths and from the command line.
#include "orvex/job_names.hpp"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "math/file_names.hpp"

namespace orvex {

// The text before the last slash, with the root kept: "/a/b" gives "/a", "/b" gives "/", and a
// bare "b" gives an empty string.
std::string Folder_Of(std::string_view path) {
    const auto at = path.rfind('/');
    if (at == std::string_view::npos) return {};
    return std::string(path.substr(0, at == 0 ? 1 : at));
}

std::string Name_Of(std::string_view path) {
    const auto at = path.rfind('/');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// Exactly one of job and message is filled when an argument is present; with no argument at all
// both stay as constructed, which is no error.
Command_Line_Job Read_Command_Line(int argument_count, const char* const* arguments, std::string_view working_folder) {
    Command_Line_Job r;
    if (argument_count < 1 || arguments == nullptr || arguments[0] == nullptr) return r;
    const std::string arg = arguments[0];
    if (arg.find_first_not_of(' ') == std::string::npos) {
        r.message = "No control file given: the name is empty";
        return r;
    }
    namespace fs = std::filesystem;
    const fs::path p = fs::path(TSML_Text_Tools::Command_Line_File_Of(arg, working_folder).path).lexically_normal();
    // The error_code overload keeps a failed lookup from throwing; the status then answers the
    // checks below.
    std::error_code ec;
    const auto status = fs::status(p, ec);
    if (fs::is_directory(status)) {
        r.message = "The name " + arg + " is a folder, not a control file";
        return r;
    }
    // access is asked only for a name that exists, so a missing one goes on and still becomes the
    // job.
    if (fs::exists(status) && ::access(p.c_str(), R_OK) != 0) {
        r.message = "The control file " + arg + " cannot be read (no permission)";
        return r;
    }
    // A missing file is the load's business ("The required input file wasn't found").
    r.job = TSML_Text_Tools::Job_Name_Of(p.string(), {".pcr"});
    return r;
}

} // namespace orvex
