// UB matrix and cell. The metric and its inverse are formed in double so that the cell of a single-precision
// UB is as good as its elements allow.
#include "maps/ub_matrix_cell.hpp"

#include <cmath>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/tolerance.hpp"
#include "degree_trigonometry.hpp"
#include "math/units.hpp"

namespace TSML_Diffractometer {

using Tessera::fmt_E;
using Tessera::fmt_F;

namespace {

using M3d = std::array<std::array<double, 3>, 3>;

// Links UB matrices, cells and reflections. From a UB the reciprocal metric is formed, and this
// routine reads lengths from the diagonal of a metric and angles from its off-diagonal terms, once
// for the reciprocal cell and once, after inversion, for the direct one; the Report_UB_Matrix
// overloads return or print them. In the other direction, the two-reflection and reflection-plane
// routines check their input, then go through place_pair to UB_From_Vector_Pairs, which orients
// the B matrix of the cell. Angles are in degrees.
Cell_Parameters cell_of_metric(const M3d& g) {
    Cell_Parameters c{};
    double l[3];
    for (int i = 0; i < 3; ++i) l[i] = std::sqrt(g[i][i]);
    for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] = static_cast<float>(l[i]);
    c[3] = static_cast<float>(Acos_Deg(g[1][2] / (l[1] * l[2])));
    c[4] = static_cast<float>(Acos_Deg(g[2][0] / (l[2] * l[0])));
    c[5] = static_cast<float>(Acos_Deg(g[0][1] / (l[0] * l[1])));
    return c;
}

M3d inverse(const M3d& a) {
    M3d b{};
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A singular metric gives back the zero matrix, without a flag.
    if (det == 0.0) return b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices carry the cofactor signs, so no alternating factor is needed, and
            // swapping i and j does the transposition. For b[0][1] this gives a[2][1]*a[0][2] -
            // a[2][2]*a[0][1], the negative minor.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            b[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    return b;
}

void both_cells(const Mat3& ub, Cell_Parameters& cell, Cell_Parameters& rec) {
    M3d gs{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) gs[i][j] += double(ub[k][i]) * ub[k][j];
    rec = cell_of_metric(gs);
    cell = cell_of_metric(inverse(gs));
}

// Writes the exponent letter as D, the Fortran double-precision form.
std::string d_form(double v) {
    std::string s = fmt_E(v, 12, 4);
    for (char& c : s)
        if (c == 'E') c = 'D';
    return s;
}

// Builds the text without line endings, so that a stream and a numbered unit can share it. The
// caller passes the direct cell first, then the reciprocal one.
std::vector<std::string> report_lines(const Mat3& ub, const Cell_Parameters& c, const Cell_Parameters& r) {
    std::vector<std::string> o{"", " => Parameters deduced from the UB matrix "};
    std::string l = " => Direct     cell dimensions: ";
    for (int i = 0; i < 3; ++i) l += fmt_F(c[static_cast<std::size_t>(i)], 12, 5);
    l += "    ";
    for (int i = 3; i < 6; ++i) l += fmt_F(c[static_cast<std::size_t>(i)], 9, 4);
    o.push_back(l);
    l = " => Reciprocal cell dimensions: ";
    for (int i = 0; i < 3; ++i) l += fmt_F(r[static_cast<std::size_t>(i)], 12, 8);
    l += "    ";
    for (int i = 3; i < 6; ++i) l += fmt_F(r[static_cast<std::size_t>(i)], 9, 4);
    o.push_back(l);
    o.insert(o.end(), {"", " =>  Inverse of UB-Matrix ", "", "             X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)"});
    const Mat3 inv = TSML_Math3D::Inverse_Matrix3(ub);
    const char* hkl[3] = {"          H", "          K", "          L"};
    for (int i = 0; i < 3; ++i) {
        l = hkl[i];
        for (int j = 0; j < 3; ++j) l += fmt_F(inv[i][j], 14, 8);
        o.push_back(l);
    }
    float ang[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column j of UB is a reciprocal axis and r[j] its length, so x is the cosine of the
            // angle between that axis and diffractometer axis i.
            const float x = ub[i][j] / r[static_cast<std::size_t>(j)];
            // The negated test also catches NaN. The message is one more line of the report and
            // the table is still printed after it.
            if (!(x <= 1.0f))
                o.push_back(" Error x >1.0! Values of x,ub,acal: " + d_form(x) + d_form(ub[i][j]) +
                            d_form(c[static_cast<std::size_t>(i)]));
            ang[i][j] = Acos_Deg(x);
        }
    o.insert(o.end(), {"", "    With all diffractometer angles set to 0, the angles between the ",
                       "    reciprocal (A*,B*,C*) and diffractometer (X,Y,Z) axes are ..."});
    const char* rows[3] = {"    (A*-X  B*-X  C*-X)  (", "    (A*-Y  B*-Y  C*-Y)  (", "    (A*-Z  B*-Z  C*-Z)  ("};
    for (int i = 0; i < 3; ++i) {
        l = rows[i];
        for (int j = 0; j < 3; ++j) l += fmt_F(ang[i][j], 12, 4);
        o.push_back(l + ")");
    }
    return o;
}

// Stores the cells where pointers were given, then hands the lines to the sink one at a time. A
// null pointer means that the cell is not wanted.
template <class Sink>
void report(const Mat3& ub, Sink sink, Cell_Parameters* cell, Cell_Parameters* rec_cell) {
    Cell_Parameters c, r;
    both_cells(ub, c, r);
    if (cell) *cell = c;
    if (rec_cell) *rec_cell = r;
    for (const auto& l : report_lines(ub, c, r)) sink(l);
}

} // namespace

// Computes the cells and prints nothing; the overloads below add the report.
void Report_UB_Matrix(const Mat3& ub, Cell_Parameters* cell, Cell_Parameters* rec_cell) {
    Cell_Parameters c, r;
    both_cells(ub, c, r);
    if (cell) *cell = c;
    if (rec_cell) *rec_cell = r;
}
void Report_UB_Matrix(const Mat3& ub, std::ostream& out, Cell_Parameters* cell, Cell_Parameters* rec_cell) {
    report(ub, [&](const std::string& l) { out << l << '\n'; }, cell, rec_cell);
}
void Report_UB_Matrix(const Mat3& ub, int unit, Cell_Parameters* cell, Cell_Parameters* rec_cell) {
    report(ub, [&](const std::string& l) { Tessera::write_record(unit, l); }, cell, rec_cell);
}

// Columns are the reciprocal axes in the crystal's Cartesian frame: a* along x, b* in the x-y
// plane, and c* with height 1/c. An orthogonal cell of 10, 5, 4 gives the diagonal 0.1, 0.2, 0.25.
void Busing_Levy_B(const Cell_Type& cell, Mat3& b) {
    const auto& rl = cell.Rec_Lengths;
    const auto& ra = cell.Rec_Angles;
    b = {{{rl[0], rl[1] * Cos_Deg(ra[2]), rl[2] * Cos_Deg(ra[1])},
          {0.0f, rl[1] * Sin_Deg(ra[2]), -rl[2] * Sin_Deg(ra[1]) * Cos_Deg(cell.Angles[0])},
          {0.0f, 0.0f, 1.0f / cell.Lengths[2]}}};
}

void Dspacing_From_Cell(float wave, const Vec3& h, const Cell_Type& cell, float& d, float& theta, int& status) {
    const float x = h[0] / cell.Lengths[0], y = h[1] / cell.Lengths[1], z = h[2] / cell.Lengths[2];
    const float ca = Cos_Deg(cell.Angles[0]), cb = Cos_Deg(cell.Angles[1]), cg = Cos_Deg(cell.Angles[2]);
    // Squared cell volume over (abc)^2; it is 0 when the three axes lie in one plane, and the
    // division by it below would fail.
    const float D = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    if (D == 0.0f) {
        d = theta = 0.0f;
        status = -1;
        return;
    }
    // Q is 1/d^2 for a general triclinic cell. With a cubic cell of 4 and h = (2, 0, 0), x = 0.5,
    // D = 1 and Q = 0.25, so d = 2; a wave of 2 then gives theta 30.
    const float Q = ((1.0f - ca * ca) * x * x + (1.0f - cb * cb) * y * y + (1.0f - cg * cg) * z * z +
                     2.0f * x * y * (ca * cb - cg) + 2.0f * x * z * (ca * cg - cb) + 2.0f * y * z * (cb * cg - ca)) /
                    D;
    // Refuses h = 000, where Q is 0, and NaN as well.
    if (!(Q > 0.0f)) {
        status = 1;
        d = theta = 0.0f;
        return;
    }
    d = 1.0f / std::sqrt(Q);
    const float s = wave / (2.0f * d);
    // The spacing is valid even if this wavelength cannot reach it, so d is kept and only theta is
    // zeroed.
    if (std::fabs(s) > 1.0f) {
        status = 2;
        theta = 0.0f;
        return;
    }
    theta = Asin_Deg(s);
}

// Takes the orthonormal triple of the two reflections in the crystal frame onto that of the
// observed pair. Only directions count in the triples, so the lengths in ub come from b alone. Any
// failure, such as a parallel pair, gives status -1 and a zero ub.
void UB_From_Vector_Pairs(const Mat3& b, const Vec3& h1, const Vec3& h2, Vec3& o1, Vec3& o2, Mat3& ub, int& status) {
    status = 0;
    Vec3 c1 = Mat_Vec(b, h1), c2 = Mat_Vec(b, h2);
    Mat3 tc{}, to{};
    Orthonormal_Triple(c1, c2, tc, status);
    if (status == 0) Orthonormal_Triple(o1, o2, to, status);
    if (status != 0) {
        ub = Mat3{};
        status = -1;
        return;
    }
    ub = Mat_Mul(Mat_Mul(to, Transpose(tc)), b);
}

namespace {

// Steps shared by the two constructions: h1 at omega1, h2 at omega2 in the horizontal plane.
void place_pair(float wave, const Cell_Type& cell, const Vec3& h1, const Vec3& h2, bool h2_at_omega, float omega,
                Mat3& ub, bool& ok, std::string& message) {
    // GR is the reciprocal metric, so d1 and d2 are 1/d values and not spacings.
    auto dot = [&](const Vec3& u, const Vec3& v) { return float(TSML_Crystal_Metrics::Metric_Product(u, v, cell.GR)); };
    const float d1 = std::sqrt(dot(h1, h1)), d2 = std::sqrt(dot(h2, h2));
    // Both reflections must satisfy wave * d / 2 <= 1, or they have no Bragg angle.
    const float t1 = Asin_Deg(wave * d1 / 2.0f), t2 = Asin_Deg(wave * d2 / 2.0f);
    const float a12 = Acos_Deg(dot(h1, h2) / (d1 * d2));
    // One reflection diffracts at the given omega; the other is offset by the difference of the
    // Bragg angles and by a12, the angle between the two. With omega 40, t1 = 10, t2 = 15 and a12
    // = 90, w1 is 125.
    const float w1 = h2_at_omega ? omega + t1 - t2 + a12 : omega;
    const float w2 = h2_at_omega ? omega : omega - t1 + t2 + a12;
    Vec3 o1, o2;
    // In the laboratory a diffracting vector lies theta away from x, towards negative y. Turning
    // it back by its omega gives its place in the omega frame, where the pair must differ by a12.
    Lab_To_Omega_Frame({d1 * Cos_Deg(t1), -d1 * Sin_Deg(t1), 0.0f}, w1, o1);
    Lab_To_Omega_Frame({d2 * Cos_Deg(t2), -d2 * Sin_Deg(t2), 0.0f}, w2, o2);
    int status = 0;
    UB_From_Vector_Pairs(cell.BL_M, h1, h2, o1, o2, ub, status);
    // Only a failure is written here, so callers set ok to true and clear the message beforehand.
    if (status != 0) {
        ok = false;
        message = "Error in the calculation of UB-matrix ";
    }
}

bool collinear(const Vec3& a, const Vec3& b) {
    return TSML_Maths::Is_Collinear(std::span<const float>(a.data(), 3), std::span<const float>(b.data(), 3), 3);
}

} // namespace

// Finds UB from two reflections in the horizontal plane, with h2 the one diffracting at omega. A
// collinear pair leaves ub as it was.
void UB_From_Two_Reflections(float wave, const Cell_Type& cell, const Vec3& h1, const Vec3& h2, float omega, Mat3& ub,
                             bool& ok, std::string& message) {
    ok = true;
    message.clear();
    if (collinear(h1, h2)) {
        ok = false;
        message = "The two provided reflections are co-linear, no UB-matrix can be calculated";
        return;
    }
    place_pair(wave, cell, h1, h2, true, omega, ub, ok, message);
}

void Reflection_Plane(float wave, const Cell_Type& cell, Zone_Plane_Type& zone, const Vec3& h, float omega, Mat3& ub,
                      bool& ok, std::string& message) {
    ok = true;
    message.clear();
    const auto& n = zone.Axis;
    // Zone law hu + kv + lw = 0, with some room for non-integer indices. For the axis 001, h = (1,
    // 1, 0) passes and (1, 0, 1) is refused.
    if (std::fabs(float(n[0]) * h[0] + float(n[1]) * h[1] + float(n[2]) * h[2]) > 0.01f) {
        ok = false;
        message = "The given reflection: " + fmt_F(h[0], 8, 3) + fmt_F(h[1], 8, 3) + fmt_F(h[2], 8, 3) +
                  " is not perpendicular to: " + fmt_F(float(n[0]), 8, 3) + fmt_F(float(n[1]), 8, 3) +
                  fmt_F(float(n[2]), 8, 3);
        return;
    }
    // Copied because zone is also passed to the next call as the object to fill, and the axis must
    // not change under it.
    const TSML_Math3D::Vec3i axis = zone.Axis;
    TSML_Crystal_Metrics::Zone_Plane_Vectors(1.0f, axis, cell, zone, ok);
    if (!ok) {
        message = "Error in the calculation of reflection plane ";
        return;
    }
    Vec3 h2{float(zone.Vec1[0]), float(zone.Vec1[1]), float(zone.Vec1[2])};
    // The second reflection comes from the zone plane; if its first vector is parallel to h, the
    // other one is used, since a collinear pair fixes no orientation.
    if (collinear(h, h2)) h2 = {float(zone.Vec2[0]), float(zone.Vec2[1]), float(zone.Vec2[2])};
    // False puts h itself at omega and derives the place of h2.
    place_pair(wave, cell, h, h2, false, omega, ub, ok, message);
}

} // namespace TSML_Diffractometer
