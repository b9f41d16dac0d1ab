// Merge of Fourier peaks with the atoms of a structure.
#include <gtest/gtest.h>

#include <vector>

#include "atoms/peaks_to_atoms.hpp"
#include "test_groups.hpp"

using namespace TSML_Atoms;
using namespace atoms_test;

namespace {
Atom_List_Type atoms_at(const std::vector<Vec3>& xs) {
    Atom_List_Type list;
    Allocate_Atom_List(static_cast<int>(xs.size()), list);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        list.Atoms[i].Label = "A" + std::to_string(i + 1);
        list.Atoms[i].Chem_Symbol = "Cu";
        list.Atoms[i].X = xs[i];
    }
    return list;
}
TSML_Crystal_Metrics::Cell_Type cube(float a) {
    TSML_Crystal_Metrics::Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({a, a, a}, {90, 90, 90}, c);
    return c;
}
} // namespace

TEST(PeaksToAtoms, OrderOfMatchedUnmatchedAndNewAtoms) {
    const Atom_List_Type atoms = atoms_at({{0.1f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.3f, 0.3f, 0.3f}});
    const std::vector<Peak> peaks{{0.7f, 0.7f, 0.7f, 5}, {0.101f, 0.1f, 0.1f, 9}, {0.8f, 0.1f, 0.1f, 2},
                                  {1.3f, 0.3f, 0.3f, 7}};
    Atom_List_Type out;
    Peaks_to_Atom_List(cube(10), atoms, 4, peaks, group_P1(), out);
    ASSERT_EQ(out.N_Atoms, 5);
    const char* labels[] = {"A1", "A3", "A2", "Pk_4", "Pk_5"};
    const char* symbols[] = {" 2", " 4", "Cu", "**", "**"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.Atoms[i].Label.trimmed(), labels[i]);
        EXPECT_EQ(out.Atoms[i].Chem_Symbol.str(), symbols[i]);
    }
    EXPECT_EQ(out.Atoms[3].X, (Vec3{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(out.Atoms[3].Occ, 5.0f);
    EXPECT_EQ(out.Atoms[3].Mult, 1);
    EXPECT_EQ(out.Atoms[4].Occ, 2.0f);

    // No atoms: every peak is an atom; no peaks: a copy of the atoms.
    Peaks_to_Atom_List(cube(10), Atom_List_Type{}, 4, peaks, group_P1(), out);
    ASSERT_EQ(out.N_Atoms, 4);
    EXPECT_EQ(out.Atoms[0].Label.trimmed(), "Pk_1");
    EXPECT_EQ(out.Atoms[3].Label.trimmed(), "Pk_4");
    Peaks_to_Atom_List(cube(10), atoms, 0, peaks, group_P1(), out);
    ASSERT_EQ(out.N_Atoms, 3);
    EXPECT_EQ(out.Atoms[1].Chem_Symbol.str(), "Cu");
}

TEST(PeaksToAtoms, DistanceLimitImagesAndAcrossTheFaces) {
    // a = 4: a peak 0.0625 along a is exactly 0.25 A away.
    const Atom_List_Type atoms = atoms_at({{0, 0.5f, 0.5f}, {0.998f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.7f}});
    const std::vector<Peak> peaks{{0.0625f, 0.5f, 0.5f, 1}, {0.002f, 0.2f, 0.2f, 1}, {0.8f, 0.3f, 0.3f, 3},
                                  {0.2f, 0.7f, 0.7f, 4}};
    Atom_List_Type out;
    Peaks_to_Atom_List(cube(4), atoms, 4, peaks, group_P_1(), out);
    ASSERT_EQ(out.N_Atoms, 4);
    EXPECT_EQ(out.Atoms[0].Label.trimmed(), "A1");
    EXPECT_EQ(out.Atoms[0].Chem_Symbol.str(), " 1");
    // 0.998 and 0.002 are 0.016 A apart across the face: the atom claims the peak.
    EXPECT_EQ(out.Atoms[1].Label.trimmed(), "A2");
    EXPECT_EQ(out.Atoms[1].Chem_Symbol.str(), " 2");
    // Atom 3 matches peak 3 through the inversion and peak 4 directly: it keeps the last one.
    EXPECT_EQ(out.Atoms[2].Label.trimmed(), "A3");
    EXPECT_EQ(out.Atoms[2].Chem_Symbol.str(), " 4");
    EXPECT_EQ(out.Atoms[3].Label.trimmed(), "Pk_4");
    EXPECT_EQ(out.Atoms[3].X[0], 0.8f);
    EXPECT_EQ(out.Atoms[3].Mult, 2);

    const std::vector<Peak> far{{0.0625f + 0.0001f, 0.5f, 0.5f, 1}};
    Peaks_to_Atom_List(cube(4), atoms_at({{0, 0.5f, 0.5f}}), 1, far, group_P1(), out);
    ASSERT_EQ(out.N_Atoms, 2);
    EXPECT_EQ(out.Atoms[0].Chem_Symbol.str(), "Cu");
}
