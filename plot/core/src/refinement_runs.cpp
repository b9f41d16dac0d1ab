// Sequential runs and refinement runs of the refinement program.
#include "plot/refinement_runs.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <system_error>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_readers.hpp"
#include "plot/profile_store.hpp"
#include "plot/quintaro_state.hpp"
#include "plot/window_calls.hpp"
#include "refine/controlfile/control_file.hpp"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Builds the launch lines and scripts for sequential and refinement runs, and carries an
// interactive refinement from the chosen control file to the loaded profile. The sequential half
// turns one Sequential_Fields into separate words for launching and into one text for display or a
// script. Run_Refinement_Program scans the control file to learn whether data must be named,
// enters that file's folder, stamps the possible result files, runs the command through the
// caller's callback and loads the result. The stamps use relative names, so they come after the
// folder change, and before the run, so that a new profile can be told from an old one.
std::string trim(std::string_view s) { return Tessera::trim(Tessera::adjustl(std::string(s))); }
std::string rtrim(std::string_view s) { return Tessera::trim(std::string(s)); }

// Quotes a word only when it holds a character outside the plain list, so ordinary names stay
// readable in the script. An empty word fails the first test and comes back as a bare pair of
// quotes. In the shell form a single quote closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& a, bool bat) {
    static const char* plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+-=:,@%";
    if (!a.empty() && a.find_first_not_of(plain) == std::string::npos) return a;
    if (bat) return "\"" + a + "\"";
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Writes text to name through a temporary beside it.
// The project's write beside the file and rename, with the message the run's box shows.
bool write_replacing(const std::string& name, const std::string& text, std::string& error) {
    if (Write_Text_File(name, text)) return true;
    error = "Cannot write " + name + ": " + std::strerror(errno);
    return false;
}

std::string contains_blank_quoted(const std::string& s) { return s.find(' ') == std::string::npos ? s : "\"" + s + "\""; }

std::string after_separator(const std::string& s, char sep) {
    const auto p = s.find_last_of(sep);
    return p == std::string::npos ? s : s.substr(p + 1);
}


} // namespace

namespace {

// The text of the run, each field passed through quote (the script's shell quoting, or none).
std::string sequential_text(const Sequential_Fields& f, const std::function<std::string(const std::string&)>& quote) {
    std::string t = "seq";
    // Trailing blanks are dropped before each piece is joined, so an empty field leaves no double
    // gap: with no data code, the blank added for it is gone when the first number follows.
    auto piece = [&](const std::string& p) { t = rtrim(t) + p; };
    piece(" " + quote(trim(f.control_file)));
    piece(" " + quote(trim(f.data_code)));
    // Six columns, widened for a longer number.
    auto number = [](long long v) { return Tessera::fmt_I(v, std::max<int>(6, static_cast<int>(std::to_string(v).size()))); };
    piece(" " + number(f.first));
    piece(" " + number(f.last));
    for (bool b : f.flags) piece(b ? " Y" : " N");
    if (!trim(f.temperature_file).empty()) piece(" -temp " + quote(trim(f.temperature_file)));
    return rtrim(t);
}

} // namespace

std::string Sequential_Argument_Text(const Sequential_Fields& f) {
    return sequential_text(f, [](const std::string& a) { return a; });
}

// Gives the fields as separate words, so nothing is quoted or padded. Unlike the text form, an
// empty control file or data code stays as an empty element, and the words after it keep their
// positions.
std::vector<std::string> Sequential_Arguments(const Sequential_Fields& f) {
    std::vector<std::string> a = {"seq", trim(f.control_file), trim(f.data_code), std::to_string(f.first),
                                  std::to_string(f.last)};
    for (bool b : f.flags) a.push_back(b ? "Y" : "N");
    if (!trim(f.temperature_file).empty()) {
        a.push_back("-temp");
        a.push_back(trim(f.temperature_file));
    }
    return a;
}

Launch_Line Sequential_Run_Command(const Quintaro_State& s, const Sequential_Fields& f) {
    Launch_Line c;
    const std::string exe = trim(s.prefs.refinement_exe);
    const std::string dir = trim(s.prefs.suite_directory);
    c.argv.push_back(dir.empty() ? exe : dir + s.config.path_sep + exe);
    const auto args = Sequential_Arguments(f);
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    // The display text joins unquoted fields, so a name with blanks cannot be told from two words
    // there; argv keeps the word boundaries.
    c.display = c.argv[0] + " " + Sequential_Argument_Text(f);
    c.wait = true;
    return c;
}

std::string Sequential_Script_Name(std::string_view control_file, std::string_view os_code) {
    return TSML_Text_Tools::Job_Name_Of(control_file) + (os_code == "WIND" ? "_CVseq.bat" : "_CVseq.sh");
}

std::string Sequential_Script_Line(const Sequential_Fields& f, bool bat) {
    // An empty field skips the quoting: shell_quoted would turn it into a pair of quotes, and the
    // script would pass an empty word where the display text has none.
    return "crvk " + sequential_text(f, [bat](const std::string& a) { return a.empty() ? a : shell_quoted(a, bat); });
}

bool Write_Sequential_Script(const std::string& name, const Sequential_Fields& f, std::string& error) {
    // The name's last four characters, compared with their case, choose the syntax, not the
    // running platform. A .bat name gets double quotes and a CR LF line end; another name gets
    // shell quotes, a plain LF and the execute bits.
    const bool bat = name.size() >= 4 && name.compare(name.size() - 4, 4, ".bat") == 0;
    if (!write_replacing(name, Sequential_Script_Line(f, bat) + (bat ? "\r\n" : "\n"), error)) return false;
    if (!bat) {
        // Execute rights are added to those the file already has. A failure stays in ec and is not
        // reported, so a true result speaks for the written text alone.
        std::error_code ec;
        fs::permissions(name, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
    }
    return true;
}

// Clears needs_data when NPATT stands in one of the first four lines, or when the line after a
// !Job line starts with the code 2, 3, -2 or -3. Otherwise the result keeps its initial values.
Control_Scan Scan_Control_Lines(const std::vector<std::string>& all) {
    Control_Scan r;
    const std::vector<std::string> lines = refine::Control_File_Head(all, 64);
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
        if (lines[i].find("NPATT") != std::string::npos) {
            r.needs_data = false;
            return r;
        }
    int counted = 0;
    for (std::size_t i = 0; i < lines.size() && counted < 6; ++i, ++counted) {
        if (lines[i].find("!Job") == std::string::npos) continue;
        // The index moves on to the value line within the same turn, so a !Job line and its values
        // use up one of the six turns together. If that line starts with 3, the scan ends there;
        // another code, or one that does not read, lets it go on.
        if (++i >= lines.size()) break;
        int job = 0;
        if (Tessera::read_list(lines[i], {&job}).ok() && (job == 2 || job == 3 || job == -2 || job == -3)) {
            r.needs_data = false;
            return r;
        }
    }
    return r;
}

Control_Scan Scan_Control_File(const std::string& name) {
    // A named pipe in the file's place would wait for a writer: only a regular file is opened.
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        Control_Scan r;
        r.error = "Cannot open control file " + name + ": " + why;
        return r;
    }
    // the head as the scan reads it: a long block of comments after the title cuts nothing
    return Scan_Control_Lines(refine::Control_File_Head(in, 64));
}

// Builds the line for one refinement from the preferences, the job code and the data name. When
// error is set the line is incomplete, even though argv may already hold the words of the console
// prefix.
Launch_Line Refinement_Command(const Quintaro_State& s, std::string_view job, std::string_view data) {
    Launch_Line c;
    const std::string exe = trim(s.prefs.refinement_exe);
    const std::string dir = trim(s.prefs.suite_directory);
    const std::string program = dir.empty() ? exe : dir + s.config.path_sep + exe;
    // A program name starting with w or W counts as the windowed kind, which gets neither the
    // console prefix nor the closing lprompt word.
    const bool windowed = !exe.empty() && (exe[0] == 'w' || exe[0] == 'W');
    if (!windowed && !trim(s.prefs.console_prefix).empty()) {
        const auto words = Split_Command_Text(trim(s.prefs.console_prefix));
        if (!words) {
            c.error = "Unmatched quote in the console prefix: " + trim(s.prefs.console_prefix);
            return c;
        }
        c.argv = *words;
        c.display = trim(s.prefs.console_prefix) + " ";
    }
    if (exe.empty()) {
        c.error = "No refinement program is set";
        return c;
    }
    c.argv.push_back(program);
    c.display += program;
    // The console program takes the word after the job code for the data file: without one, the code
    // again (its own form for "the job names its data"), or it would read "lprompt" as the data file.
    const std::string data_word = !windowed && trim(data).empty() ? std::string(job) : std::string(data);
    // Blank words are skipped. For job abc without data, the console program is therefore given
    // abc abc lprompt, while the windowed one is given abc alone.
    for (const std::string& a : {std::string(job), data_word}) {
        if (trim(a).empty()) continue;
        c.argv.push_back(a);
        c.display += " " + contains_blank_quoted(a);
    }
    if (!windowed) {
        c.argv.push_back("lprompt");
        c.display += " lprompt";
    }
    c.wait = true;
    return c;
}

// Returns 0 once the run's profile has been added to the store, and -1 otherwise. A cancelled
// dialog ends the call without a message.
int Run_Refinement_Program(Quintaro_State& s, const Run_And_Wait& run) {
    if (!s.dialogs.select_file) return -1;
    const auto chosen = s.dialogs.select_file("Input PCR File|*.pcr;*.new|", "Corvalin Program", s.launch.LastCodeFile, false);
    if (!chosen || trim(*chosen).empty()) return -1;
    std::string file = trim(*chosen);
    // The profile the run adds must fit the store: refuse before anything starts.
    if (s.store.nperfiles() >= Max_Profiles) {
        Error_Message_Stop(s, "The maximum number of profiles has been attained!");
        return -1;
    }
    const Control_Scan scan = Scan_Control_File(file);
    if (!scan.error.empty()) {
        Error_Message_Stop(s, scan.error);
        return -1;
    }
    if (const std::string ext = TSML_Text_Tools::Extension_Of_Path(file); !ext.empty()) {
        // The job name drops the extension and later steps name the job's .pcr, so a .new file is
        // first copied over that .pcr. The test finds new or NEW anywhere in the extension, but
        // not a mixed-case New.
        if (ext.find("new") != std::string::npos || ext.find("NEW") != std::string::npos) {
            const std::string pcr = TSML_Text_Tools::Job_Name_Of(file) + ".pcr";
            std::string text, why;
            if (!Tessera::read_regular_file(file, text) || !Tessera::write_whole_file(pcr, text, why)) {
                Error_Message_Stop(s, "Cannot copy " + file + " to " + pcr);
                return -1;
            }
        }
    }
    std::string job = TSML_Text_Tools::Job_Name_Of(file), data;
    if (scan.needs_data) {
        std::error_code ec;
        // A data file with the job's own name spares the second dialog, and .dat is preferred to
        // .int. Here data holds the name without an extension, while a file picked in the dialog
        // keeps its own. LastDataFile holds the fuller name, which the dialog offers as its
        // default.
        if (fs::exists(job + ".dat", ec)) {
            data = job;
            s.launch.LastDataFile = job + ".dat";
        } else if (fs::exists(job + ".int", ec)) {
            data = job;
            s.launch.LastDataFile = job + ".int";
        } else {
            const auto d = s.dialogs.select_file(
                "Input DAT INT Files|*.dat; *.xy; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|", "Corvalin Program",
                s.launch.LastDataFile, false);
            if (!d || trim(*d).empty()) return -1;
            data = trim(*d);
            s.launch.LastDataFile = data;
        }
    }
    // The run happens in the control file's folder, named without it.
    const char sep = s.config.path_sep;
    const std::string folder = file.find_last_of(sep) == std::string::npos ? std::string() : file.substr(0, file.find_last_of(sep));
    job = after_separator(job, sep);
    data = after_separator(data, sep);
    // The folder is put back in front of the name because job has just lost it and the working
    // folder is about to change.
    s.launch.LastCodeFile = (folder.empty() ? "" : folder + sep) + job + ".pcr";
    std::error_code ec;
    if (!folder.empty()) fs::current_path(folder, ec);
    const Run_Profile result({job + ".prf", job + "_1.prf"});
    if (!run(Refinement_Command(s, job, data))) return -1;
    return result.load(s, sep);
}

// before_ runs parallel to names_, one stamp for each candidate, which lets load compare old and
// new by the same index. Relative names are resolved here and again in load, so the working folder
// must stay the same in between.
Run_Profile::Run_Profile(std::vector<std::string> candidates) : names_(std::move(candidates)) {
    for (const auto& f : names_) before_.push_back(stamp(f));
}

// Modification time and size together stand for one state of a file. If either query fails the
// stamp is the empty one, so a missing file does not carry half-filled values into the comparison.
Run_Profile::Stamp Run_Profile::stamp(const std::string& name) {
    std::error_code ec;
    Stamp t;
    t.time = fs::last_write_time(name, ec);
    if (ec) return {};
    t.size = fs::file_size(name, ec);
    t.exists = !ec;
    return t.exists ? t : Stamp{};
}

int Run_Profile::load(Quintaro_State& s, char sep) const {
    if (names_.empty()) return -1;
    // Stops at the first candidate that exists. With abc.prf missing and abc_1.prf present, k
    // becomes 1; with neither present it rests on the last name, and the read further down deals
    // with the absence.
    std::size_t k = 0;
    while (k + 1 < names_.size() && !stamp(names_[k]).exists) ++k;
    const std::string& result = names_[k];
    // only a profile this run wrote is its result: not one an earlier run left unchanged
    if (const Stamp now = stamp(result); now.exists && now == before_[k]) {
        Error_Message_Stop(s, "The run wrote no new profile: " + result + " is an earlier run's");
        return -1;
    }
    // The two messages for a result that does not read, then the loading of any profile file.
    std::string message;
    // This first read fills local objects that are then dropped: it serves to choose the message,
    // and the store stays as it was if the file does not read.
    Diffraction_Pattern pattern;
    Plot_Profile_Type info;
    int status = -1;
    Read_Prf_File(result, pattern, info, status, message, sep);
    if (status != 0) {
        Error_Message_Stop(s, message.rfind("ERROR 00", 0) == 0 ? "PRF File not found" : "Unknown PRF Format");
        return -1;
    }
    // Success of the opening is judged by the store itself, whose count has to rise by exactly
    // one, so the count is taken just before.
    const int before = s.store.nperfiles();
    std::error_code ec;
    Open_Prf_File(s, (fs::current_path(ec) / result).string());
    return s.store.nperfiles() == before + 1 ? 0 : -1;
}

} // namespace quintaro
