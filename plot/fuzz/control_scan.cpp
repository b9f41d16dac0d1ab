// Fuzz target: the control-file scan of a refinement run on any lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/refinement_runs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back().push_back(static_cast<char>(data[i]));
    }
    const auto scan = quintaro::Scan_Control_Lines(lines);
    if (!scan.error.empty()) __builtin_trap();
    return 0;
}
