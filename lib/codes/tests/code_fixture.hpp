// Small fixtures of the code-parser tests: groups by Hall symbol, atom lists from label and position,
// command lines, and a fresh state with a store of a given size.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "codes/codes.hpp"
#include "hall_groups.hpp"
#include "symmetry/construction.hpp"

namespace codes_test {

using namespace TSML_Code_Parser;

inline const SpaceGroup_Type& Hall(const std::string& hall) { return tessera_test::Hall_Group(hall); }

struct Site {
    const char* label;
    Vec3 x;
};

inline Atom_List_Type Atoms(std::initializer_list<Site> sites) {
    Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(static_cast<int>(sites.size()), list);
    int i = 0;
    for (const Site& s : sites) {
        auto& a = list.Atoms[static_cast<std::size_t>(i++)];
        a.Label = s.label;
        a.X = s.x;
        a.Occ = 1.0f;
        a.Biso = 0.5f;
        a.U = {0.01f, 0.012f, 0.014f, 0.001f, 0.002f, 0.003f};
    }
    return list;
}

inline File_Lines_Type Lines(std::initializer_list<std::string> lines) {
    File_Lines_Type f;
    f.Lines.assign(lines.begin(), lines.end());
    f.Line_Count = static_cast<int>(f.Lines.size());
    return f;
}

inline Code_Parser_State Store(int capacity) {
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, capacity);
    Reset_Code_Parser_Error();
    return s;
}

// Reads the lines into the atoms; the error text (empty when none).
inline std::string Read(Code_Parser_State& s, std::initializer_list<std::string> lines, Atom_List_Type& atoms,
                        const SpaceGroup_Type& g) {
    const auto f = Lines(lines);
    Read_Atom_Refine_Codes(s, f, 1, f.Line_Count, atoms, g);
    return Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : std::string();
}

inline std::string Name(const Code_Parser_State& s, int n) {
    return s.Refinable_Names[static_cast<std::size_t>(n - 1)].trimmed();
}

// A listing against its golden file, checked by hand; TESSERA_UPDATE_GOLDEN=1 rewrites the file (review
// the difference before committing it).
inline void Golden(const std::string& name, const std::string& text) {
    const std::string path = std::string(TESSERA_TEST_DATA) + "/" + name;
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    std::ifstream in(path, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(text, want.str()) << name;
}

// The store invariants: every code of the list in 0..count, every parameter carried by a field,
// positions above the count zero.
inline ::testing::AssertionResult Store_Holds(const Code_Parser_State& s, const Atom_List_Type& atoms) {
    std::vector<int> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    for (int i = 0; i < TSML_Atoms::Atom_Count(atoms); ++i) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        std::vector<int> codes{a.X_Code[0], a.X_Code[1], a.X_Code[2], a.Biso_Code, a.Occ_Code};
        codes.insert(codes.end(), a.U_Code.begin(), a.U_Code.end());
        for (int c : codes) {
            if (c < 0 || c > s.Refinable_Count)
                return ::testing::AssertionFailure() << "code " << c << " of " << a.Label.trimmed();
            carried[static_cast<std::size_t>(c)] = 1;
        }
    }
    for (int p = 1; p <= s.Refinable_Count; ++p)
        if (!carried[static_cast<std::size_t>(p)]) return ::testing::AssertionFailure() << "parameter " << p << " orphan";
    for (int p = s.Refinable_Count; p < s.Refinable_Capacity; ++p)
        if (s.Refinable_Values[static_cast<std::size_t>(p)] != 0.0f || !s.Refinable_Names[static_cast<std::size_t>(p)].blank())
            return ::testing::AssertionFailure() << "position " << p + 1 << " not clear";
    return ::testing::AssertionSuccess();
}

} // namespace codes_test
