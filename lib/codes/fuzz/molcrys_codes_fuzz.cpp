// libFuzzer target: random command lines read into the codes of a molecular crystal of two free atoms
// (one on a threefold axis) and molecules of 3 (Cartesian) and 4 (fractional) atoms. The first byte
// sizes the store and picks the group. After every input every code of every field is 0 or a
// registered parameter, every registered parameter is carried by some field and positions above the
// count are clear; the vector is then applied in value and shift modes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codes/codes.hpp"
#include "fuzz_lines.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Code_Parser;

namespace {

TSML_Molecules::Molecule_Type Molecule(int n, char type) {
    TSML_Molecules::Molecule_Type m;
    TSML_Molecules::Init_Molecule(m, n);
    m.Coordinates_Type = type;
    const char* labels[] = {"C1", "C2", "N3", "H1234567"};
    for (int i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        m.Atom_Label[j] = labels[i];
        m.Atom_Coord[j] = {0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i), 0.25f};
        m.Atom_Occ[j] = 1.0f;
    }
    return m;
}

const std::array<TSML_Symmetry::SpaceGroup_Type, 2>& Groups() {
    static const auto groups = [] {
        std::array<TSML_Symmetry::SpaceGroup_Type, 2> g;
        TSML_Symmetry::Set_SpaceGroup("P 2 2 3", g[0], "HAL");
        TSML_Symmetry::Set_SpaceGroup("-P 2ybc", g[1], "HAL");
        return g;
    }();
    return groups;
}

} // namespace

// The groups are built here, so that the per-input limit measures the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)Groups();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8000) return 0;
    const File_Lines_Type lines = Fuzz_Lines(data, size);
    const auto& groups = Groups();
    Molecular_Crystal_Type c;
    TSML_Molecules::Init_Molecular_Crystal(c, 2, 2);
    c.SpaceGroup = groups[data[0] & 1];
    c.Free_Atoms[0].Label = "Fe1";
    c.Free_Atoms[0].X = {0.2f, 0.2f, 0.2f};
    c.Free_Atoms[1].Label = "O1234567";
    c.Free_Atoms[1].X = {0.1f, 0.3f, 0.4f};
    c.Molecules[0] = Molecule(3, 'C');
    c.Molecules[1] = Molecule(4, 'F');

    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 60 - (data[0] >> 3)); // sometimes too small: the refusal path
    Read_MolCrys_Refine_Codes(s, lines, 1, lines.Line_Count, c);

    Check(s.Refinable_Count >= 0 && s.Refinable_Count <= s.Refinable_Capacity);
    std::vector<char> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    const auto see = [&](int code) {
        Check(code >= 0 && code <= s.Refinable_Count);
        carried[static_cast<std::size_t>(code)] = 1;
    };
    for (const auto& a : c.Free_Atoms) {
        for (int k : a.X_Code) see(k);
        see(a.Biso_Code);
        see(a.Occ_Code);
        for (int k : a.U_Code) see(k);
    }
    for (const auto& m : c.Molecules) {
        for (int k = 0; k < 3; ++k) see(m.Centre_Code[k]), see(m.Orient_Code[k]);
        for (int k : m.T_Code) see(k);
        for (int k : m.L_Code) see(k);
        for (const auto& r : m.S_Code)
            for (int k : r) see(k);
        for (const auto& x : m.Atom_Coord_Code)
            for (int k : x) see(k);
        for (int k : m.Atom_Biso_Code) see(k);
        for (int k : m.Atom_Occ_Code) see(k);
    }
    for (int p = 1; p <= s.Refinable_Count; ++p) Check(carried[static_cast<std::size_t>(p)] != 0);
    for (int p = s.Refinable_Count; p < s.Refinable_Capacity; ++p)
        Check(s.Refinable_Values[static_cast<std::size_t>(p)] == 0.0f && s.Refinable_Names[static_cast<std::size_t>(p)].blank());

    State_To_Molecular_Crystal(s, c, "V");
    Check(!Code_Parser_Error.Err_Flag);
    State_To_Molecular_Crystal(s, c, "S");
    Check(!Code_Parser_Error.Err_Flag);
    return 0;
}
