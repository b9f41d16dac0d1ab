// Fuzz target: the buffer-file parser (header and data lines) on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/profile_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto list = quintaro::Parse_Buffer_Text(text, '/', "/buffer/dir");
    if (list.title && list.title->size() > 50) __builtin_trap();
    for (const auto& e : list.entries) {
        // A listed name never holds a separator, nor a line end; every entry has a directory to read from.
        if (e.file_name.find_first_of("/\n") != std::string::npos) __builtin_trap();
        if (e.directory.empty() || e.read_path.size() > 256 + 12) __builtin_trap();
    }
    return 0;
}
