// Fuzz target: the fitters' resolution-file reader on any text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "plot/fit/resolution_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call only, so later inputs reuse the same file.
    static const std::string name = fuzz_support::Scratch_Path("fuzz_irf").string() + ".irf";
    {
        // Truncation drops the tail of a longer earlier input; the block's end closes the stream,
        // flushing it before the reader opens the file.
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quintaro::fit::Irf_Fit_Data d;
    std::string msg;
    int status = quintaro::fit::Read_Resolution_File(name, d, msg);
    if (status == 0 && d.nrows6 != static_cast<int>(d.table6.size())) __builtin_trap();
    // A status other than 0 or 1 passes with neither check applied.
    if (status == 1 && msg.empty()) __builtin_trap();
    return 0;
}
