// libFuzzer target: arbitrary bytes as a magnetic CIF file or as a TSL file with a magnetic block.
// A first byte "T" picks the TSL reader, any other the magnetic CIF reader, which reads through the CIF
// document; the CIF seeds are those of the structure files' CIF target. The rest is the file text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "magnetic/magnetic_cif_reader.hpp"
#include "magnetic/magnetic_tsl.hpp"

using namespace TSML_Mag_Structures;

namespace {

// The magnetic CIF reader opens its file by name: one scratch file per fuzzing process, removed after
// each read (libFuzzer ends without running exit handlers).
const std::string& Scratch_File() {
    static const std::string path =
        fuzz_support::Scratch_Path("tessera_fuzz_mcif").string() + ".mcif";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 20000) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Err_Mag_Structures.reset();
    if (data[0] == 'T') {
        TSML_Structure_Files::File_Lines_Type fl;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) fl.Lines.push_back(line);
        fl.Line_Count = static_cast<int>(fl.Lines.size());
        int first = 1, last = fl.Line_Count;
        Magnetic_Structure_Type structure;
        TSML_Atoms::Mag_Atom_List_Type atoms;
        Shubnikov_Group_Type group;
        Magnetic_Domain_Set_Type domains;
        std::ostringstream echo;
        Read_Tsl_Magnetic_Structure(fl, first, last, structure, atoms, &group, &domains, nullptr, echo);
        return 0;
    }
    if (std::FILE* f = std::fopen(Scratch_File().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    TSML_Crystal_Metrics::Cell_Type cell;
    Magnetic_Space_Group_Type group;
    TSML_Atoms::Mag_Atom_List_Type atoms;
    Read_Magnetic_Cif(Scratch_File(), cell, group, atoms);
    std::remove(Scratch_File().c_str());
    return 0;
}
