// Random and truncated grid files through the grid reader; counts come from the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kovalent/grid_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name = "kov_fuzz_" + std::to_string(::getpid()) + ".pgrid";
    {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<float> grid;
    kovalent::Read_Grid_File(name, grid);
    return 0;
}
