// The input reader over an in-memory file set: the input holds the .tsl text, then "@@ <name>" lines each
// starting a file it may name (HKLFIL, REFFIL, ANGFIL, ELDFIL), resolved in the same folder.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "orbika/input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files;
    std::string* current = &files["/f/in.tsl"];
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t eol = text.find('\n', start);
        if (eol == std::string::npos) eol = text.size();
        const std::string_view line(text.data() + start, eol - start);
        if (line.substr(0, 3) == "@@ ") current = &files["/f/" + std::string(line.substr(3))];
        else current->append(line).append("\n");
        start = eol + 1;
    }
    Orbika::Orbika_Input in;
    std::ostringstream out;
    Orbika::Read_Input_File("/f/in.tsl", in, out, Orbika::Memory_Files(std::move(files)));
    return 0;
}
