// Space-group elements as 4 x 4 integer matrices with the translation in 24ths of a lattice period,
// never reduced inside the derivation, so that products keep exact translations and the phase factors
// exp(2 pi i k.t) of different elements stay consistent.
#pragma once

#include <array>

#include "symmetry/sym_oper.hpp"

namespace modalist {

struct Seitz_Matrix {
    std::array<std::array<int, 4>, 4> m{}; // m[row][column], rotation in 0..2, translation in column 3

    static Seitz_Matrix identity() {
        Seitz_Matrix s;
        for (int i = 0; i < 4; ++i) s.m[i][i] = 1;
        return s;
    }
    int t(int i) const { return m[i][3]; }
};

inline Seitz_Matrix Seitz_Product(const Seitz_Matrix& a, const Seitz_Matrix& b) {
    Seitz_Matrix c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            int s = 0;
            for (int l = 0; l < 4; ++l) s += a.m[i][l] * b.m[l][j];
            c.m[i][j] = s;
        }
    return c;
}

// The leading n x n blocks are equal (n <= 0: true); n = 3 compares rotations.
inline bool Equal_Seitz_Block(int n, const Seitz_Matrix& a, const Seitz_Matrix& b) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

// Rotation with cofactors over the determinant (integer division), translation -R^-1 t.
inline Seitz_Matrix Seitz_Inverse(const Seitz_Matrix& g) {
    const auto& r = g.m;
    const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    Seitz_Matrix v = Seitz_Matrix::identity();
    if (det == 0) return v;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            v.m[i][j] = (r[i1][j1] * r[i2][j2] - r[i1][j2] * r[i2][j1]) / det;
        }
    for (int i = 0; i < 3; ++i) {
        int s = 0;
        for (int l = 0; l < 3; ++l) s += v.m[i][l] * r[l][3];
        v.m[i][3] = -s;
    }
    return v;
}

inline TSML_Symmetry::Rot3 Seitz_Rotation(const Seitz_Matrix& s) {
    TSML_Symmetry::Rot3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = s.m[i][j];
    return r;
}

inline TSML_Symmetry::Vec3f Seitz_Translation(const Seitz_Matrix& s) {
    return {static_cast<float>(s.m[0][3]) / 24.0f, static_cast<float>(s.m[1][3]) / 24.0f,
            static_cast<float>(s.m[2][3]) / 24.0f};
}

// k.(t_a - t_b) in 24ths of a turn, in [0, 24); a value within 1e-4 below 24 is 0.
float Lattice_Phase(const std::array<float, 3>& k, const Seitz_Matrix& a, const Seitz_Matrix& b);

} // namespace modalist
