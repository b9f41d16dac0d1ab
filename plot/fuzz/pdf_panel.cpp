// Fuzz target: the PDF dialog's structure panel read from any three texts (split at the first two NULs),
// and a structure read from it filled back into texts that read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/pdf_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const auto a = all.find('\0');
    const auto b = a == std::string::npos ? a : all.find('\0', a + 1);
    const std::string cell = all.substr(0, a);
    const std::string group = a == std::string::npos ? "" : all.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    const std::string atoms = b == std::string::npos ? "" : all.substr(b + 1);
    quintaro::PDF_Structure st;
    std::string message;
    if (!quintaro::Read_PDF_Structure_Panel(cell, group, atoms, st, message)) {
        if (message.empty()) __builtin_trap();
        return 0;
    }
    std::string c, g, t;
    quintaro::Fill_PDF_Structure_Panel(st, c, g, t);
    quintaro::PDF_Structure again;
    (void)quintaro::Read_PDF_Structure_Panel(c, g, t, again, message);
    return 0;
}
