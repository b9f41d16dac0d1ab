// Small pieces the reader tests share: a reader run on a text, fixed-column fields written as the
// formats' edit descriptors lay them out, and the module's error text.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace Reader_Fixture {

using TSML_Diffraction_Patterns::Diffraction_Pattern;

template <class Reader>
Diffraction_Pattern read_text(Reader reader, const std::string& text) {
    std::istringstream in(text);
    Diffraction_Pattern p;
    reader(in, p);
    return p;
}

inline std::string error_text() { return TSML_Diffraction_Patterns::Err_Pattern.message(); }
inline bool failed() { return TSML_Diffraction_Patterns::Err_Pattern.Err_Flag; }

// printf into a string.
template <class... A>
std::string fmt(const char* f, A... a) {
    char buf[512];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

// n values of width w with d decimals, per_line to a line, each line ended.
inline std::string block(const std::vector<double>& v, int w, int d, int per_line) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s += fmt("%*.*f", w, d, v[i]);
        if ((i + 1) % static_cast<std::size_t>(per_line) == 0 || i + 1 == v.size()) s += "\n";
    }
    return s;
}

} // namespace Reader_Fixture

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Reader_Fixture {

// A scratch file holding text, removed with the object.
struct Scratch_File {
    std::filesystem::path path;
    Scratch_File(const std::string& name, const std::string& text) {
        path = std::filesystem::temp_directory_path() / ("tessera_pattern_" + std::to_string(::getpid()) + "_" + name);
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Scratch_File() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

inline bool have_xyconv() { return std::filesystem::exists("/usr/bin/xyconv"); }

// The (x, y) columns xylib's xyconv reads from a file of the given type (libxy-bin, an independent reader).
inline std::vector<std::pair<double, double>> xyconv_points(const std::string& type, const std::filesystem::path& file) {
    std::vector<std::pair<double, double>> v;
    const std::string cmd = "/usr/bin/xyconv -s -t " + type + " '" + file.string() + "' - 2>/dev/null";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return v;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#') continue;
        double a = 0, b = 0;
        if (std::sscanf(line, "%lf %lf", &a, &b) == 2) v.emplace_back(a, b);
    }
    ::pclose(f);
    return v;
}

} // namespace Reader_Fixture

namespace Reader_Fixture {

inline bool have_system_python(const std::string& module) {
    if (!std::filesystem::exists("/usr/bin/python3")) return false;
    return std::system(("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
}

// Pairs of numbers printed one pair to a line by a script of the system's python (the Debian peers).
inline std::vector<std::pair<double, double>> python_points(const std::string& script) {
    std::vector<std::pair<double, double>> v;
    Scratch_File s("peer.py", script);
    FILE* f = ::popen(("/usr/bin/python3 '" + s.path.string() + "' 2>/dev/null").c_str(), "r");
    if (!f) return v;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        double a = 0, b = 0;
        if (std::sscanf(line, "%lf %lf", &a, &b) == 2) v.emplace_back(a, b);
    }
    ::pclose(f);
    return v;
}

} // namespace Reader_Fixture
