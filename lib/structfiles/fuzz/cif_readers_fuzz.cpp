// libFuzzer target: arbitrary bytes as a CIF file, read by the CIF document and by the structure reader
// through it (the magnetic reader's target starts from the same seeds). The first byte picks the phase;
// the rest is the file text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "structfiles/cif_document.hpp"
#include "structfiles/cif_structure.hpp"
#include "structfiles/structfile_error.hpp"

using namespace TSML_Structure_Files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 20000) return 0;
    std::vector<std::string> lines(1);
    for (std::size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    Cif_Document doc;
    Read_Cif_Document(lines, doc);
    // Every value a reader can ask for: the items' texts and the rows' texts as written.
    std::size_t total = 0;
    for (const Cif_Block& b : doc.blocks) {
        for (const Cif_Item& it : b.items) total += Cif_Item_Text(it).size();
        for (const Cif_Loop& lp : b.loops) {
            for (std::size_t r = 0; r < lp.row_count(); ++r)
                total += Cif_Source_Text(lines, lp.row(r)).size();
            total += static_cast<std::size_t>(lp.incomplete_line());
        }
    }
    Cell_Type cell;
    SpaceGroup_Type group;
    Atom_List_Type atoms;
    Reset_Structfile_Error();
    Read_Cif_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms, std::nullopt,
                       1 + ((data[0] >> 2) & 3));
    return total == static_cast<std::size_t>(-1);
}
