// Brevlin's "inst_pcr.inf" reader: any bytes give finite values or the defaults, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "brevlin/brevlin.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const Brevlin::Instrument_Values v = Brevlin::Read_Instrument_Settings(in);
    if (!std::isfinite(v.lambda)) std::abort();
    return 0;
}
