// The recent-files list and its file quintaro.mlf.
#include "plot/recent_files.hpp"

#include <filesystem>
#include <fstream>

#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "plot/profile_openers.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {
std::string slot_text(std::string_view path) {
    std::string t = Tessera::trim(path);
    if (t.size() > 200) t.resize(200);
    return Tessera::trim(t);
}
} // namespace

std::string Recent_Files_Path(const Quintaro_State& s) {
    std::string dir = Tessera::trim(s.config.startup_directory);
    std::string path = dir.empty() ? s.config.recent_name : dir + s.config.path_sep + s.config.recent_name;
    return path;
}

void Add_Recent_File(Quintaro_State& s, std::string_view path) {
    const std::string p = slot_text(path);
    auto& e = s.recent_files;
    int k = 0;
    for (int i = 5; i >= 1; --i)
        if (e[i - 1] == p) k = i;
    if (k == 1) return;
    if (k >= 2) {
        e[k - 1] = e[0];
        e[0] = p;
        return;
    }
    for (int i = 4; i >= 1; --i) e[i] = e[i - 1];
    e[0] = p;
}

void Read_Recent_Files(Quintaro_State& s) { Read_Recent_Files(s, Recent_Files_Path(s)); }

void Read_Recent_Files(Quintaro_State& s, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        s.recent_files[i] = slot_text(line);
    }
}

bool Write_Recent_Files(const Quintaro_State& s) { return Write_Recent_Files(s, Recent_Files_Path(s)); }

bool Write_Recent_Files(const Quintaro_State& s, const std::string& path) {
    std::string text, why;
    for (const auto& e : s.recent_files) text += Tessera::trim(e) + '\n';
    return Tessera::write_whole_file(path, text, why);
}

void Open_Recent_File(Quintaro_State& s, std::string_view name_in) {
    const std::string name = Tessera::trim(name_in);
    if (name.empty()) return Error_Message_Stop(s, "Bad name: len_trim=0");
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return Error_Message_Stop(s, "Bad name: without extension");
    const std::string ext = name.substr(dot, 10);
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
