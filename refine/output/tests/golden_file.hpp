// Comparison of a written file with its golden copy in tests/data; TESSERA_UPDATE_GOLDEN=1 rewrites the
// golden copy instead (review the diff before committing it).
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "file_text.hpp"

namespace result_tests {

inline void Expect_Golden(const std::string& text, const std::string& golden_name) {
    const std::string path = std::string(TESSERA_TEST_DATA) + "/" + golden_name;
    if (const char* u = std::getenv("TESSERA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, Test_Support::File_Text(path)) << "golden file " << golden_name;
}

} // namespace result_tests
