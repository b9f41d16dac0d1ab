// A crvk job run in a scratch folder as a new user would run it (files copied beside the control file,
// no answers on the input), with its screen lines and .out listing, and the refined values read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace crvk_job {

struct Job {
    Test_Support::Scratch_Dir dir;
    int status = -1;
    std::vector<std::string> screen, out;
    // files: (from, to); from empty makes an empty file, an absolute from is copied, others come from data.
    // before, when given, gets the folder once the files are there (to put what a copy cannot: a pipe).
    Job(const std::string& tag, const std::string& code, const std::vector<std::pair<std::string, std::string>>& files,
        const std::string& data, const std::function<void(const std::string&)>& before = {})
        : dir("refine_" + tag) {
        for (const auto& [from, to] : files) {
            if (from.empty()) std::ofstream(dir.file(to)) << ""; // a file the reader only asks to exist
            else if (from[0] == '/') std::filesystem::copy_file(from, dir.file(to));
            else std::filesystem::copy_file(data + from, dir.file(to));
        }
        if (before) before(dir.path().string());
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        status = Test_Support::Run_Program({CRVK_PROGRAM, code}, dir.file("screen.txt"),
                                           Test_Support::Program_Input::Closed());
        screen = Test_Support::Text_Lines(Test_Support::File_Text(dir.file("screen.txt")));
        if (std::filesystem::is_regular_file(dir.file(code + ".out"))) // a pipe there would hold the read
            out = Test_Support::Text_Lines(Test_Support::File_Text(dir.file(code + ".out")));
        std::filesystem::current_path(old);
    }
};

// Value and su of each "Parameter number" line of the last listing of refined parameters.
inline std::map<std::string, std::pair<double, double>> Refined(const std::vector<std::string>& out) {
    std::map<std::string, std::pair<double, double>> r;
    for (const auto& l : out) {
        const auto c = l.find(" : ");
        if (l.find("->  Parameter number") == std::string::npos || c == std::string::npos) continue;
        const auto open = l.find("( +/-");
        if (open == std::string::npos) continue;
        std::string rest = l.substr(c + 3);
        const std::string name = rest.substr(0, rest.find(' '));
        const double v = std::stod(l.substr(c + 3 + name.size(), open - c - 3 - name.size()));
        const double s = std::stod(l.substr(open + 5));
        r[name] = {v, s};
    }
    return r;
}

} // namespace crvk_job

// The shorter form: crvk on a job code in a folder, the log beside the job, asserting status 0.
namespace console_tests {

inline void Run_Crvk_Job(const std::filesystem::path& dir, const std::string& code) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, code}, (dir / (code + ".log")).string(),
                                             Test_Support::Program_Input::Closed());
    std::filesystem::current_path(old);
    ASSERT_EQ(rc, 0) << code;
}

} // namespace console_tests
