// The windowed program's settings, command-line names, control-file scans and series request.
#include "shell_startup.hpp"

#include <cctype>
#include <fstream>
#include <initializer_list>
#include <system_error>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "refine/controlfile/control_file.hpp"

namespace refine {

namespace fs = std::filesystem;

namespace {

// Reads the texts the windowed program starts from: a settings file, a command-line name, the head
// of a control file and a series request. The functions share no state; each returns its result or
// fills the caller's variables, and the file scans report an unreadable file in that result. Names
// pass through the same small helpers for quotes, folders and extensions, so a control file and a
// series request yield job codes of the same form.
std::string left_adjusted(std::string_view s) { return Tessera::trim(Tessera::adjustl(s)); }

// Expects left-adjusted text: with a leading blank only that blank is dropped, not a word. A
// single word leaves an empty string.
std::string after_word(const std::string& s) {
    const std::size_t b = s.find(' ');
    return b == std::string::npos ? std::string() : left_adjusted(std::string_view(s).substr(b));
}

// Keeps what lies between the first and the last quote and drops what is outside them; text with
// one quote or none comes back unchanged.
std::string unquoted(const std::string& s) {
    const std::size_t a = s.find('"'), b = s.rfind('"');
    if (a == std::string::npos || b == a) return s;
    return s.substr(a + 1, b - a - 1);
}

bool getline_cr(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Files with CR LF line ends would otherwise keep the CR as the last character of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool exists(const std::string& name) {
    // The error_code form reports a failed lookup as false instead of throwing; a directory is
    // false as well.
    std::error_code ec;
    return fs::is_regular_file(fs::path(name), ec);
}

std::size_t file_part_start(const std::string& w) {
    const std::size_t cut = w.find_last_of('/');
    return cut == std::string::npos ? 0 : cut + 1;
}

} // namespace

float Read_Window_Fraction(const fs::path& dim_file) {
    constexpr float Default = 0.7f;
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(dim_file.string(), in, why)) return Default;
    for (std::string line; getline_cr(in, line);) {
        // The first line containing the word decides, and later ones are not read. "shorten =
        // 0.85" gives 0.85, while a missing "=", an unreadable number or a value outside 0 < v <=
        // 1 gives the default.
        if (line.find("shorten") == std::string::npos) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return Default;
        float v = 0;
        if (!Tessera::read_list(line.substr(eq + 1), {&v}).ok() || !(v > 0.0f && v <= 1.0f)) return Default;
        return v;
    }
    return Default;
}

void Split_Path(const std::string& path, std::string& name, std::string& folder) {
    // Working on a copy lets path be the same string as name or folder.
    const std::string p = Tessera::trim_both(path);
    const std::size_t cut = p.find_last_of('/');
    if (cut == std::string::npos) {
        folder.clear();
        name = p;
    } else {
        // The slash stays with the folder, so folder + name gives the trimmed path again:
        // "runs/a.dat" splits into "runs/" and "a.dat".
        folder = p.substr(0, cut + 1);
        name = p.substr(cut + 1);
    }
}

std::string With_Separator(std::string folder) {
    folder = Tessera::trim_both(folder);
    // An empty folder stays empty, since adding a slash would turn it into the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string Window_Job_Code(std::string_view name) {
    std::string code(name);
    const std::size_t dot = code.find_last_of('.');
    if (dot != std::string::npos) {
        const std::string ext = code.substr(dot + 1);
        // Only the last extension is removed, and only in these four spellings: "a.b.pcr" becomes
        // "a.b", and "a.dat" is kept whole.
        if (ext == "pcr" || ext == "PCR" || ext == "Pcr" || ext == "PCr") code.resize(dot);
    }
    return code;
}

Control_Argument Read_Control_Argument(const std::string& argument, const std::string& current_folder) {
    const auto file = TSML_Text_Tools::Command_Line_File_Of(unquoted(argument), current_folder);
    Control_Argument c;
    c.folder = With_Separator(file.folder);
    c.job_code = Window_Job_Code(file.name);
    return c;
}

Control_Scan Scan_Command_Control_File(const fs::path& pcr) {
    Control_Scan s;
    // a named pipe or a device in the file's place is left for the run to refuse, never opened here
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(pcr.string(), in, why)) return s;
    s.opened = true;
    const std::vector<std::string> head = refine::Control_File_Head(in, 10);
    for (std::size_t k = 0; k < head.size(); ++k) {
        if (head[k].find("NPATT") != std::string::npos) {
            s.no_data_file = true;
            return s;
        }
        if (head[k].find("!Job") != std::string::npos) {
            int job = 0;
            // The job number stands on the line after the "!Job" heading, so k steps on to it,
            // with the bound tested before the line is read. Another job number lets the scan go
            // on, since NPATT may still follow.
            if (++k < head.size() && Tessera::read_list(head[k], {&job}).ok() && (std::abs(job) == 2 || std::abs(job) == 3)) {
                s.no_data_file = true;
                s.job_is_calculation = true;
                return s;
            }
        }
    }
    return s;
}

Load_Scan Scan_Loaded_Control_File(const fs::path& pcr, const std::string& shown_name) {
    Load_Scan s;
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(pcr.string(), in, why)) {
        s.error = "! error opening the " + shown_name + " file !";
        return s;
    }
    std::string line;
    // The first line is read and passed over without being interpreted; a file without one is an
    // error.
    if (!getline_cr(in, line)) {
        s.error = "! Error reading the " + shown_name + " file !";
        return s;
    }
    while (getline_cr(in, line)) {
        if (line.rfind("!", 0) == 0 || line.rfind("W_PAT", 0) == 0) continue;
        // The flag is set and the scan goes on, because the job number is still to come.
        if (line.rfind("NPATT", 0) == 0) {
            s.no_data_file = true;
            continue;
        }
        int job = 0;
        // The first line that is not skipped must begin with the job number; the scan ends here
        // whether or not it can be read.
        if (!Tessera::read_list(line, {&job}).ok()) s.error = "! Error reading the " + shown_name + " file !";
        else s.job = job;
        return s;
    }
    s.error = "! Error reading the " + shown_name + " file !";
    return s;
}

std::optional<std::string> Find_Data_Extension(const std::string& job_code) {
    // The order is the priority, so ".dat" wins when several files exist. The entry "1.int" looks
    // for the job code followed by 1, as in "abc1.int" for "abc", but is reported as ".int".
    for (const char* ext : {".dat", ".uxd", ".int", "1.int", ".udf", ".csv", ".xrdml", ".xys"})
        if (exists(job_code + ext)) return std::string(ext) == "1.int" ? std::string(".int") : std::string(ext);
    return std::nullopt;
}

void Split_Data_Name(const std::string& name, const std::string& default_ext, std::string& code, std::string& ext) {
    const std::string n = left_adjusted(unquoted(name));
    const std::size_t dot = n.find_last_of('.');
    // A dot before the last slash belongs to a folder: "run.1/data" has no extension and takes the
    // default, while "run.1/data.xy" gives "run.1/data" and ".xy".
    if (dot == std::string::npos || dot < file_part_start(n)) {
        code = n;
        ext = default_ext;
        return;
    }
    code = n.substr(0, dot);
    ext = n.substr(dot); // whole: a longer one cut to its field would name another file
}

// Takes the request apart from the left, with r holding what remains. "job d.xy 1 20 ynnnn 5 -temp
// t.txt" gives job code "job", data "d.xy", range 1 to 20, save_prf set, counter 5 and temperature
// file "t.txt".
bool Parse_Window_Series_Request(const std::string& request, Sequential_Series& s) {
    std::string r = left_adjusted(request);
    auto word = [&r] {
        const std::size_t b = std::min(r.find(' '), r.size());
        std::string w = r.substr(0, b);
        r = left_adjusted(std::string_view(r).substr(b));
        return w;
    };
    const std::string code = word();
    const std::string data = word();
    int first = 0, last = 0;
    // Failing here leaves s untouched. Reading does not shorten r, so the two numbers are dropped
    // as blank-separated words further down.
    if (!Tessera::read_list(r, {&first, &last}).ok()) return false;
    s.job_code = Window_Job_Code(code);
    s.first = first;
    s.last = last;
    Split_Data_Name(data, ".dat", s.data_code, s.data_ext);

    r = after_word(after_word(r));
    // Each flag takes one character, with or without blanks between them. Anything but y or Y
    // leaves the flag as the caller set it, and all five places must be filled before a counter
    // can follow.
    for (bool* flag : {&s.save_prf, &s.save_hkl, &s.save_mic, &s.save_dis, &s.save_calc}) {
        if (r.empty()) break;
        if (r[0] == 'y' || r[0] == 'Y') *flag = true;
        r = left_adjusted(std::string_view(r).substr(1));
    }
    // the counter is optional (absent, or the request goes on with -temp), but a damaged one is no 0
    int counter = 0;
    const std::string next = r.substr(0, std::min(r.find_first_of(" ,"), r.size()));
    const bool read = Tessera::read_list(r, {&counter}).ok();
    // An empty rest, "-temp" or a word unlike a number means counter 0; a number-like word that
    // cannot be read fails the request, with s already partly filled.
    if (!read && next.rfind("-temp", 0) != 0 && Tessera::number_like_word(next)) return false;
    s.counter_start = read ? counter : 0;
    if (const std::size_t at = r.find("-temp"); at != std::string::npos) {
        // Skips the five characters of "-temp" and takes the whole rest, so the file name may
        // contain blanks.
        s.temperature_file = left_adjusted(std::string_view(r).substr(at + 5));
        s.temperature_flag = true;
    }
    return true;
}

} // namespace refine
