// libFuzzer target: the first byte chooses the calibration format (RK1, RK3, RK5, RL3), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "numors/calibration_files.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 300000) return 0;
    static const char* codes[4] = {"RK1", "RK3", "RK5", "RL3"};
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    Calibration_Type c;
    Read_Calibration_Lines(lines, "fuzz", codes[data[0] % 4], c);
    if (!Err_Numors.Err_Flag && c.Effic.v.size() != c.Active.v.size()) __builtin_trap();
    return 0;
}
