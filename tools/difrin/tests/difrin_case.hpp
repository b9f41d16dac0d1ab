// The difrin tests' case folders and input files.
#pragma once

#include <filesystem>
#include <string>

#include "difrin/input_file.hpp"
#include "scratch_dir.hpp"

namespace Difrin_Tests {

// A folder of its own for each case, inside this process's scratch folder (removed at exit).
inline std::string scratch(const char* name) {
    static const Test_Support::Scratch_Dir top("difrin");
    const auto d = top.path() / name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

// The source tree's file `source` copied into the case folder `name` and read as difrin's input.
inline Difrin::Difrin_State read_copied_input(const char* name, const char* source) {
    const std::filesystem::path from = std::filesystem::path(TESSERA_SOURCE_DIR) / source;
    Difrin::Difrin_State s;
    s.work_directory = scratch(name);
    s.input_file = from.filename().string();
    s.job_name = from.stem().string();
    std::filesystem::copy_file(from, std::filesystem::path(s.work_directory) / s.input_file);
    Difrin::Read_Input_File(s);
    return s;
}

}  // namespace Difrin_Tests
