// The digit-width edit formats of file numbers in message lines.
#include "refine/host/message_lines.hpp"

namespace refine {

std::string Int_Width_Format(int n, int* width) {
    int w = 9;
    if (n >= 1 && n <= 99999999) w = static_cast<int>(std::to_string(n).size());
    if (width) *width = w;
    return "(a,i" + std::to_string(w) + ")";
}

std::string Int_Width_Format_Short(int n) { return Int_Width_Format(n); }

} // namespace refine
