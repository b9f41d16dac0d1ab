// Runs crvk on a job code in a folder as a user would (no input, the log beside the job) and asserts
// that it ends with status 0.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_program.hpp"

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
