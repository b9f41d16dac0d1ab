// libFuzzer target: random command lines read into the codes of two magnetic atoms and three domains
// with chirality; the first byte sizes the store and picks the atoms' coefficient-set counts (0 and 13
// among them). After every input every code of every field is 0 or a registered parameter, every
// registered parameter is carried by some field and positions above the count are clear; the vector is
// then applied over it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codes/codes.hpp"
#include "fuzz_lines.hpp"
#include "magnetic/magnetic_structure_record.hpp"

using namespace TSML_Code_Parser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8000) return 0;
    const File_Lines_Type lines = Fuzz_Lines(data, size);

    Mag_Atom_List_Type atoms;
    TSML_Atoms::Allocate_Mag_Atom_List(2, atoms);
    const int sets[] = {1, 2, 0, 13};
    atoms.Atoms[0].Label = "Fe1";
    atoms.Atoms[0].N_Vk = sets[data[0] & 3];
    atoms.Atoms[1].Label = "Mn123456789";
    atoms.Atoms[1].N_Vk = sets[(data[0] >> 2) & 3];
    Magnetic_Domain_Set_Type domains;
    domains.num_domains = 3;
    domains.chirality = true;
    const char* labels[3][2] = {{"dom1", "dom1c"}, {"dom2", "dom2c"}, {"dom3", "dom3c"}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) domains.labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = labels[i][j];

    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 60 - (data[0] >> 4) * 3); // sometimes too small: the refusal path
    Read_Mag_Refine_Codes(s, lines, 1, lines.Line_Count, atoms, domains);

    Check(s.Refinable_Count >= 0 && s.Refinable_Count <= s.Refinable_Capacity);
    std::vector<char> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    const auto see = [&](int c) {
        Check(c >= 0 && c <= s.Refinable_Count);
        carried[static_cast<std::size_t>(c)] = 1;
    };
    for (const auto& a : atoms.Atoms)
        for (int k = 0; k < TSML_Atoms::Max_Mag_Sets; ++k) {
            for (int j = 0; j < 3; ++j) see(a.SkR_Code[k][j]), see(a.SkI_Code[k][j]);
            see(a.Mag_Phase_Code[k]);
            for (int c : a.Basis_Coef_Code[k]) see(c);
        }
    for (const auto& d : domains.pop_codes)
        for (int c : d) see(c);
    for (int p = 1; p <= s.Refinable_Count; ++p) Check(carried[static_cast<std::size_t>(p)] != 0);
    for (int p = s.Refinable_Count; p < s.Refinable_Capacity; ++p)
        Check(s.Refinable_Values[static_cast<std::size_t>(p)] == 0.0f && s.Refinable_Names[static_cast<std::size_t>(p)].blank());

    TSML_Mag_Structures::Magnetic_Structure_Type structure;
    State_To_Mag_Atoms(s, atoms, "V", structure, domains);
    // The vector refuses a set count above 12 by name; otherwise it applies cleanly.
    if (atoms.Atoms[0].N_Vk <= 12 && atoms.Atoms[1].N_Vk <= 12) Check(!Code_Parser_Error.Err_Flag);
    return 0;
}
