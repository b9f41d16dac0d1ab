// libFuzzer target over the resolution-file loader: the first byte chooses IRESO (-1 to 6), the rest is
// the file. An accepted file fills at most 2 U-V-W rows and 60 table points and writes back without
// asterisks in its number lines; a refused one names the file and leaves the form as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvex/resolution_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int ireso = static_cast<int>(data[0] % 8) - 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    orvex::Irf_Form f;
    f.title = "before";
    const orvex::Irf_Form before = f;
    const orvex::Irf_Result r = orvex::Parse_Resolution_Text(text, "fuzz.irf", ireso, f);
    if (!r.ok) {
        if (!(f == before) || r.message.find("fuzz.irf") == std::string::npos) std::abort();
        return 0;
    }
    if (f.table.size() > std::size_t(orvex::Irf_Max_Points) || f.points > orvex::Irf_Max_Points) std::abort();
    // The title is the user's text; every number line after it is written without asterisks.
    std::string out;
    if (orvex::Resolution_File_Text(f, out).ok) {
        const std::size_t body = out.find('\n');
        if (body != std::string::npos && out.find('*', body) != std::string::npos) std::abort();
    }
    return 0;
}
