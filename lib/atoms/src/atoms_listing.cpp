// Atoms information listing, fixed columns through the Fortran field writer.
#include "atoms/atoms_listing.hpp"

#include <cmath>
#include <string>

#include "cell/displacement_parameters.hpp"
#include "cell/vector3.hpp"
#include "fixed_line.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Atoms {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Atoms_Detail::Fixed_Line;

std::string six(const Tensor6& v) {
    std::string s;
    for (float x : v) s += fmt_F(x, 12, 6);
    return s;
}

// Starts at the same column as the tensor type in the atom's first row, so converted tensors line
// up under the stored one.
void kind_row(std::ostream& out, std::string_view kind, const Tensor6& v) {
    Fixed_Line l;
    l.at(16, kind).add(six(v));
    out << l.str() << '\n';
}

// Prints the principal axes of the displacement ellipsoid. The eigenvalues of the Cartesian U
// tensor are mean-square displacements along those axes, and their square roots are the R.M.S.
// values: 0.04 gives 0.2.
void ellipsoid(std::ostream& out, const Tensor6& beta, const Cell_Type& cell) {
    using namespace TSML_Math3D;
    // This is 2 pi squared, the factor between beta and U expressed on the dimensionless
    // fractional axes.
    const float scale = 2.0f * static_cast<float>(9.869604401089358);
    // Components are stored as 11, 22, 33, 12, 13, 23, so index 3 is the 12 term, 4 the 13 term
    // and 5 the 23 term.
    const Mat3 b{{{beta[0], beta[3], beta[4]}, {beta[3], beta[1], beta[5]}, {beta[4], beta[5], beta[2]}}};
    Mat3 us{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) us[i][j] = b[i][j] / scale;
    // Multiplying by the orthogonalisation matrix on one side and its transpose on the other
    // carries the tensor to Cartesian axes and keeps it symmetric, which the Jacobi method needs.
    const Mat3 uc = Matrix_Product(Matrix_Product(cell.Cr_Orth_cel, us), Transpose(cell.Cr_Orth_cel));
    Vec3 lambda{};
    Mat3 vec{};
    Jacobi_Eigen3(uc, lambda, vec);
    out << "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)\n";
    for (int k = 0; k < 3; ++k) {
        Fixed_Line l;
        l.at(16, fmt_F(lambda[k], 10, 5));
        l.add(lambda[k] < 0.0f ? "          --- " : "          ---(");
        // Eigenvector k is column k of the matrix, hence the row index runs here.
        for (int i = 0; i < 3; ++i) l.add(" ").add(fmt_F(vec[i][k], 10, 5));
        // A negative eigenvalue has no real square root, so the line ends with a warning instead
        // of an R.M.S. value; zero passes and prints 0.
        if (lambda[k] < 0.0f) l.add("   -> Matrix U non-positive definite!");
        else l.add(")").add(fmt_F(std::sqrt(lambda[k]), 14, 5));
        out << l.str() << '\n';
    }
    // The mean of the eigenvalues is a third of the trace. Bequiv below is 8 pi squared times it,
    // so 0.01 prints as 0.7896.
    const float uequiv = (lambda[0] + lambda[1] + lambda[2]) / 3.0f;
    out << "               Isotropic temperature factor Uequiv(A**2): " << fmt_F(uequiv, 8, 4) << '\n';
    out << "               Isotropic temperature factor Bequiv(A**2): "
        << fmt_F(8.0 * 9.869604401089358 * static_cast<double>(uequiv), 8, 4) << '\n';
    out << '\n';
}

} // namespace

// Modes 0 and 1 select the short and the long atom table; another mode leaves that table out but
// still prints the title and any anisotropic tensors. Without a cell the tensor part is reduced to
// the conversions that need none, and no ellipsoid is printed.
void Write_Atoms_Info(const Atom_List_Type& list, std::ostream& out, int mode, const Cell_Type* cell) {
    using namespace TSML_Crystal_Metrics;
    const int n = Atom_Count(list);
    if (n == 0) {
        out << "\n  => No atoms provided!\n\n";
        return;
    }
    out << "\n        Atoms information:\n        ------------------\n\n";
    if (mode == 0) {
        out << Fixed_Line{}.at(5, "Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult").str()
            << '\n';
        out << Fixed_Line{}.at(5, std::string(75, '=')).str() << '\n';
    } else if (mode == 1) {
        out << Fixed_Line{}
                   .at(5, "Atom      Chem        x/a       y/b       z/c       Biso      Occ     Moment    Charge   "
                          "Active   Mult")
                   .str()
            << '\n';
        out << Fixed_Line{}.at(5, std::string(102, '=')).str() << '\n';
    }
    if (mode == 0 || mode == 1) {
        for (int i = 0; i < n; ++i) {
            const Atom_Type& a = list.Atoms[i];
            Fixed_Line l;
            l.at(5, a.Label.view()).at(16, a.Chem_Symbol.view());
            // Sets the starting column of the numbers regardless of the length of the symbol.
            l.at(21, "");
            for (float v : {a.X[0], a.X[1], a.X[2], a.Biso, a.Occ}) l.add(fmt_F(v, 10, 4));
            if (mode == 1) {
                l.add(fmt_F(a.Moment, 10, 4)).add(fmt_F(a.Charge, 10, 4));
                // Active atoms get a blank in this column and inactive ones a minus sign.
                l.at(96, a.Active ? " " : "-").at(97, fmt_I(a.Mult, 9));
            } else {
                l.add(fmt_I(a.Mult, 9));
            }
            l.add("  ").add(Tessera::trim(a.Info.view()));
            out << l.str() << '\n';
        }
    }

    bool any_aniso = false;
    for (int i = 0; i < n; ++i)
        if (list.Atoms[i].Th_Type == "aniso") any_aniso = true;
    // A list without anisotropic atoms ends here, so no empty tensor table is headed.
    if (!any_aniso) return;

    out << "\n\n";
    out << Fixed_Line{}
               .at(5, "Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23")
               .str()
        << '\n';
    out << Fixed_Line{}.at(5, std::string(85, '=')).str() << '\n';
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = list.Atoms[i];
        if (!(a.Th_Type == "aniso")) continue;
        const bool is_beta = a.U_Type == "beta", is_u = a.U_Type == "u_ij", is_b = a.U_Type == "b_ij";
        // An anisotropic atom whose tensor type is none of the three known names gets no row at
        // all.
        if (!is_beta && !is_u && !is_b) continue;
        Fixed_Line first;
        first.at(5, a.Label.view()).at(16, a.U_Type.view()).add(six(a.U));
        out << first.str() << '\n';
        // The ellipsoid is computed from beta alone, so each branch must set it whenever a cell is
        // given; a new tensor type has to do the same.
        Tensor6 beta{};
        if (is_beta) {
            beta = a.U;
            if (cell) {
                kind_row(out, "U_ij", Beta_to_Uij(a.U, *cell));
                kind_row(out, "B_ij", Beta_to_Bij(a.U, *cell));
            }
        } else if (is_u) {
            // U and B differ by a constant factor, so this conversion works without a cell,
            // whereas going to or from beta needs the cell.
            kind_row(out, "B_ij", Uij_to_Bij(a.U));
            if (cell) {
                beta = Uij_to_Beta(a.U, *cell);
                kind_row(out, "Beta", beta);
            }
        } else {
            kind_row(out, "U_ij", Bij_to_Uij(a.U));
            if (cell) {
                beta = Bij_to_Beta(a.U, *cell);
                kind_row(out, "Beta", beta);
            }
        }
        if (cell) ellipsoid(out, beta, *cell);
    }
}

} // namespace TSML_Atoms
