// Small molecules for the tests: built from coordinate triples, and ethanol in a general position.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "molecules/molecule_records.hpp"

namespace molecule_test {

using namespace TSML_Molecules;

inline Molecule_Type Make_Molecule(char type, const std::vector<Vec3>& coords, const std::vector<Int3>& conn = {}) {
    Molecule_Type m;
    Init_Molecule(m, static_cast<int>(coords.size()));
    m.Coordinates_Type = type;
    m.Molecule_Name = "test";
    for (std::size_t i = 0; i < coords.size(); ++i) {
        m.Atom_Coord[i] = coords[i];
        m.Atom_Label[i] = "A" + std::to_string(i + 1);
        m.Atom_Species[i] = "C";
        m.Atom_Biso[i] = 0.5f + 0.1f * static_cast<float>(i);
        m.Atom_Occ[i] = 1.0f;
        m.Atom_Aux_List_A[i][3] = static_cast<int>(i) + 7;
        if (i < conn.size()) m.Atom_Conn[i] = conn[i];
    }
    return m;
}

// Ethanol (C1 C2 O3 H4 on O, H5 H6 on C2, H7-H9 on C1), built with numpy from the internal
// coordinates C-C 1.512, C-O 1.431, O-H 0.971, C2-H 1.094, C1-H 1.091 A; C-C-O 107.8, C-O-H 108.5,
// C-C-H 110.0 / 110.5; staggered. Then turned by scipy Rotation.from_euler('zyz', [30, 50, 70]) and
// shifted by (0.3, -0.2, 0.5).
inline Molecule_Type Ethanol() {
    Molecule_Type m = Make_Molecule('C', {{0.300000f, -0.200000f, 0.500000f},
                                          {-0.122534f, 0.849493f, -0.503082f},
                                          {-1.503348f, 1.145211f, -0.271426f},
                                          {-1.785636f, 1.819071f, -0.911009f},
                                          {0.480966f, 1.753071f, -0.375919f},
                                          {0.014447f, 0.471321f, -1.520460f},
                                          {1.350732f, -0.459262f, 0.362061f},
                                          {-0.297079f, -1.105237f, 0.380315f},
                                          {0.166665f, 0.168891f, 1.518048f}},
                                         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {2, 1, 3},
                                          {2, 1, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    const char* species[] = {"C", "C", "O", "H", "H", "H", "H", "H", "H"};
    for (int i = 0; i < 9; ++i) m.Atom_Species[static_cast<std::size_t>(i)] = species[i];
    m.Molecule_Name = "ethanol";
    return m;
}

// The Z-matrix of the same ethanol (numpy, IUPAC torsions): distance, angle, torsion.
struct Zrow {
    float d, a, t;
};
inline const Zrow Ethanol_Z[9] = {{0, 0, 0},           {1.512f, 0, 0},      {1.431f, 107.8f, 0},
                                  {0.971f, 108.5f, 180}, {1.094f, 110.0f, 120}, {1.094f, 110.0f, -120},
                                  {1.091f, 110.5f, 180}, {1.091f, 110.5f, 60}, {1.091f, 110.5f, -60}};

inline float Distance(const Vec3& a, const Vec3& b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// Every interatomic distance of two Cartesian molecules agrees.
inline void Expect_Same_Distances(const Molecule_Type& a, const Molecule_Type& b, float tol = 2e-5f) {
    ASSERT_EQ(a.N_Atoms, b.N_Atoms);
    for (int i = 0; i < a.N_Atoms; ++i)
        for (int j = i + 1; j < a.N_Atoms; ++j)
            EXPECT_NEAR(Distance(a.Atom_Coord[i], a.Atom_Coord[j]), Distance(b.Atom_Coord[i], b.Atom_Coord[j]), tol)
                << i + 1 << "-" << j + 1;
}

inline void Expect_Vec(const Vec3& got, const Vec3& want, float tol = 2e-5f) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], want[j], tol) << "component " << j + 1;
}

inline void Expect_Emptied(const Molecule_Type& m) {
    EXPECT_EQ(m.N_Atoms, 0);
    EXPECT_TRUE(m.Atom_Coord.empty());
    EXPECT_TRUE(m.Atom_Conn.empty());
    EXPECT_EQ(m.Coordinates_Type, '\0');
}

} // namespace molecule_test
