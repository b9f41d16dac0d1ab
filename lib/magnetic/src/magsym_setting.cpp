// Setting change of a magnetic space group. The lattice points of the new cell are all old lattice
// points (integer vectors and old centrings) that fall inside it, so no combination is missed for
// centred standards; the rebuilt list then goes through the canonical ordering of the builders.
#include "magnetic/magsym_setting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "magnetic/magsym_from_ops.hpp"
#include "magsym_support.hpp"
#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_readers.hpp"
#include "symmetry/lattices.hpp"

namespace TSML_Mag_Structures {

using namespace Support;
using Mat3d = std::array<std::array<double, 3>, 3>;

namespace {

double Det3(const Mat3d& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Writes the inverse of a into b. b is left untouched when the determinant is practically zero, so
// it may be used only after a true return.
bool Invert3(const Mat3d& a, Mat3d& b) {
    const double d = Det3(a);
    if (std::fabs(d) < 1.0E-20) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Index pairs running cyclically give the cofactors their signs without a separate
            // factor: b[0][1] becomes (a[2][1]*a[0][2] - a[2][2]*a[0][1]) / d.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            b[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / d;
        }
    return true;
}

std::array<double, 3> Mul(const Mat3d& m, const std::array<double, 3>& v) {
    std::array<double, 3> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Folds into [0,1) while still in double precision. A coordinate within 1e-6 of either cell edge
// becomes exactly 0, so 0.9999999 and 0 give the same lattice point.
Vec3f Fold_D(const std::array<double, 3>& v) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i) {
        double f = v[i] - std::floor(v[i]);
        if (std::fabs(f - 1.0) < 1.0E-6 || std::fabs(f) < 1.0E-6) f = 0.0;
        r[i] = static_cast<float>(f);
    }
    return r;
}

// The 0.0002 rule, modulo the cell edges.
bool Same_Point(const Vec3f& a, const Vec3f& b) {
    float s = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float d = std::fabs(a[i] - b[i]);
        // Takes the shorter way round the cell, which needs both inputs already folded: 0.99995
        // against 0 gives 0.00005, not 0.99995.
        d = std::min(d, 1.0f - d);
        s += d;
    }
    return s < 0.0002f;
}

// An operator in the new setting: integer rotation, folded translation, and theta, which is -1
// with time reversal and 1 without.
struct Work_Op {
    Rot3 rot{};
    Vec3f t{};
    int theta = 1;
};

// Theta takes part in the comparison, so an operator and its time-reversed partner stay two
// entries even where rotation and translation agree.
bool Same_Op(const Work_Op& a, const Work_Op& b) {
    return a.rot == b.rot && a.theta == b.theta && Same_Point(a.t, b.t);
}

} // namespace

// Rewrites Std in the cell given by Setting, with old and new coordinates related by x_old = P
// x_new + p. G is cleared before Std is read, so the two must be different objects. Failures are
// reported through Err_Mag_Structures only, and the later ones leave G partly filled, so a caller
// has to test the error before using G.
void Msg_Setting_Change(std::string_view Setting, const Magnetic_Space_Group_Type& Std, Magnetic_Space_Group_Type& G) {
    G = Magnetic_Space_Group_Type{};
    Reset_Mag_Structures_Error();
    if (Tessera::len_trim(Setting) == 0) {
        Err_Mag_Structures.set(" => The string containing the setting change is empty!");
        return;
    }
    std::array<std::array<float, 3>, 3> mf{};
    std::array<float, 3> pf{};
    TSML_Text_Tools::Read_Transform_Text(Setting, mf, pf);
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
        Err_Mag_Structures.set(" => Wrong setting text: " + TSML_Text_Tools::Err_Text_Tools.message());
        return;
    }
    Mat3d M{}, P{}, Pi{}, Mi{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            M[i][j] = mf[i][j];
            // P is the transpose of M: its columns are the new axes in old coordinates, the form
            // that coordinates and operators need below.
            P[j][i] = mf[i][j];
        }
    const std::array<double, 3> p{pf[0], pf[1], pf[2]};
    // The volume of the new cell in old cells, the same for M and P. The limit below refuses
    // left-handed axes as well as any cell smaller than the old one.
    const double d = Det3(M);
    // Thirds written as decimals may give 0.9999999.
    if (d < 1.0 - 1.0E-4) {
        Err_Mag_Structures.set(" => The transformation matrix should have a positive determinant!");
        return;
    }
    if (!Invert3(P, Pi) || !Invert3(M, Mi)) {
        Err_Mag_Structures.set(" => Wrong setting! Inversion Matrix Failed in Set_Magnetic_Space_Group!");
        return;
    }

    // Transformation texts.
    {
        std::array<std::array<float, 3>, 3> mif{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) mif[i][j] = static_cast<float>(Mi[i][j]);
        std::string mt(80, ' '), ot(80, ' ');
        TSML_Text_Tools::Matrix_Text(mif, mt, "abc");
        // Solving x_old = P x_new + p for x_new gives the shift of the reverse transformation,
        // -P^-1 p.
        const auto o = Mul(Pi, p);
        // Adding 0.0f turns a negative zero, which negating a zero component produces, into plain
        // zero before it is written as text.
        TSML_Text_Tools::Vector_Fraction_Text({static_cast<float>(-o[0]) + 0.0f, static_cast<float>(-o[1]) + 0.0f,
                                               static_cast<float>(-o[2]) + 0.0f},
                                              ot);
        ot = Tessera::trim_both(ot);
        if (!ot.empty() && ot.front() == '(') ot.erase(0, 1);
        if (!ot.empty() && ot.back() == ')') ot.pop_back();
        G.transform_to_standard = Tessera::trim_both(mt) + ";" + ot;
        G.transform_from_standard = Tessera::trim(Setting) + "   -> det:" + " " + Tessera::fmt_F(d, 6, 2);
    }

    // Lattice points of the new cell: v = P^-1 (n + c), folded, over the integer box of P's corners.
    const int m = static_cast<int>(std::lround(d));
    std::vector<Vec3f> old_points;
    // Entry 0 is taken to be the zero vector and skipped; the origin is put in by hand, so a group
    // without stored centrings still has one point.
    for (int i = 1; i < Std.num_centring && i < static_cast<int>(Std.centring_vectors.size()); ++i)
        old_points.push_back(Std.centring_vectors[i]);
    old_points.insert(old_points.begin(), Vec3f{0.0f, 0.0f, 0.0f});
    std::array<int, 3> lo{0, 0, 0}, hi{0, 0, 0};
    // Each bit of c adds one new axis, so c = 5 is the corner reached by axes 0 and 2. The box is
    // widened by one cell on each side: doubling the third axis alone gives the range -1 to 3
    // there.
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            for (int j = 0; j < 3; ++j)
                if (c & (1 << j)) s += P[i][j];
            lo[i] = std::min(lo[i], static_cast<int>(std::floor(s)) - 1);
            hi[i] = std::max(hi[i], static_cast<int>(std::ceil(s)) + 1);
        }
    std::vector<Vec3f> lattice{{0.0f, 0.0f, 0.0f}};
    // Points expected per new cell: a standard with two centring points and a doubled cell gives 2
    // * 2 = 4.
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, Std.num_centring)) * static_cast<std::size_t>(m);
    // The scan goes on once the expected number is reached, because one further distinct point
    // proves that the new axes do not fit the lattice; only that excess stops it early.
    for (int a = lo[0]; a <= hi[0] && lattice.size() <= wanted; ++a)
        for (int b = lo[1]; b <= hi[1]; ++b)
            for (int c = lo[2]; c <= hi[2]; ++c)
                for (const auto& cv : old_points) {
                    // With the third axis doubled, (0,0,1) becomes (0,0,1/2) and is kept, while
                    // (0,0,2) folds back to the origin and is dropped as known.
                    const auto v = Fold_D(Mul(Pi, {a + cv[0], b + cv[1], c + cv[2]}));
                    bool known = false;
                    for (const auto& l : lattice)
                        if (Same_Point(l, v)) known = true;
                    if (!known) lattice.push_back(v);
                }
    // The operator count that the list built below must reach exactly, centring copies included.
    G.multiplicity = static_cast<int>(std::lround(d * Std.multiplicity));
    {
        // The letter is sought from the non-zero vectors only, whereas num_centring and
        // centring_vectors below include the zero vector at the front.
        std::vector<Vec3f> listed(lattice.begin() + 1, lattice.end());
        int count = static_cast<int>(listed.size());
        char letter = 'P';
        if (lattice.size() == wanted) TSML_Symmetry::Lattice_Letter_From_Vectors(count, listed, letter);
        G.lattice_type = std::string(1, letter);
        G.lattice_symbol = std::string(1, letter);
        G.num_centring = static_cast<int>(lattice.size());
        G.centring_vectors = lattice;
    }
    if (lattice.size() != wanted) {
        Err_Mag_Structures.set(" => Error! The total multiplicity has not been recovered");
        return;
    }

    // Operators in the new setting, then their copies by the new lattice points.
    std::vector<Work_Op> work;
    bool integral = true;
    const int n_std = std::min<int>(Std.multiplicity, static_cast<int>(std::min(Std.ops.size(), Std.mag_ops.size())));
    for (int k = 0; k < n_std; ++k) {
        const Rot3& R = Std.ops[k].Rotation;
        Mat3d Rd{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) Rd[i][j] = R[i][j];
        Mat3d RP{}, N{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l) RP[i][j] += Rd[i][l] * P[l][j];
        // N = P^-1 R P is the rotation on the new axes.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l) N[i][j] += Pi[i][l] * RP[l][j];
        Work_Op w;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                w.rot[i][j] = static_cast<int>(std::lround(N[i][j]));
                // A rotation that does not map the new lattice onto itself shows up here as a
                // fraction. Doubling only the first axis under a fourfold rotation about the third
                // gives entries of -0.5 and 2, and the setting is refused.
                if (std::fabs(N[i][j] - w.rot[i][j]) > 1.0E-3) integral = false;
            }
        const auto& t = Std.ops[k].Translation;
        const auto Rp = Mul(Rd, p);
        // The new translation is P^-1 (t + R p - p). An inversion at the origin with p = (1/4,0,0)
        // and unchanged axes gets -1/2, folded to 1/2.
        w.t = Fold_D(Mul(Pi, {t[0] + Rp[0] - p[0], t[1] + Rp[1] - p[1], t[2] + Rp[2] - p[2]}));
        w.theta = Theta(Std.mag_ops[k]);
        // Old operators can coincide in the new cell. With axes (a+b)/2, (b-a)/2 and 2c the
        // determinant is 1, but the old centring (1/2,1/2,0) becomes a whole translation, so its
        // copies merge here.
        bool dup = false;
        for (auto it = work.rbegin(); it != work.rend() && !dup; ++it) dup = Same_Op(*it, w);
        if (!dup) work.push_back(w);
    }
    // The count is fixed before the list grows, so only the original images are shifted, not
    // copies made by an earlier lattice point.
    const std::size_t images = work.size();
    for (std::size_t j = 1; j < lattice.size() && integral; ++j)
        for (std::size_t e = 0; e < images; ++e) {
            // Taken by value, since push_back may move the storage of work.
            Work_Op w = work[e];
            w.t = Fold({w.t[0] + lattice[j][0], w.t[1] + lattice[j][1], w.t[2] + lattice[j][2]});
            bool dup = false;
            // Copies already present through the old centrings are dropped: 16 images that include
            // a centring, with 4 lattice points, give 64 candidates but 32 operators.
            for (auto it = work.rbegin(); it != work.rend() && !dup; ++it) dup = Same_Op(*it, w);
            if (!dup) work.push_back(w);
        }
    if (!integral || static_cast<int>(work.size()) != G.multiplicity) {
        Err_Mag_Structures.set(" => Error! The total multiplicity has not been recovered");
        return;
    }

    Resize_Ops(G, work.size());
    for (std::size_t i = 0; i < work.size(); ++i) {
        G.ops[i] = {work[i].rot, work[i].t};
        // The moment matrix is rebuilt as det(R) * theta * R from the new rotation. Theta is
        // stored beside it because the matrix alone does not show it: a mirror with time reversal
        // has its own rotation as moment matrix.
        G.mag_ops[i] = {Moment_Of(work[i].rot, work[i].theta), static_cast<float>(work[i].theta)};
    }
    G.shubnikov_number = Std.shubnikov_number;
    G.bns_number = Std.bns_number.view();
    G.og_number = Std.og_number.view();
    G.bns_symbol = Std.bns_symbol.view();
    G.og_symbol = Std.og_symbol.view();
    G.magnetic_type = Std.magnetic_type;
    // Must be copied before the ordering call at the end, which takes the notation from G.
    G.mxyz_notation = Std.mxyz_notation;
    G.parent_number = Std.parent_number;
    G.parent_symbol = Std.parent_symbol.view();
    G.crystal_system = Std.crystal_system.view();
    G.standard_setting = false;
    G.has_magnetic_cell = true;
    Msg_Canonical_Order(G, true, G.mxyz_notation);
}

} // namespace TSML_Mag_Structures
