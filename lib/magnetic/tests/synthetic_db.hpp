// Small magnetic data-base files made by the tests: the 72 point-operator steps and 1651 minimal
// group blocks, with a few hand-made groups, written under a temporary install folder that CORVALIN
// points at while a test runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Synthetic_Db {

// The install folder of one test and the CORVALIN value it replaces.
class Install_Dir {
public:
    explicit Install_Dir(const std::string& name) {
        root_ = std::filesystem::temp_directory_path() / ("tessera_magdb_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Docs");
        if (const char* old = std::getenv("CORVALIN")) saved_ = old;
        ::setenv("CORVALIN", root_.string().c_str(), 1);
    }
    ~Install_Dir() {
        if (saved_) ::setenv("CORVALIN", saved_->c_str(), 1);
        else ::unsetenv("CORVALIN");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Install_Dir(const Install_Dir&) = delete;
    Install_Dir& operator=(const Install_Dir&) = delete;
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data_file() const { return root_ / "Docs" / "magnetic_data.txt"; }
    void write(const std::string& text) const {
        std::ofstream f(data_file(), std::ios::binary);
        f << text;
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> saved_;
};

// HOME set to a folder (or unset for an empty one) while a test runs, and put back afterwards.
class Home_Dir {
public:
    explicit Home_Dir(const std::filesystem::path& home) {
        if (const char* old = std::getenv("HOME")) saved_ = old;
        if (home.empty()) ::unsetenv("HOME");
        else ::setenv("HOME", home.string().c_str(), 1);
    }
    ~Home_Dir() {
        if (saved_) ::setenv("HOME", saved_->c_str(), 1);
        else ::unsetenv("HOME");
    }
    Home_Dir(const Home_Dir&) = delete;
    Home_Dir& operator=(const Home_Dir&) = delete;

private:
    std::optional<std::string> saved_;
};

inline std::string point_ops() {
    std::ostringstream s;
    for (int n = 1; n <= 48; ++n) {
        if (n == 2) s << "2 \"2x\" \"x,-y,-z\" 1 0 0 0 -1 0 0 0 -1\n";
        else if (n == 5) s << "5 \"3xyz-1\" \"y,z,x\" 0 1 0 0 0 1 1 0 0\n"; // not symmetric: row order shows
        else s << n << " \"N" << n << "\" \"x,y,z\" 1 0 0 0 1 0 0 0 1\n";
    }
    for (int n = 1; n <= 24; ++n) {
        if (n == 2) s << "2 \"6z\" \"x-y,x,z\" 1 -1 0 1 0 0 0 0 1\n";
        else s << n << " \"H" << n << "\" \"x,y,z\" 1 0 0 0 1 0 0 0 1\n";
    }
    return s.str();
}

inline std::string minimal_block(int g) {
    std::ostringstream s;
    s << g << " 1 \"" << g << ".1\" \"P" << g << "\" " << g << " 1 " << g << " \"" << g << ".1." << g << "\" \"P"
      << g << "\"\n1\n1\n1 0 0 0 1 1\n3\n1 0 0 1 0 1 0 1 0 0 1 1\n1\n1 1 \"a\"\n"
      << "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n";
    return s.str();
}

// Group 5: grey P-11' (type 2), one step split over three lines.
inline const char* grey_group =
    "2 5 \"2.5\" \"P-11'\" 2 2 5 \"2.2.5\" \"P-11'\"\n"
    "2\n"
    "4\n"
    "1 0 0 0 1 1 25 0 0 0 1 1\n"
    "1 0 0 0 1 -1\n"
    "25 0 0 0 1 -1\n"
    "3\n"
    "1 0 0 1 0 1 0 1 0 0 1 1\n"
    "2\n"
    "2 2 \"b\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0\n"
    "0 0 0 1 -1 0 0 0 -1 0 0 0 -1 0 0 0 0 0 0 0 0 0\n"
    "1 1 \"a\"\n"
    "1 1 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// Group 12: C-centred centric type 1 with commas, a repeat count and text after the values.
inline const char* centred_group =
    "12 58 \"12.58\" \"C2/m\" 12 1 62 \"12.1.62\" \"C2/m\"\n"
    "1\n"
    "4\n"
    "1,0,0,0,1,1, 3,0,0,0,1,1, 25,3*0,1,1, 28 0 0 0 1 1 ! four operators\n"
    "4\n"
    "1 0 0 1 0 1 0 1 0 0 1 1 1 1 0 2\n"
    "1\n"
    "4 8 'j'\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "0 0 0 1 -1 0 0 0 -1 0 0 0 1 -1 0 0 0 -1 0 0 0 1\n"
    "0 0 0 1 -1 0 0 0 -1 0 0 0 -1 1 0 0 0 1 0 0 0 1\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 -1 -1 0 0 0 -1 0 0 0 -1\n";

// Group 20: no operators, no lattice vectors, no sites: the empty steps still take a line each.
inline const char* empty_group =
    "20 1 \"20.1\" \"Empty\" 20 1 20 \"20.1.20\" \"Empty\"\n"
    "3\n"
    "0\n"
    "\n"
    "0\n"
    "\n"
    "0\n";

// Group 100: type 4 with a non-symmetric OG-BNS matrix to show the column order.
inline const char* type4_group =
    "100 7 \"100.7\" \"P_c4\" 100 3 100 \"100.3.100\" \"P_2c4'\"\n"
    "4\n"
    "1 1 0 -1 1 0 0 0 2 1 0 1 2\n"
    "3\n"
    "1 0 0 0 1 1 14 1 0 0 2 -1 4 0 0 0 1 1\n"
    "3\n"
    "1 0 0 1 0 1 0 1 0 0 1 1\n"
    "1\n"
    "3 6 \"d\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "1 0 0 2 0 1 0 -1 0 0 0 0 1 0 -1 0 1 0 0 0 0 -1\n"
    "0 0 0 1 0 -1 0 1 0 0 0 0 1 0 -1 0 1 0 0 0 0 1\n"
    "3\n"
    "1 0 0 0 1 1 14 0 0 1 2 -1 4 0 0 0 1 1\n"
    "4\n"
    "1 0 0 1 0 1 0 1 0 0 1 1 0 0 1 2\n"
    "1\n"
    "3 6 \"d\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "0 0 1 2 0 1 0 -1 0 0 0 0 1 0 -1 0 1 0 0 0 0 -1\n"
    "0 0 0 1 0 -1 0 1 0 0 0 0 1 0 -1 0 1 0 0 0 0 1\n";

// Group 101: type 4 whose OG block has more operators and positions than its BNS block (the OG
// counts are kept).
inline const char* type4_mismatch_group =
    "100 8 \"100.8\" \"P_c4x\" 100 4 101 \"100.4.101\" \"P_2c4x\"\n"
    "4\n"
    "1 1 0 -1 1 0 0 0 2 1 0 1 2\n"
    "2\n"
    "1 0 0 0 1 1 14 1 0 0 2 -1\n"
    "3\n"
    "1 0 0 1 0 1 0 1 0 0 1 1\n"
    "1\n"
    "2 4 \"d\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "1 0 0 2 0 1 0 -1 0 0 0 0 1 0 -1 0 1 0 0 0 0 -1\n"
    "3\n"
    "1 0 0 0 1 1 14 0 0 1 2 -1 4 0 0 0 1 1\n"
    "4\n"
    "1 0 0 1 0 1 0 1 0 0 1 1 0 0 1 2\n"
    "1\n"
    "3 6 \"d\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "0 0 1 2 0 1 0 -1 0 0 0 0 1 0 -1 0 1 0 0 0 0 -1\n"
    "0 0 0 1 0 -1 0 1 0 0 0 0 1 0 -1 0 1 0 0 0 0 1\n";

// The whole file; group g's block may be replaced.
template <class Replace> std::string file_text(Replace replace) {
    std::string text = point_ops();
    for (int g = 1; g <= 1651; ++g) {
        std::string block = replace(g);
        text += block.empty() ? minimal_block(g) : block;
    }
    return text;
}

inline std::string standard_file() {
    return file_text([](int g) -> std::string {
        switch (g) {
        case 5: return grey_group;
        case 12: return centred_group;
        case 20: return empty_group;
        case 100: return type4_group;
        case 101: return type4_mismatch_group;
        default: return "";
        }
    });
}

// The install folder of the generated data base: CORVALIN, else ~/.zevra, which then becomes CORVALIN
// for the run.
inline std::filesystem::path Installed_Dir() {
    if (const char* c = std::getenv("CORVALIN"); c && *c) return c;
    if (const char* h = std::getenv("HOME"); h && *h) {
        const std::filesystem::path dir = std::filesystem::path(h) / ".zevra";
        ::setenv("CORVALIN", dir.string().c_str(), 1);
        return dir;
    }
    return {};
}

inline bool Installed_Data_Base_Present() {
    return std::filesystem::is_regular_file(Installed_Dir() / "Docs" / "magnetic_data.txt");
}

} // namespace Synthetic_Db
