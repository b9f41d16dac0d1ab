// The benchmarks' scratch folders under the temporary directory, one per program and process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tessera_bench {

// `stem`_<pid> under the temporary directory, created.
inline std::filesystem::path Scratch_Path(const std::string& stem) {
    auto d = std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// A folder removed when the program ends.
struct Scratch_Folder {
    std::filesystem::path path;
    ~Scratch_Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

} // namespace tessera_bench
