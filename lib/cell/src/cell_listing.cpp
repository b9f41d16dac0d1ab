// Metric-information listing of a cell, written with the Fortran field writer.
#include "cell/cell_listing.hpp"

#include <string>

#include "math/fortran_format.hpp"

namespace TSML_Crystal_Metrics {

namespace {
using Tessera::fmt_F;

// Row i of two matrices side by side, each with its own number of decimals: three fields of width
// 12, six blanks, three more fields. The titles printed by the caller are spaced for this layout,
// so widths and titles change together.
std::string row(const Mat3& left, int dl, const Mat3& right, int dr, int i) {
    std::string s;
    for (int j = 0; j < 3; ++j) s += fmt_F(left[i][j], 12, dl);
    s += "      ";
    for (int j = 0; j < 3; ++j) s += fmt_F(right[i][j], 12, dr);
    return s;
}
} // namespace

// Prints the stored values without recomputing any, so the record has to be complete before the
// call.
void Write_Metric_Info(const Cell_Type& c, std::ostream& out) {
    const Vec3& l = c.Lengths;
    const Vec3& a = c.Angles;
    const Vec3& rl = c.Rec_Lengths;
    const Vec3& ra = c.Rec_Angles;
    out << "\n        Metric information:\n";
    out << "        -------------------\n\n";
    out << " => Direct cell parameters:\n\n";
    out << "         a = " << fmt_F(l[0], 12, 4) << "      b = " << fmt_F(l[1], 12, 4) << "      c = "
        << fmt_F(l[2], 12, 4) << '\n';
    out << "     alpha = " << fmt_F(a[0], 12, 3) << "   beta = " << fmt_F(a[1], 12, 3) << "  gamma = "
        << fmt_F(a[2], 12, 3) << '\n';
    out << "                        Direct Cell Volume = " << fmt_F(c.Volume, 12, 4) << '\n';
    out << "\n => Reciprocal cell parameters:\n\n";
    // Reciprocal lengths shrink as the direct ones grow, hence six decimals here against four
    // above; the reciprocal volume shrinks faster still and gets eight.
    out << "         a*= " << fmt_F(rl[0], 12, 6) << "      b*= " << fmt_F(rl[1], 12, 6) << "      c*= "
        << fmt_F(rl[2], 12, 6) << '\n';
    out << "     alpha*= " << fmt_F(ra[0], 12, 3) << "   beta*= " << fmt_F(ra[1], 12, 3) << "  gamma*= "
        << fmt_F(ra[2], 12, 3) << '\n';
    out << "                    Reciprocal Cell Volume = " << fmt_F(c.Rec_Volume, 12, 8) << '\n';
    out << "\n => Direct and Reciprocal Metric Tensors:\n\n";
    out << "                   GD                                       GR\n";
    for (int i = 0; i < 3; ++i) out << row(c.GD, 4, c.GR, 6, i) << '\n';
    out << '\n';
    // Any letter other than A or a, a blank included, gives the z // c text. It describes the
    // matrices printed below, so Frame must be the one they were built with.
    if (c.Frame == 'A' || c.Frame == 'a') {
        out << " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   \n";
    } else {
        out << " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   \n";
    }
    out << '\n';
    out << "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix\n";
    out << "              Cr_Orth_cel                               Orth_Cr_cel  \n";
    for (int i = 0; i < 3; ++i) out << row(c.Cr_Orth_cel, 4, c.Orth_Cr_cel, 6, i) << '\n';
    out << "\n     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix\n";
    out << "                BL_M                                      BL_Minv  \n";
    // The decimals swap sides here: the B-matrix with its small reciprocal-sized elements comes
    // first, its direct-sized inverse second.
    for (int i = 0; i < 3; ++i) out << row(c.BL_M, 6, c.BL_Minv, 4, i) << '\n';
}

} // namespace TSML_Crystal_Metrics
