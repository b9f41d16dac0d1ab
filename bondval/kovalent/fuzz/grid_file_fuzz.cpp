// Random and truncated grid files through the grid reader; counts come from the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_scratch.hpp"
#include "kovalent/grid_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In the temporary folder: a fuzz run leaves nothing in the folder it starts from.
    static const std::string name =
        fuzz_support::Scratch_Path("kov_fuzz").string() + ".pgrid";
    {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<float> grid;
    kovalent::Read_Grid_File(name, grid);
    return 0;
}
