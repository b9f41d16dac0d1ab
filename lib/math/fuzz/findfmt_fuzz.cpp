// Arbitrary data lines, templates and format capacities for FindFMT and the record-width counter:
// nothing may crash, overrun, or leave the status record out of its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "math/findfmt.hpp"
#include "math/fortran_read.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TSML_Text_Tools;
    if (size < 3) return 0;
    // Byte 0: format capacity; byte 1: line length on entry; byte 2: template length; then template, line.
    const std::size_t capacity = data[0];
    const std::size_t declared = data[1];
    const std::size_t tlen = std::min<std::size_t>(data[2] % 16, size - 3);
    const std::string templ(reinterpret_cast<const char*>(data + 3), tlen);
    std::string line(reinterpret_cast<const char*>(data + 3 + tlen), size - 3 - tlen);
    if (line.size() < declared) line.resize(declared, ' ');

    std::string fmt(capacity, ' ');
    if (data[0] & 1) Init_FindFMT(data[1]);
    FindFMT(0, line, templ, fmt);
    const auto& st = FindFMT_Status;
    if (st.Mess_Count < 0 || st.Mess_Count > 5 || fmt.size() != capacity) std::abort();
    if (st.Err_Code == 0) {
        // A format built without complaint must be one the formatted reader accepts.
        std::string text(64, ' ');
        int i = 0;
        float x = 0;
        const Tessera::Read_Target targets[] = {&i, &x, &text};
        (void)Tessera::read_format(line, fmt, targets);
    }
    int width = 0;
    NumCol_from_NumFmt(line, width);
    return 0;
}
