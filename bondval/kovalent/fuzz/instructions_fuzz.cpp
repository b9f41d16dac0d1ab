// Random TSL lines through the instruction reader: every keyword, numbers of any size, texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kovalent/instructions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(data[i]));
    }
    kovalent::Run_Instructions in;
    kovalent::Read_Instructions(lines, in);
    kovalent::Apply_Map_Rules(in);
    (void)kovalent::Map_Grid_Valid(in.Ngrid);
    return 0;
}
