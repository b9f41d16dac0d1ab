// Kovalent runs of the tests: a fresh scratch folder as the current directory, the run in-process with
// a given typed input, and whole files as text.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kovalent/kovalent_run.hpp"

namespace kovalent_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Scratch {
    fs::path old = fs::current_path();
    fs::path dir;
    explicit Scratch(const std::string& name) : dir(fs::current_path() / "runs" / name) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~Scratch() { fs::current_path(old); }
    void copy(const std::string& file, const std::string& as = {}) const {
        fs::copy_file(fs::path(KOVALENT_TEST_DATA) / file, dir / (as.empty() ? file : as),
                      fs::copy_options::overwrite_existing);
    }
    void write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

inline int run(const std::vector<std::string>& args, std::string& screen, const std::string& typed = {}) {
    std::istringstream in(typed);
    std::ostringstream out;
    const int rc = kovalent::Run_Kovalent(args, in, out);
    screen = out.str();
    return rc;
}

} // namespace kovalent_test
