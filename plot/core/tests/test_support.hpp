// Helpers of the file side's tests: a scratch folder per test and small patterns built in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro::testing {

// Hold one per test: a second instance in the same test builds the same path, and its constructor
// empties the folder of the first. It needs a running test, since the name comes from the current
// test info.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("quintaro_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        // Process ids get reused, so files left by an aborted run are cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        const auto p = path(name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A pattern of the given abscissae, intensities i * 10, and the given variable and first constant.
inline Diffraction_Pattern Make_Pattern(std::vector<float> x, std::string_view var, float c1 = 1.5406f, float c2 = 0.0f) {
    Diffraction_Pattern p;
    p.npts = static_cast<int>(x.size());
    // Copied, not moved, because the loop and the limits below still read x.
    p.x = x;
    // Three abscissae give y 10, 20, 30, sigma 1, 2, 3, bgr 100, 101, 102 and ycalc 20, 40, 60.
    for (std::size_t i = 0; i < x.size(); ++i) {
        p.y.push_back(10.0f * static_cast<float>(i + 1));
        p.sigma.push_back(static_cast<float>(i + 1));
        p.bgr.push_back(100.0f + static_cast<float>(i));
        p.ycalc.push_back(20.0f * static_cast<float>(i + 1));
    }
    p.x_allocated = p.y_allocated = p.sigma_allocated = p.bgr_allocated = p.ycalc_allocated = true;
    p.scattering_variable = var;
    p.instrument_constants = {c1, c2, 0.0f};
    // The limits are the end values, not a search, so x must ascend for them to be the true range.
    p.xmin = x.empty() ? 0 : x.front();
    p.xmax = x.empty() ? 0 : x.back();
    return p;
}

inline Profile_Entry Make_Entry(std::vector<float> x, std::string_view var, std::string name, float c1 = 1.5406f,
                                float c2 = 0.0f) {
    Profile_Entry e;
    e.data = Make_Pattern(std::move(x), var, c1, c2);
    e.info.file_name = std::move(name);
    e.info.kind = "DATA";
    return e;
}

} // namespace quintaro::testing
