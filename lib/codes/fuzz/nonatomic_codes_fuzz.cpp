// libFuzzer target: random GVARY and GFIX lines on the PDF program's list of one pattern and one
// phase; the first byte picks the crystal system and whether a phase number is given. After every
// input the store holds: codes in 0..Refinable_Count, every parameter carried by an entry, positions
// above the count zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "codes/codes.hpp"
#include "fuzz_lines.hpp"

using namespace TSML_Code_Parser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8000) return 0;
    const File_Lines_Type lines = Fuzz_Lines(data, size);

    NonAtomic_Param_List list;
    for (const char* name : {"Scalef_01", "Qdamp_01", "Qbroad_01", "xfract_01", "delta1_01", "delta2_01", "Cell-a_01",
                             "Cell-b_01", "Cell-c_01", "Cell-alpha_01", "Cell-beta_01", "Cell-gamma_01", "Size_01",
                             "Sharpf_01", "bkg1", "Ext11", "BCExt1", "Up", "Vp"}) {
        NonAtomic_Param p;
        p.Name = name;
        p.Value = 1.0f;
        list.Params.push_back(p);
    }
    list.Count = static_cast<int>(list.Params.size());
    const char* systems[] = {"Triclinic", "Monoclinic b", "Monoclinic c", "Orthorhombic", "Tetragonal", "Hexagonal",
                             "Cubic", "Trigonal a"};
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 25 - (data[0] >> 5));
    const std::optional<int> number = (data[0] & 8) ? std::optional<int>(1) : std::nullopt;
    Read_NonAtomic_Codes(s, lines, 1, lines.Line_Count, list, systems[data[0] & 7], number);

    Check(s.Refinable_Count >= 0 && s.Refinable_Count <= s.Refinable_Capacity);
    std::vector<char> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    for (const auto& p : list.Params) {
        Check(p.Code >= 0 && p.Code <= s.Refinable_Count);
        carried[static_cast<std::size_t>(p.Code)] = 1;
    }
    for (int p = 1; p <= s.Refinable_Count; ++p) Check(carried[static_cast<std::size_t>(p)] != 0);
    for (int p = s.Refinable_Count; p < s.Refinable_Capacity; ++p)
        Check(s.Refinable_Values[static_cast<std::size_t>(p)] == 0.0f && s.Refinable_Names[static_cast<std::size_t>(p)].blank());
    std::ostringstream out;
    Write_NonAtomic_Table(s, list, out);
    State_To_NonAtomic(s, list, "v");
    Check(!Code_Parser_Error.Err_Flag);
    return 0;
}
