// Construction of the crystal-cell record and the companion operations on bare cell parameters.
// Single precision throughout; only the volume-deviation angle terms are formed in double.
#include "cell/crystal_cell.hpp"

#include <cmath>

#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

using namespace TSML_Cell_Detail;
using TSML_Math3D::Invert_Matrix3;
using TSML_Math3D::Transpose;

namespace {
// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma
float volume_term(float ca, float cb, float cg) { return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg; }

// Works without a 2 pi factor, so a* = b c sin(alpha) / V. With a, b, c = 2, 4, 5 and right angles
// the volume is 40 and the reciprocal lengths are 20/40 = 0.5, 10/40 = 0.25 and 8/40 = 0.2. The
// absolute value keeps the root real when the angles cannot close a cell, so a finite volume here
// does not prove the cell valid; Set_Cell tests the sign of the term itself.
void reciprocal(const Vec3& cellv, const Vec3& angl, Vec3& rcell, Vec3& rang, float& volume, float& rec_volume) {
    const float a = cellv[0], b = cellv[1], c = cellv[2];
    const float ca = Cos_Deg(angl[0]), cb = Cos_Deg(angl[1]), cg = Cos_Deg(angl[2]);
    const float sa = Sin_Deg(angl[0]), sb = Sin_Deg(angl[1]), sg = Sin_Deg(angl[2]);
    volume = a * b * c * std::sqrt(std::abs(volume_term(ca, cb, cg)));
    rec_volume = 1.0f / volume;
    rcell = {b * c * sa / volume, c * a * sb / volume, a * b * sg / volume};
    rang = {Acos_Deg((cb * cg - ca) / (sb * sg)), Acos_Deg((ca * cg - cb) / (sa * sg)),
            Acos_Deg((ca * cb - cg) / (sa * sb))};
}

// Element (i,j) is the dot product of axes i and j, which makes the matrix symmetric. The same
// formula gives GD from direct lengths and angles and GR from reciprocal ones; the template lets
// Reciprocal_Metric run it in double.
template <class T>
TSML_Math3D::Matrix3<T> metric(const TSML_Math3D::Vector3<T>& l, const TSML_Math3D::Vector3<T>& ang) {
    const T ca = TSML_Maths::Cos_Deg(ang[0]), cb = TSML_Maths::Cos_Deg(ang[1]), cg = TSML_Maths::Cos_Deg(ang[2]);
    const T ab = l[0] * l[1] * cg, ac = l[0] * l[2] * cb, bc = l[1] * l[2] * ca;
    return {{{l[0] * l[0], ab, ac}, {ab, l[1] * l[1], bc}, {ac, bc, l[2] * l[2]}}};
}

// Looks at the first character alone, in either case; an empty name counts as not A.
bool frame_a(std::string_view frame) { return !frame.empty() && (frame[0] == 'A' || frame[0] == 'a'); }
} // namespace

// The columns of m are the cell axes in Cartesian components, so m times fractional components
// gives a Cartesian vector. In the A frame a lies along x and b in the xy plane; otherwise c lies
// along z and b in the yz plane.
void Set_Orth_Matrix(const Vec3& cellv, const Vec3& angl, Mat3& m, std::string_view frame) {
    const float a = cellv[0], b = cellv[1], c = cellv[2];
    const float ca = Cos_Deg(angl[0]), cb = Cos_Deg(angl[1]), cg = Cos_Deg(angl[2]);
    const float sa = Sin_Deg(angl[0]), sb = Sin_Deg(angl[1]), sg = Sin_Deg(angl[2]);
    m = Mat3{};
    if (frame_a(frame)) {
        // Cosine of the reciprocal angle alpha*, as in reciprocal. The positive root below makes
        // the z component of c positive, which keeps the axes right-handed.
        const float cas = (cb * cg - ca) / (sb * sg);
        const float sas = std::sqrt(1.0f - cas * cas);
        m[0] = {a, b * cg, c * cb};
        m[1] = {0.0f, b * sg, -c * sb * cas};
        m[2] = {0.0f, 0.0f, c * sb * sas};
    } else {
        // Cosine of gamma*, which plays here the part that alpha* has in the A frame.
        const float cgs = (ca * cb - cg) / (sa * sb);
        const float sgs = std::sqrt(1.0f - cgs * cgs);
        m[0] = {a * sb * sgs, 0.0f, 0.0f};
        m[1] = {-a * sb * cgs, b * sa, 0.0f};
        m[2] = {a * cb, b * ca, c};
    }
}

// The steps build on one another: lengths and angles first, then the reciprocal cell, the frame
// matrix and its inverse, and last the metrics and BL matrices. A refused cell returns before that
// last group, so GD, GR, BL_M and BL_Minv keep their earlier contents while the other fields
// already hold the new values. Callers have to look at Err_Cell before using the record.
void Set_Cell(const Vec3& cellv, const Vec3& angl, Cell_Type& cell, std::string_view frame, std::optional<Vec3> lsig,
              std::optional<Vec3> asig) {
    Reset_Cell_Error();
    // Deviations are taken only as a pair; if just one is supplied it is dropped and both are
    // zeroed.
    if (lsig && asig) {
        cell.Lengths_Sigma = *lsig;
        cell.Angles_Sigma = *asig;
    } else {
        cell.Lengths_Sigma = {0, 0, 0};
        cell.Angles_Sigma = {0, 0, 0};
        cell.Lengths_Aux = {0, 0, 0};
        cell.Angles_Aux = {0, 0, 0};
    }
    cell.Lengths = cellv;
    // An angle below 1.0E-5, zero and negative values included, is read as "not given" and becomes
    // 90. Input (0, 0, 120) is stored as (90, 90, 120), and later steps use the stored angles, not
    // angl.
    for (int i = 0; i < 3; ++i) cell.Angles[i] = angl[i] < 1.0E-5f ? 90.0f : angl[i];
    reciprocal(cell.Lengths, cell.Angles, cell.Rec_Lengths, cell.Rec_Angles, cell.Volume, cell.Rec_Volume);
    if (!frame.empty()) {
        Set_Orth_Matrix(cell.Lengths, cell.Angles, cell.Cr_Orth_cel, frame);
        cell.Frame = frame[0];
    } else {
        Set_Orth_Matrix(cell.Lengths, cell.Angles, cell.Cr_Orth_cel);
        cell.Frame = 'C';
    }
    int ifail = 0;
    Invert_Matrix3(cell.Cr_Orth_cel, cell.Orth_Cr_cel, ifail);
    // Angles that cannot close a cell make the frame matrix imaginary; refuse them as well.
    const float term = volume_term(Cos_Deg(cell.Angles[0]), Cos_Deg(cell.Angles[1]), Cos_Deg(cell.Angles[2]));
    // Written as a negated comparison so that a NaN term is refused too. Angles 30, 30, 90 give 1
    // - 0.75 - 0.75 = -0.5 and fail here, although reciprocal returned a real volume for them.
    if (ifail != 0 || !(term > 0.0f)) {
        Err_Cell.set(" Bad cell parameters ");
        return;
    }
    cell.GD = metric(cell.Lengths, cell.Angles);
    cell.GR = metric(cell.Rec_Lengths, cell.Rec_Angles);
    if (cell.Frame == 'C') {
        // The rows of the inverse frame matrix are the reciprocal axes, so its transpose holds
        // them as columns in the same Cartesian frame as Cr_Orth_cel. The inverse of BL_M is then
        // a plain transpose and needs no second inversion.
        cell.BL_M = Transpose(cell.Orth_Cr_cel);
        cell.BL_Minv = Transpose(cell.Cr_Orth_cel);
    } else {
        // Upper-triangular form with a* along x and b* in the xy plane. The direct c axis is
        // perpendicular to both, so it lies along z and the z component of c* is exactly 1/c.
        const Vec3& r = cell.Rec_Lengths;
        const float cgs = Cos_Deg(cell.Rec_Angles[2]), sgs = Sin_Deg(cell.Rec_Angles[2]);
        const float cbs = Cos_Deg(cell.Rec_Angles[1]), sbs = Sin_Deg(cell.Rec_Angles[1]);
        const float ca = Cos_Deg(cell.Angles[0]);
        cell.BL_M = {{{r[0], r[1] * cgs, r[2] * cbs}, {0.0f, r[1] * sgs, -r[2] * sbs * ca}, {0.0f, 0.0f, 1.0f / cell.Lengths[2]}}};
        Invert_Matrix3(cell.BL_M, cell.BL_Minv, ifail);
        if (ifail != 0) Err_Cell.set(" Bad cell parameters ");
    }
}

// Uses the angles as given, without the replacement of small angles by 90 that Set_Cell makes, and
// reports nothing through Err_Cell.
void Reciprocal_Cell(const Vec3& cellv, const Vec3& angl, Vec3& rcell, Vec3& rang, float& volume, float& rec_volume) {
    reciprocal(cellv, angl, rcell, rang, volume, rec_volume);
}

Mat3 Metric_From_Parameters(const Vec3& cellv, const Vec3& angl) { return metric(cellv, angl); }

// Inverts the direct metric in double, which avoids going through the arc cosines of the
// reciprocal angles.
TSML_Math3D::Mat3d Reciprocal_Metric(const TSML_Math3D::Vec3d& cellv, const TSML_Math3D::Vec3d& angl) {
    return TSML_Math3D::Inverse_Matrix3(metric(cellv, angl));
}

// Computes u^T g v. The cast of the first factor carries each product and the sum in double. With
// g = diag(4, 4, 4) and u = v = (1, 1, 0) the result is 8, the squared length.
double Metric_Product(const Vec3& u, const Vec3& v, const Mat3& g) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += static_cast<double>(u[i]) * g[i][j] * v[j];
    return s;
}

// Propagates independent deviations through the partial derivatives of V = a b c w. The angles
// must close a cell, because w is a plain root here and also a divisor below.
void Volume_With_Sigma(const Vec3& cellv, const Vec3& angl, const Vec3& lsig, const Vec3& asig, float& volume,
                       float& sigma) {
    volume = 0.0f;
    sigma = 0.0f;
    const float a = cellv[0], b = cellv[1], c = cellv[2];
    const float ca = Cos_Deg(angl[0]), cb = Cos_Deg(angl[1]), cg = Cos_Deg(angl[2]);
    const float sa = Sin_Deg(angl[0]), sb = Sin_Deg(angl[1]), sg = Sin_Deg(angl[2]);
    const float w = std::sqrt(volume_term(ca, cb, cg));
    volume = a * b * c * w;
    const float sl = std::abs(lsig[0]) + std::abs(lsig[1]) + std::abs(lsig[2]);
    const float sang = std::abs(asig[0]) + std::abs(asig[1]) + std::abs(asig[2]);
    // With all deviations zero the volume is already set and sigma stays 0.
    if (sl == 0.0f && sang == 0.0f) return;
    // Partial derivatives by length: dV/da = b c w. For a 10 x 10 x 10 cell with right angles and
    // deviations of 0.01, each term is 1 and sigma is sqrt(3), about 1.732.
    const float l1 = lsig[0] * b * c * w, l2 = lsig[1] * a * c * w, l3 = lsig[2] * a * b * w;
    const double abc = double(a) * b * c, wd = w;
    // dV/d(alpha) = a b c sin(alpha) (cos(alpha) - cos(beta) cos(gamma)) / w holds per radian,
    // hence the conversion of the deviations from degrees.
    const double t1 = (double(ca) - double(cb) * cg) * (asig[0] * To_Rad) * abc * sa / wd;
    const double t2 = (double(cb) - double(ca) * cg) * (asig[1] * To_Rad) * abc * sb / wd;
    const double t3 = (double(cg) - double(ca) * cb) * (asig[2] * To_Rad) * abc * sg / wd;
    sigma = static_cast<float>(std::sqrt(double(l1) * l1 + double(l2) * l2 + double(l3) * l3 + t1 * t1 + t2 * t2 + t3 * t3));
}

// Sums squared relative deviations and scales the root by the stored Volume, so the record must
// have been filled first. Lengths of 10 with deviations of 0.01 give f = 3.0E-6 and, for a volume
// of 1000, about 1.732, as in Volume_With_Sigma.
float Cell_Volume_Sigma(const Cell_Type& cell) {
    const Vec3& ls = cell.Lengths_Sigma;
    const Vec3& as = cell.Angles_Sigma;
    const float sl = std::abs(ls[0]) + std::abs(ls[1]) + std::abs(ls[2]);
    const float sang = std::abs(as[0]) + std::abs(as[1]) + std::abs(as[2]);
    if (sl == 0.0f && sang == 0.0f) return 0.0f;
    const Vec3& l = cell.Lengths;
    float f = 0.0f;
    for (int i = 0; i < 3; ++i) f += (ls[i] / l[i]) * (ls[i] / l[i]);
    if (sang > 0.0f) {
        const float ca = Cos_Deg(cell.Angles[0]), cb = Cos_Deg(cell.Angles[1]), cg = Cos_Deg(cell.Angles[2]);
        const float sa = Sin_Deg(cell.Angles[0]), sb = Sin_Deg(cell.Angles[1]), sg = Sin_Deg(cell.Angles[2]);
        const float d = volume_term(ca, cb, cg);
        const float ra = as[0] * float(To_Rad), rb = as[1] * float(To_Rad), rg = as[2] * float(To_Rad);
        // Relative form of the angle derivative: dividing by V turns the divisor w into w squared,
        // which is d, and squaring the whole gives d * d.
        f += ra * ra * sa * sa * (ca - cb * cg) * (ca - cb * cg) / (d * d);
        f += rb * rb * sb * sb * (cb - ca * cg) * (cb - ca * cg) / (d * d);
        f += rg * rg * sg * sg * (cg - ca * cb) * (cg - ca * cb) / (d * d);
    }
    return std::sqrt(f) * cell.Volume;
}

} // namespace TSML_Crystal_Metrics
