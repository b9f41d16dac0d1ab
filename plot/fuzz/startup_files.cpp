// Fuzz target: the three small files of the settings folder read from any text (tolvane.set's last
// folder, quintaro.dir, corvalin.dir), each within its line widths.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "math/file_names.hpp"
#include "plot/startup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TSML_Text_Tools::Last_Folder_Of(text).size() > size) __builtin_trap();
    if (const auto d = quintaro::Quintaro_Dir_Value(text); d && (d->empty() || d->size() > 512)) __builtin_trap();
    const std::string f = quintaro::Last_Code_File(text, '/');
    if (f.size() > 512 + 132) __builtin_trap();
    return 0;
}
