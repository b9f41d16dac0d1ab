// libFuzzer target: random command lines read into the codes of a small fixed atom list. The first byte
// picks the group; the restraint lists are sized from the same lines first. After every input the store
// holds: every code in 0..Refinable_Count, every parameter carried by a field, positions above the
// count zero; the listings and the vector then run over it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "codes/codes.hpp"
#include "fuzz_lines.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Code_Parser;

namespace {

const SpaceGroup_Type& Group(int i) {
    static const auto groups = [] {
        std::array<SpaceGroup_Type, 4> g;
        const char* halls[] = {"P 1", "-P 2ybc", "-F 4vw 2vw 3", "-P 4 2ab"};
        for (int k = 0; k < 4; ++k) TSML_Symmetry::Set_SpaceGroup(halls[k], g[static_cast<std::size_t>(k)], "HAL");
        return g;
    }();
    return groups[static_cast<std::size_t>(i % 4)];
}

} // namespace

// The groups are built here, so that the per-input limit measures the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)Group(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8000) return 0;
    const File_Lines_Type lines = Fuzz_Lines(data, size);

    Atom_List_Type atoms;
    TSML_Atoms::Allocate_Atom_List(4, atoms);
    const char* labels[] = {"Fe1", "O1", "O2", "Mg12345"};
    const Vec3 sites[] = {{0.125f, 0.125f, 0.125f}, {0.2624f, 0.2624f, 0.2624f}, {0.181f, 0.681f, 0.5f}, {0.1f, 0.2f, 0.3f}};
    for (int i = 0; i < 4; ++i) {
        auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        a.Label = labels[i];
        a.X = sites[i];
        a.Occ = 1.0f;
    }
    const SpaceGroup_Type& g = Group(data[0]);
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 11 * 4 - (data[0] >> 4)); // sometimes too small: the refusal path
    Alloc_Restraints(s, lines);
    Read_Atom_Refine_Codes(s, lines, 1, lines.Line_Count, atoms, g);

    std::vector<char> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    Check(s.Refinable_Count >= 0 && s.Refinable_Count <= s.Refinable_Capacity);
    for (const auto& a : atoms.Atoms) {
        std::vector<int> codes{a.X_Code[0], a.X_Code[1], a.X_Code[2], a.Biso_Code, a.Occ_Code};
        codes.insert(codes.end(), a.U_Code.begin(), a.U_Code.end());
        for (int c : codes) {
            Check(c >= 0 && c <= s.Refinable_Count);
            carried[static_cast<std::size_t>(c)] = 1;
        }
    }
    for (int p = 1; p <= s.Refinable_Count; ++p) Check(carried[static_cast<std::size_t>(p)] != 0);
    for (int p = s.Refinable_Count; p < s.Refinable_Capacity; ++p)
        Check(s.Refinable_Values[static_cast<std::size_t>(p)] == 0.0f && s.Refinable_Names[static_cast<std::size_t>(p)].blank());
    for (const auto& r : s.Restraints.Distances)
        for (int n : r.Atoms) Check(n >= 1 && n <= 4);

    std::ostringstream out;
    Write_Refinable_Table(s, atoms, g, out);
    Write_Restraints_ObsCalc(s, atoms, out);
    State_To_Atoms(s, atoms, "V");
    Check(!Code_Parser_Error.Err_Flag);
    return 0;
}
