// The cell metrics report of the symmetry calculators.
#include "cell_metrics.hpp"

#include "math/fortran_format.hpp"

namespace Tessera_Tools {

namespace {

using Tessera::fmt_F;

// Lays a computed cell out as fixed-width text, section by section: direct cell, reciprocal cell,
// metric tensors, then the orthogonalisation and Busing-Levy matrices. Write_Cell_Metrics only
// reads the cell and passes its values to the row builders here, which format them and send each
// finished row through add, where trailing blanks go and the line break comes. The rows rest on
// their position in the text, so a line added or dropped moves every later one.
struct Report : Report_Text {
    void line(std::string_view s) { add(s); }
    void empty() { breaks(1); }
    // Three labelled values, layout (3(A,F12.d)).
    void labelled(const char* const (&labels)[3], const TSML_Crystal_Metrics::Vec3& v, int d) {
        std::string s;
        // The labels carry their own padding, so the columns line up only while the labels at one
        // position have the same length in every call.
        for (int i = 0; i < 3; ++i) s += std::string(labels[i]) + fmt_F(v[i], 12, d);
        line(s);
    }
    // Rows of two matrices side by side, layout (3F12.dl,A,3F12.dr) with six blanks between.
    void matrices(const TSML_Crystal_Metrics::Mat3& left, int dl, const TSML_Crystal_Metrics::Mat3& right, int dr) {
        // A row is 36 characters, six blanks and 36 more, 78 in all, whatever the decimals,
        // because both sides use fields of width 12.
        for (int i = 0; i < 3; ++i) {
            std::string s;
            for (int j = 0; j < 3; ++j) s += fmt_F(left[i][j], 12, dl);
            s += "      ";
            for (int j = 0; j < 3; ++j) s += fmt_F(right[i][j], 12, dr);
            line(s);
        }
    }
};

} // namespace

std::string Write_Cell_Metrics(const TSML_Crystal_Metrics::Cell_Type& c) {
    Report r;
    r.line(" => Direct cell parameters:");
    r.labelled({"         a = ", "      b = ", "      c = "}, c.Lengths, 4);
    r.labelled({"     alpha = ", "   beta = ", "  gamma = "}, c.Angles, 3);
    r.line("                        Direct Cell Volume = " + fmt_F(c.Volume, 12, 4));
    r.empty();
    r.line(" => Reciprocal cell parameters:");
    r.labelled({"         a*= ", "      b*= ", "      c*= "}, c.Rec_Lengths, 6);
    r.labelled({"     alpha*= ", "   beta*= ", "  gamma*= "}, c.Rec_Angles, 3);
    // Eight decimals and the point leave three places before the point, so a value of 1000 or more
    // fills the field with asterisks.
    r.line("                    Reciprocal Cell Volume = " + fmt_F(c.Rec_Volume, 12, 8));
    r.empty();
    r.line(" => Direct and Reciprocal Metric Tensors:");
    r.line("                   GD                                       GR");
    r.matrices(c.GD, 4, c.GR, 6);
    r.empty();
    // Only the letter A in either case selects the first text; any other value of Frame, a blank
    // included, is reported as z along c.
    if (c.Frame == 'A' || c.Frame == 'a')
        r.line(" =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
    else
        r.line(" =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
    r.line("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
    r.line("              Cr_Orth_cel                               Orth_Cr_cel  ");
    r.matrices(c.Cr_Orth_cel, 4, c.Orth_Cr_cel, 6);
    r.empty();
    r.line("     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
    r.line("                BL_M                                      BL_Minv  ");
    // The decimals swap sides here: B holds reciprocal lengths, which are small for usual cells,
    // so it gets six and its inverse four.
    r.matrices(c.BL_M, 6, c.BL_Minv, 4);
    return r.text;
}

} // namespace Tessera_Tools
