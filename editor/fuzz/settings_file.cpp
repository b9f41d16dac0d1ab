// libFuzzer target over the settings-file reader: any bytes read as orvex.set, then written and read
// again; the second reading must give the same values and tools as the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orvex/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orvex::Editor_Settings s;
    orvex::Read_Settings_Text(text, s);
    orvex::Editor_Settings back;
    orvex::Read_Settings_Text(orvex::Settings_Text(s), back);
    if (back.tools.size() != s.tools.size() || back.external_editor != s.external_editor ||
        back.last_folder != s.last_folder)
        std::abort();
    (void)orvex::User_Tools_Menu_Order(s);
    return 0;
}
