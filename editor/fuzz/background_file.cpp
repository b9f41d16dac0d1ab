// libFuzzer target over the background-point file reader: any bytes read as a .bgr file. An accepted
// file holds 1 to 277 points of finite numbers; a refused one names the file and holds none.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orvex/background_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const orvex::Bgr_Import imp = orvex::Parse_Background_File(text, "fuzz.bgr");
    if (imp.ok) {
        if (imp.points.empty() || imp.points.size() > std::size_t(orvex::Max_Background_Points)) std::abort();
        for (const auto& p : imp.points)
            for (float v : p)
                if (!std::isfinite(v)) std::abort();
    } else if (!imp.points.empty() || imp.message.find("fuzz.bgr") == std::string::npos) {
        std::abort();
    }
    return 0;
}
