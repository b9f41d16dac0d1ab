// The fits write their files beside the data file or in the current folder: a guard that makes a folder
// the current one and restores the previous on leaving.
#pragma once

#include <filesystem>

struct Cwd {
    std::filesystem::path old = std::filesystem::current_path();
    explicit Cwd(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~Cwd() { std::filesystem::current_path(old); }
};
