// The recent-files list and its file quintaro.mlf in the per-user settings folder.
#include "plot/recent_files.hpp"

#include <filesystem>
#include <fstream>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "plot/profile_openers.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {
std::string slot_text(std::string_view path) {
    // A whole path is kept whole (a cut one would never reopen); only what no path can be is cut.
    std::string t = Tessera::trim(path);
    if (t.size() > 4096) t.resize(4096);
    return Tessera::trim(t);
}

// The whole, normalised path of a name given relative to base; "-" (an empty slot) stays as it is.
std::string whole_path(const std::string& name, const std::filesystem::path& base) {
    if (name.empty() || name == "-") return name;
    std::filesystem::path p(name);
    if (p.is_relative()) p = base / p;
    return p.lexically_normal().string();
}

// The text of a slot: the whole path (normalised again, so that a cut leaving a "." or ".." at its end
// reads back the same).
std::string slot_entry(std::string_view name, const std::filesystem::path& base) {
    const std::string cut = slot_text(whole_path(Tessera::trim(name), base));
    return Tessera::trim(whole_path(cut, base));
}

std::filesystem::path current_folder() {
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

// One file however it was named: relative to the current folder or by its whole path.
bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (a.empty() || b.empty() || a == "-" || b == "-") return false;
    return whole_path(a, current_folder()) == whole_path(b, current_folder());
}
} // namespace

std::string Recent_Files_Path(const Quintaro_State& s) {
    const auto& c = s.config;
    std::string dir = Tessera::trim(c.settings_directory);
    if (dir.empty() && !Tessera::trim(c.home).empty()) dir = Tessera::trim(c.home) + c.path_sep + ".zevra";
    return dir.empty() ? std::string() : dir + c.path_sep + c.recent_name;
}

void Add_Recent_File(Quintaro_State& s, std::string_view path) {
    // Stored whole, so that an entry opens from whatever folder the program is started in.
    const std::string p = slot_entry(path, current_folder());
    auto& e = s.recent_files;
    int k = 0;
    for (int i = 5; i >= 1; --i)
        if (same_file(e[i - 1], p)) k = i;
    if (k == 1) {
        e[0] = p;
        return;
    }
    if (k >= 2) {
        e[k - 1] = e[0];
        e[0] = p;
        return;
    }
    for (int i = 4; i >= 1; --i) e[i] = e[i - 1];
    e[0] = p;
}

void Read_Recent_Files(Quintaro_State& s) {
    const std::string path = Recent_Files_Path(s);
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) return Read_Recent_Files(s, path);
    // Earlier versions kept the list in the start folder: without a list in the settings folder the start
    // folder's is taken over (read only, never changed or removed; the exit writes the settings folder's).
    const std::string start = Tessera::trim(s.config.startup_directory);
    if (!start.empty()) Read_Recent_Files(s, start + s.config.path_sep + s.config.recent_name);
}

void Read_Recent_Files(Quintaro_State& s, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    // A relative name (an old list, written from a start folder) is taken from the list's own folder.
    const auto folder = std::filesystem::path(whole_path(path, current_folder())).parent_path();
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        s.recent_files[i] = slot_entry(line, folder);
    }
}

bool Write_Recent_Files(const Quintaro_State& s) {
    const std::string path = Recent_Files_Path(s);
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return Write_Recent_Files(s, path);
}

bool Write_Recent_Files(const Quintaro_State& s, const std::string& path) {
    std::string text, why;
    for (const auto& e : s.recent_files) text += Tessera::trim(e) + '\n';
    return Tessera::write_whole_file(path, text, why);
}

void Open_Recent_File(Quintaro_State& s, std::string_view name_in) {
    const std::string name = Tessera::trim(name_in);
    if (name.empty()) return Error_Message_Stop(s, "Bad name: len_trim=0");
    const std::string ext = TSML_Text_Tools::Extension_Of_Path(name).substr(0, 10);
    if (ext.empty()) return Error_Message_Stop(s, "Bad name: without extension");
    auto is = [&](std::initializer_list<const char*> list) {
        for (const char* e : list)
            if (ext == e) return true;
        return false;
    };
    if (is({".buf", ".BUF"}))
        Load_Buffer_File(s, name);
    else if (is({".dat", ".DAT", ".xy", ".XY", ".xys", ".XYS", ".bac", ".BAC", ".gss", ".GSS"}))
        Open_Data_Files(s, name);
    else if (is({".prf", ".PRF"}))
        Open_Prf_File(s, name);
    else
        Error_Message_Stop(s, "Unknown file extension ");
}

} // namespace quintaro
