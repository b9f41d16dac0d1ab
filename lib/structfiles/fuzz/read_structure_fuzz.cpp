// libFuzzer target: arbitrary bytes as the lines of a structure file, read in every mode from memory.
// The first byte picks the mode and the phase; the rest is the file text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "structfiles/structure_files.hpp"

using namespace TSML_Structure_Files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 20000) return 0;
    static const char* modes[] = {"cif", "tsl", "shx", "pcr"};
    const char* mode = modes[data[0] & 3];
    int phase = 1 + ((data[0] >> 2) & 3);
    File_Lines_Type fl;
    std::string line;
    for (std::size_t i = 1; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\n') {
            fl.Lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    fl.Lines.push_back(line);
    fl.Line_Count = static_cast<int>(fl.Lines.size());
    Cell_Type cell;
    SpaceGroup_Type group;
    Atom_List_Type atoms;
    Job_Info_Type job;
    Read_Structure_File("fuzz", cell, group, atoms, mode, phase, &job, &fl);
    return 0;
}
