// Small helpers of the control-file tests: a file's whole text and the reader's failure as one text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "math/findfmt.hpp"

namespace read_support {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code and message lines FindFMT_Status holds.
inline std::string Status_Text() {
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    std::string m = "code " + std::to_string(f.Err_Code);
    for (int k = 0; k < f.Mess_Count; ++k) m += "\n" + f.Mess_Lines[k].trimmed();
    return m;
}

} // namespace read_support
