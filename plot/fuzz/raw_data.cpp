// Fuzz target: the raw multi-detector reader on any text, for the three detector counts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/raw_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int n : {20, 50, 70}) {
        quintaro::Quintaro_State s;
        s.RawEfficiencyCorrection = (size & 1) != 0;
        bool error = false;
        std::string message;
        quintaro::Read_Raw_Data_Text(s, "fuzz.rm1", text, n, error, message);
        // A refused file leaves the store empty; an accepted one adds every detector with equal points.
        if (error && s.store.nperfiles() != 0) __builtin_trap();
        if (!error) {
            if (s.store.nperfiles() != n) __builtin_trap();
            for (const auto& e : s.store.entries)
                if (e.data.npts < 1 || static_cast<int>(e.data.x.size()) != e.data.npts) __builtin_trap();
        }
    }
    return 0;
}
