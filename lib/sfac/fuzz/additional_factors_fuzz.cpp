// libFuzzer target: arbitrary text as lines of additional scattering factors. The reader never reads
// past a line, keeps its 20-entry limit and leaves a record whose arrays all hold N_Species entries.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sfac/scatterer_kinds.hpp"

using namespace TSML_SFac_Tables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 100000) return 0;
    TSML_Structure_Files::File_Lines_Type lines;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string l; std::getline(in, l);) lines.Lines.push_back(l);
    lines.Line_Count = static_cast<int>(lines.Lines.size());
    Scattering_Species_Type rec;
    bool ok = false;
    std::string message;
    Read_Additional_Scattering_Factors(lines, rec, ok, message);
    if (rec.N_Species < 0 || rec.N_Species > Max_Additional_Factors) __builtin_trap();
    if (Species_Count(rec) != rec.N_Species) __builtin_trap();
    if (!ok && (rec.N_Species != 0 || message.empty())) __builtin_trap();
    return 0;
}
