// The settings-file lines read for the remembered directories.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbika/file_access.hpp"
#include "orbika/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = Orbika::Split_Lines(std::string(reinterpret_cast<const char*>(data), size));
    Orbika::Settings_Directories(lines);
    return 0;
}
