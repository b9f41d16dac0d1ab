// Free units, path pieces and character positions of the text-tools module.
#include "math/file_names.hpp"

#include <filesystem>
#include <system_error>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"

namespace TSML_Text_Tools {

using Tessera::len_trim;
using Tessera::trim_view;

// The path helpers trim trailing blanks, cut at the last separator and return new strings; the
// overloads with an output string put the same result into a variable that keeps at least its
// size. Job names build on the extension helper, and Typed_Job_Of also asks the file system which
// reading of a typed name fits. The settings and position helpers scan plain text, with positions
// counted from 1. A unit search that finds nothing leaves -1.
void Get_Free_Unit(int& lun) {
    lun = -1;
    for (int u = 1; u <= 499; ++u) {
        if (u == 5 || u == 6) continue; // standard input and output, even if a caller closed them
        if (!Tessera::unit_connected(u)) {
            lun = u;
            return;
        }
    }
}

namespace {

constexpr std::string_view separators = "/\\";

// The whole piece into a fixed-length variable: padded to its size, never cut.
void assign_whole(std::string& out, std::string_view piece) {
    const std::size_t size = out.size();
    out.assign(piece);
    if (out.size() < size) out.resize(size, ' ');
}

} // namespace

// A separator that is blank or not found gives back the whole trimmed text. With "a::b::c" and
// "::" the last match is at offset 4, so the result starts at 6 and is "c".
std::string Text_After_Last(std::string_view text, std::string_view sep) {
    const std::string_view t = trim_view(text);
    const std::string_view s = trim_view(sep);
    const std::size_t c = s.empty() ? std::string_view::npos : t.rfind(s);
    // The result starts after the whole separator, also when it has several characters.
    return std::string(c == std::string_view::npos ? t : t.substr(c + s.size()));
}

std::string Directory_Of_Path(std::string_view path) {
    const std::string_view p = trim_view(path);
    const std::size_t c = p.find_last_of(separators);
    // Without a separator the result is the name itself, not an empty folder.
    if (c == std::string_view::npos) return std::string(p);
    // An empty folder would name the current one: a Linux root keeps its "/".
    if (c == 0 && p[0] == '/') return "/";
    return std::string(p.substr(0, c));
}

std::string Extension_Of_Path(std::string_view name, bool keep_dot) {
    std::string_view last = trim_view(name);
    // Only the last path piece is searched, so the dot in "a.b/run" does not count as an
    // extension.
    if (const std::size_t c = last.find_last_of(separators); c != std::string_view::npos) last.remove_prefix(c + 1);
    // Leading dots belong to the name: ".profile" has no extension, while "..a.b" has one,
    // starting at the second group of dots.
    const std::size_t first = last.find_first_not_of('.');
    const std::size_t c = last.rfind('.');
    if (first == std::string_view::npos || c == std::string_view::npos || c < first) return {};
    return std::string(last.substr(keep_dot ? c : c + 1));
}

std::string Job_Name_Of(std::string_view name) {
    const std::string_view whole = trim_view(name);
    return std::string(whole.substr(0, whole.size() - Extension_Of_Path(whole).size()));
}

// The extension is cut only when it matches an entry of own, compared without regard to case; any
// other dot stays part of the job name.
std::string Job_Name_Of(std::string_view name, std::initializer_list<std::string_view> own) {
    const std::string_view whole = trim_view(name);
    const std::string ext = Extension_Of_Path(whole);
    for (const std::string_view e : own)
        if (!ext.empty() && Lower_Case(ext) == Lower_Case(e)) return std::string(whole.substr(0, whole.size() - ext.size()));
    return std::string(whole);
}

// Three outcomes: an own extension is cut and the full name kept as file; a name with a foreign
// extension is settled by the files on disk; a name without extension is the job alone, with file
// empty.
Typed_Job Typed_Job_Of(std::string_view name, std::initializer_list<std::string_view> own) {
    const std::string whole(trim_view(name));
    Typed_Job t{Job_Name_Of(whole, own), {}};
    std::error_code ec;
    if (t.job != whole) {
        t.file = whole;
    } else if (!Extension_Of_Path(whole).empty()) {
        // a dot of the job's own only when its input file is there; else the name is the file asked for
        bool job_file = false;
        // The error-code overload keeps a failed lookup from throwing; it simply counts as no
        // file. The search stops at the first hit.
        for (const std::string_view e : own) job_file = job_file || std::filesystem::is_regular_file(whole + std::string(e), ec);
        // If both the typed file and a job file exist, the typed file wins.
        if (!job_file || std::filesystem::is_regular_file(whole, ec)) t = {Job_Name_Of(whole), whole};
    }
    return t;
}

void Text_After_Last(std::string_view text, std::string_view sep, std::string& after) {
    assign_whole(after, Text_After_Last(text, sep));
}

void Directory_Of_Path(std::string_view path, std::string& directory) {
    assign_whole(directory, Directory_Of_Path(path));
}

void Extension_Of_Path(std::string_view name, std::string& extension, bool keep_dot) {
    assign_whole(extension, Extension_Of_Path(name, keep_dot));
}

Command_Line_File Command_Line_File_Of(std::string_view argument, std::string_view start_folder) {
    Command_Line_File f;
    const std::string name = Tessera::trim_both(argument);
    // An empty argument stays empty instead of turning into the start folder, and an absolute path
    // ignores that folder.
    if (name.empty() || start_folder.empty() || name.front() == '/') {
        f.path = name;
    } else {
        f.path = std::string(start_folder);
        if (f.path.back() != '/') f.path += '/';
        f.path += name;
    }
    const std::size_t cut = f.path.rfind('/');
    if (cut == std::string::npos) {
        f.name = f.path;
    } else {
        // For "/run.x" the cut is at 0 and the folder must stay "/". "data/run.x" started in
        // "/home" gives folder "/home/data" and name "run.x".
        f.folder = cut == 0 ? std::string("/") : f.path.substr(0, cut);
        f.name = f.path.substr(cut + 1);
    }
    return f;
}

namespace {
// Blanks, tabs and a carriage return (a file written on Windows) are not part of a settings value.
std::string_view settings_trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}
} // namespace

// Only the first five characters of the key are compared, and whatever follows them up to the
// first '=' is ignored: "LastDir = /data" gives "/data". A line without '=' gives an empty text.
std::string Last_Folder_Line(std::string_view line) {
    const std::string_view l = settings_trim(line);
    if (l.size() < 5 || Lower_Case(l.substr(0, 5)) != "lastd") return {};
    const std::size_t eq = l.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(settings_trim(l.substr(eq + 1)));
}

std::string Last_Folder_Of(std::string_view settings_text) {
    std::string folder;
    std::size_t at = 0;
    while (at < settings_text.size()) {
        std::size_t end = settings_text.find('\n', at);
        if (end == std::string_view::npos) end = settings_text.size();
        // The last line with a value wins; a later one with an empty value does not erase it.
        if (std::string f = Last_Folder_Line(settings_text.substr(at, end - at)); !f.empty()) folder = std::move(f);
        at = end + 1;
    }
    return folder;
}

// Quoted stretches are skipped: a comma searched in a,"b,c",d is found at 2 and 8, not at 5. Since
// the scan resumes on the closing quote, a search for the quote character itself reports closing
// quotes only.
std::vector<int> Find_Char_Positions(std::string_view text, char ch) {
    std::vector<int> pos;
    const std::size_t n = static_cast<std::size_t>(len_trim(text));
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '"') {
            const std::size_t j = text.find('"', i + 1);
            if (j == std::string_view::npos || j >= n) break; // unclosed: the scan ends here
            i = j;                                            // the closing quote stands in its place
        }
        if (text[i] == ch) pos.push_back(static_cast<int>(i + 1));
    }
    return pos;
}

// Matches may overlap, as the start moves on by one column: "aa" in "aaa" gives 1 and 2. A blank
// pattern matches every column up to the last non-blank one.
std::vector<int> Find_Text_Positions(std::string_view text, std::string_view pattern) {
    std::vector<int> pos;
    const std::string_view pat = trim_view(pattern);
    const std::size_t n = static_cast<std::size_t>(len_trim(text));
    if (n == 0) return pos;
    if (pat.empty()) {
        for (std::size_t i = 1; i <= n; ++i) pos.push_back(static_cast<int>(i));
        return pos;
    }
    for (std::size_t i = 0; i + pat.size() <= n; ++i)
        if (text.substr(i, pat.size()) == pat) pos.push_back(static_cast<int>(i + 1));
    return pos;
}

} // namespace TSML_Text_Tools
