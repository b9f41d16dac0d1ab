// Eigen analysis of a displacement tensor: U = C (B / 2 pi^2) C^T diagonalised by Jacobi sweeps; the
// order of the axes is the diagonalisation's own, so the listing matches what the sweeps return.
#include "refine/listing/u_eigen.hpp"

#include <cmath>
#include <numbers>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

// Finds the principal values and axes of a displacement tensor and prints them. U_Eigen_Values
// does the arithmetic, U_Eigen_Lines turns its result into text, and U_Eigen_Analysis joins the
// two and writes to the listing unit. The flag Positive ties them together: one negative
// eigenvalue clears it, and then both the calculation and the text stop before the root mean
// squares and angles.
U_Eigen_Result U_Eigen_Values(const TSML_Crystal_Metrics::Cell_Type& cell, const std::array<float, 6>& beta) {
    using TSML_Math3D::Mat3;
    constexpr double pi = std::numbers::pi;
    // beta comes in the order 11, 22, 33, 12, 13, 23. Each term is written to both halves, so uf
    // is symmetric, as the Jacobi step requires.
    const int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    Mat3 uf{};
    for (int k = 0; k < 6; ++k) {
        // Divides by 2 pi^2, about 19.739, in double precision before rounding to float: a beta of
        // 19.739 gives 1.
        const float u = static_cast<float>(double(beta[static_cast<std::size_t>(k)]) * 0.5 / pi / pi);
        uf[ij[k][0]][ij[k][1]] = u;
        uf[ij[k][1]][ij[k][0]] = u;
    }
    const auto& C = cell.Cr_Orth_cel;
    Mat3 cu{}, U{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) cu[i][j] += C[i][k] * uf[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) U[i][j] += cu[i][k] * C[j][k];

    TSML_Math3D::Vec3 lambda{};
    Mat3 v{};
    TSML_Math3D::Jacobi_Eigen3(U, lambda, v);

    U_Eigen_Result r;
    for (int j = 0; j < 3; ++j) {
        // The eigenvectors come back as columns of v and are stored as rows, so Eigen_Vector[j] is
        // the axis of Eigen_Value[j].
        r.Eigen_Value[j] = lambda[j] * 1.0e-4f;
        for (int k = 0; k < 3; ++k) r.Eigen_Vector[j][k] = v[k][j];
        if (r.Eigen_Value[j] < 0.0f) r.Positive = false;
    }
    r.U_Equiv = (r.Eigen_Value[0] + r.Eigen_Value[1] + r.Eigen_Value[2]) / 3.0f;
    // B is 8 pi^2 times U: a U_Equiv of 0.01 gives about 0.79.
    r.B_Equiv = static_cast<float>(double(8.0f * r.U_Equiv) * (pi * pi));
    // Square roots of negative eigenvalues would be NaN. The equivalent U and B are already set at
    // this point.
    if (!r.Positive) return r;
    for (int j = 0; j < 3; ++j) {
        r.Rms[j] = std::sqrt(r.Eigen_Value[j]);
        for (int i = 0; i < 3; ++i) {
            const auto& e = r.Eigen_Vector[j];
            // Column i of C is cell axis i in the orthonormal frame, so its product with the unit
            // vector e, divided by the axis length, is the cosine of the angle between them.
            float c = (C[0][i] * e[0] + C[1][i] * e[1] + C[2][i] * e[2]) / cell.Lengths[i];
            // Rounding can carry the cosine of parallel directions just past 1, for which no arc
            // cosine exists.
            if (std::fabs(c) > 1.0f) c = c < 0.0f ? -1.0f : 1.0f;
            r.Angle[j][i] = TSML_Maths::Acos_Deg(c);
        }
    }
    return r;
}

std::vector<std::string> U_Eigen_Lines(const U_Eigen_Result& r) {
    using Tessera::fmt_F;
    const std::string dash = "          ----";
    std::vector<std::string> out{"", "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)"};
    for (int j = 0; j < 3; ++j) {
        std::string l = "     " + fmt_F(r.Eigen_Value[j], 10, 5) + dash;
        for (int k = 0; k < 3; ++k) l += " " + fmt_F(r.Eigen_Vector[j][k], 10, 5);
        out.push_back(l);
    }
    // The warning appears once for each negative eigenvalue, so two of them print it twice.
    for (int j = 0; j < 3; ++j)
        if (r.Eigen_Value[j] < 0.0f) {
            out.emplace_back();
            out.emplace_back("   -> Matrix U non-positive definite! ");
        }
    out.emplace_back();
    out.push_back("    Isotropic temperature factor Uequiv(A**2): " + fmt_F(r.U_Equiv, 8, 4));
    out.push_back("    Isotropic temperature factor Bequiv(A**2): " + fmt_F(r.B_Equiv, 8, 4));
    out.emplace_back();
    if (!r.Positive) return out;
    out.emplace_back("     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
    for (int j = 0; j < 3; ++j) {
        std::string l = "     " + fmt_F(r.Rms[j], 10, 5) + dash;
        for (int i = 0; i < 3; ++i) l += " " + fmt_F(r.Angle[j][i], 10, 3);
        out.push_back(l);
    }
    out.emplace_back(" ");
    return out;
}

void U_Eigen_Analysis(const TSML_Crystal_Metrics::Cell_Type& cell, const std::array<float, 6>& beta) {
    for (const auto& l : U_Eigen_Lines(U_Eigen_Values(cell, beta)))
        Tessera::write_record(Run_Unit::Listing, l);
}

} // namespace refine
