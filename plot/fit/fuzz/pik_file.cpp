// Fuzz target: the peak-file reader on any text (both kinds); a read that succeeds must hold tables of
// the counts it announces.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "plot/fit/peak_fit_setup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name = fuzz_support::Scratch_Path("fuzz_pik").string() + ".pik";
    {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quintaro::fit::Peak_Fit_Session se;
    quintaro::Quintaro_State st;
    std::string msg;
    if (quintaro::fit::Read_PIK_File(name, se, &st, msg)) {
        const auto& s = se.setup;
        if (s.Nbac < 2 || s.Nbac > 300 || s.Npeak < 0 || s.Npeak > 300) __builtin_trap();
        if (static_cast<int>(s.Bac_Pos.size()) != s.Nbac || static_cast<int>(s.Peak.size()) != s.Npeak) __builtin_trap();
        quintaro::fit::Build_CW_Parameters(s, se.vector);
        quintaro::fit::Build_TOF_Parameters(s, se.vector);
    } else if (msg.empty()) {
        __builtin_trap();
    }
    return 0;
}
