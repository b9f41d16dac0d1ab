// The settings file's text read for the remembered folder (the rule orbika shares with every window
// program): a folder is never longer than the text it came from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "math/file_names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TSML_Text_Tools::Last_Folder_Of(text).size() > size) __builtin_trap();
    return 0;
}
