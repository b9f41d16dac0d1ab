// Conventional cell from two-fold axes: one case per crystal family, sharing the centring test, the
// determinant rule, the small lattice-vector search and the final cell build.
#include "cell/conventional_cell.hpp"

#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/integer_arith.hpp"
#include "math/tolerance.hpp"
#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

namespace {

using TSML_Cell_Detail::Acos_Deg;
using TSML_Cell_Detail::Cos_Deg;
using TSML_Cell_Detail::Euclidean_Norm;
using TSML_Math3D::Dot_Product;

constexpr const char* Coplanar_Text = "Conventional cell not found: coplanar basis vectors";
constexpr const char* Trigonal_Fail_Text = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";

// One instance serves one call. The references are the caller's own outputs, so tr and message
// change as the search goes on, while cell is written only in finish(). Row r of tr and vector
// v[r] describe the same axis, so a change to one needs the same change to the other.
struct Search {
    const Twofold_Axes_Type& tf;
    Cell_Type& cell;
    Mat3i& tr;
    std::string& message;
    bool& ok;
    float sin_tol;
    float tol;
    std::array<Vec3, 3> v{}; // chosen Cartesian a, b, c

    void say(std::string_view text) {
        if (message.empty()) message = std::string(text);
        else Tessera::assign_fixed(message, text);
    }
    Vec3 cart(const Vec3i& d) const {
        Vec3 r{};
        for (int i = 0; i < 3; ++i)
            r[i] = static_cast<float>(d[0]) * tf.Cart_A[i] + static_cast<float>(d[1]) * tf.Cart_B[i] +
                   static_cast<float>(d[2]) * tf.Cart_C[i];
        return r;
    }
    // Lattice translation of the input cell that is not a primitive vector of it.
    bool centred(const Vec3i& s) const { return !TSML_Maths::Is_Coprime_Vector(s, 3); }
    // Builds the test vector for centring: rows (1, 1, 0) and (-1, 1, 0) add up to (0, 2, 0),
    // whose common factor 2 shows that (a + b)/2 is a lattice point. This reading needs a
    // primitive input cell.
    Vec3i sum(std::initializer_list<int> rows) const {
        Vec3i s{};
        for (int r : rows)
            for (int i = 0; i < 3; ++i) s[i] += tr[r][i];
        return s;
    }
    // |det|, after negating row 3 (or row `row`) and its vector when det < 0.
    int det_rule(int row = 2) {
        // The determinant is the new cell's volume in units of the input cell, so it counts
        // lattice points when the input is primitive. Negating one axis makes the set right-handed
        // and keeps the lattice line it follows.
        const int det = TSML_Math3D::Determinant_I3(tr);
        if (det < 0) {
            for (int i = 0; i < 3; ++i) {
                tr[row][i] = -tr[row][i];
                v[row][i] = -v[row][i];
            }
        }
        return std::abs(det);
    }
    float axis_angle(int i, int j) const {
        Vec3 ui{}, uj{};
        for (int k = 0; k < 3; ++k) {
            ui[k] = tf.Cart_Axes[i][k] / tf.Axis_Length[i];
            uj[k] = tf.Cart_Axes[j][k] / tf.Axis_Length[j];
        }
        return Acos_Deg(Dot_Product(ui, uj));
    }
    bool near(float angle, float target) const { return std::abs(angle - target) < tol; }
    void use_axes(int ia, int ib, int ic) {
        const int idx[3] = {ia, ib, ic};
        for (int r = 0; r < 3; ++r) {
            tr[r] = tf.Direct_Axes[idx[r]];
            v[r] = tf.Cart_Axes[idx[r]];
        }
    }
    // Only lengths and angles reach Set_Cell, not the orientation of v. ok becomes true here, so a
    // case that must report failure after building the cell has to clear it afterwards.
    void finish() {
        Vec3 len{};
        std::array<Vec3, 3> u{};
        for (int r = 0; r < 3; ++r) {
            len[r] = Euclidean_Norm(v[r]);
            for (int k = 0; k < 3; ++k) u[r][k] = v[r][k] / len[r];
        }
        const Vec3 ang{Acos_Deg(Dot_Product(u[1], u[2])), Acos_Deg(Dot_Product(u[2], u[0])),
                       Acos_Deg(Dot_Product(u[0], u[1]))};
        Set_Cell(len, ang, cell, "C");
        ok = true;
    }
    void coplanar() {
        ok = false;
        say(Coplanar_Text);
    }
    // Vectors of the search box, in its order, passing the bound-3 coprimality test.
    template <class F> void box(F&& visit) const {
        // At most 7*7*4 = 196 vectors. c starts at 0 because d and -d lie on the same line; with c
        // = 0 both can still appear. The visitor returns false to stop the search.
        for (int a = -3; a <= 3; ++a)
            for (int b = -3; b <= 3; ++b)
                for (int c = 0; c <= 3; ++c) {
                    const Vec3i d{a, b, c};
                    if (!TSML_Maths::Is_Coprime_Vector(d, 3)) continue;
                    if (!visit(d)) return;
                }
    }
    // sin_tol is the sine of the angular tolerance, so |cos| below it means within that angle of
    // 90 degrees: about 0.052 for 3 degrees. A zero-length vector counts as not perpendicular.
    bool perpendicular(const Vec3& x, const Vec3& y) const {
        const float lx = Euclidean_Norm(x), ly = Euclidean_Norm(y);
        if (!(lx > 0.0f) || !(ly > 0.0f)) return false;
        return std::abs(Dot_Product(x, y) / (lx * ly)) < sin_tol;
    }

    // The single two-fold axis becomes b; a and c are the two shortest non-collinear lattice
    // vectors found perpendicular to it.
    void monoclinic() {
        tr[1] = tf.Direct_Axes[0];
        v[1] = tf.Cart_Axes[0];
        std::vector<Vec3i> cand;
        std::vector<float> cand_len;
        box([&](const Vec3i& d) {
            const Vec3 t = cart(d);
            if (!perpendicular(t, v[1])) return true;
            // Drops multiples and opposites of a line already kept, such as (1, 0, 0) after (-1,
            // 0, 0), as a and c need different directions.
            for (const Vec3i& c : cand)
                if (TSML_Maths::Is_Collinear(d, c, 3)) return true;
            cand.push_back(d);
            cand_len.push_back(Euclidean_Norm(t));
            return true;
        });
        if (cand.size() < 2) {
            ok = false;
            say("Error in monoclinic cell");
            return;
        }
        std::size_t ia = 0;
        for (std::size_t i = 1; i < cand.size(); ++i)
            if (cand_len[i] < cand_len[ia]) ia = i;
        // If ic started at ia, no other candidate could be shorter and a and c would coincide.
        std::size_t ic = ia == 0 ? 1 : 0;
        for (std::size_t i = 0; i < cand.size(); ++i)
            if (i != ia && cand_len[i] < cand_len[ic]) ic = i;
        tr[0] = cand[ia];
        tr[2] = cand[ic];
        v[0] = cart(cand[ia]);
        v[2] = cart(cand[ic]);
        const int det = det_rule(1);
        // An acute beta is made obtuse by reversing b and c together: 80 becomes 100 degrees, and
        // the two sign changes leave the determinant positive.
        if (Dot_Product(v[0], v[2]) > 0.0f) {
            for (int r = 1; r <= 2; ++r)
                for (int i = 0; i < 3; ++i) {
                    tr[r][i] = -tr[r][i];
                    v[r][i] = -v[r][i];
                }
        }
        if (det == 0) return coplanar();
        if (det == 1) say("Monoclinic, primitive cell");
        else if (det == 2) {
            if (centred(sum({1, 2}))) say("Monoclinic, A-centred cell");
            else if (centred(sum({0, 1, 2}))) say("Monoclinic, I-centred cell");
            else if (centred(sum({0, 1}))) say("Monoclinic, C-centred cell");
        } else {
            say("Error in monoclinic cell");
        }
        finish();
        // finish() has set ok to true, so the failure is recorded after it; the cell is still
        // built in this case.
        if (det >= 3) ok = false;
    }

    // Three axes at right angles mean orthorhombic; otherwise two of them at 120 or 60 degrees
    // serve as a and b of a hexagonal setting, and c has to be searched for.
    void three_axes() {
        int imin = 0, imax = 0;
        for (int i = 1; i < 3; ++i) {
            if (tf.Axis_Length[i] < tf.Axis_Length[imin]) imin = i;
            if (tf.Axis_Length[i] > tf.Axis_Length[imax]) imax = i;
        }
        // With strict comparisons the two indices agree only when all three lengths are equal;
        // both are then 0, and 3 - 0 - 0 would point past the last axis. Otherwise the three
        // indices add up to 3, so 2 and 0 leave 1.
        int imid = 1;
        if (imin == imax) {
            imin = 0;
            imid = 1;
            imax = 2;
        } else {
            imid = 3 - imin - imax;
        }
        use_axes(imin, imid, imax);
        const bool ortho = perpendicular(v[0], v[1]) && perpendicular(v[1], v[2]) && perpendicular(v[2], v[0]);
        if (ortho) {
            const int det = det_rule();
            if (det == 0) return coplanar();
            if (det == 1) say("Orthorhombic, Primitive cell");
            else if (det == 2) {
                if (centred(sum({1, 2}))) say("Orthorhombic, A-centred cell");
                else if (centred(sum({0, 1, 2}))) say("Orthorhombic, I-centred cell");
                else if (centred(sum({0, 1}))) say("Orthorhombic, C-centred cell");
                else if (centred(sum({0, 2}))) say("Orthorhombic, B-centred cell");
            } else {
                say("Orthorhombic, F-centred cell");
            }
            return finish();
        }
        const int ids[3] = {imin, imid, imax};
        // ang[i] is the angle between the two axes other than i, so which names the axis to leave
        // out.
        const float ang[3] = {axis_angle(ids[1], ids[2]), axis_angle(ids[2], ids[0]), axis_angle(ids[0], ids[1])};
        int which = -1, s = 1;
        for (int i = 0; i < 3 && which < 0; ++i)
            if (near(ang[i], 120.0f)) which = i;
        if (which < 0) {
            for (int i = 0; i < 3 && which < 0; ++i)
                if (near(ang[i], 60.0f)) which = i;
            // Reversing one of two axes at 60 degrees puts them at 120, the gamma of the hexagonal
            // setting.
            s = -1;
        }
        if (which < 0) {
            ok = false;
            say(Trigonal_Fail_Text);
            return;
        }
        const std::array<Vec3i, 3> rows{tr[0], tr[1], tr[2]};
        const std::array<Vec3, 3> vecs{v[0], v[1], v[2]};
        int na = 0, nb = 2;
        if (which == 0) {
            na = 1;
            nb = 2;
        } else if (which == 1) {
            na = 0;
            nb = 2;
        } else {
            na = 0;
            nb = 1;
        }
        tr[0] = rows[na];
        v[0] = vecs[na];
        for (int i = 0; i < 3; ++i) {
            tr[1][i] = s * rows[nb][i];
            v[1][i] = static_cast<float>(s) * vecs[nb][i];
        }
        ok = false;
        bool found = false;
        // The first hit in box order becomes c and ends the search; det_rule() may still reverse
        // it below.
        box([&](const Vec3i& d) {
            const Vec3 t = cart(d);
            if (perpendicular(t, v[0]) && perpendicular(t, v[1])) {
                tr[2] = d;
                found = true;
                return false;
            }
            return true;
        });
        if (!found) {
            say(Trigonal_Fail_Text);
            return;
        }
        ok = true;
        v[2] = cart(tr[2]);
        const int det = det_rule();
        if (det == 0) return coplanar();
        if (det == 1) say("Primitive hexagonal cell");
        else if (det == 3) {
            // The test vector is 2a + b + c. A common factor, 3 in this case, means that (2/3,
            // 1/3, 1/3) is a lattice point, which is the obverse setting.
            const Vec3i w{2 * tr[0][0] + tr[1][0] + tr[2][0], 2 * tr[0][1] + tr[1][1] + tr[2][1],
                          2 * tr[0][2] + tr[1][2] + tr[2][2]};
            say(centred(w) ? "Rhombohedral, obverse setting cell" : "Rhombohedral, reverse setting cell");
        }
        finish();
    }

    // A tetragonal lattice has c and four axes in the plane normal to it, 45 degrees apart. A pair
    // at 45 or 135 degrees joins a cell edge and a face diagonal, and the shorter is the edge: for
    // a = 4 the diagonal is 5.66. The axis left unmarked is c.
    void tetragonal() {
        std::array<bool, 5> marked{};
        int ia = -1, ib = -1;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 5; ++j) {
                const float an = axis_angle(i, j);
                if (!near(an, 45.0f) && !near(an, 135.0f)) continue;
                marked[i] = marked[j] = true;
                const int m = tf.Axis_Length[i] <= tf.Axis_Length[j] ? i : j;
                // The first edge goes to ia and each later pair overwrites ib. With edges 0 and 1
                // and diagonals 3 and 4 the pairs give 0, 0, 1, 1, so ia = 0 and ib = 1.
                if (ia < 0) ia = m;
                else ib = m;
            }
        int ic = -1;
        for (int k = 0; k < 5 && ic < 0; ++k)
            if (!marked[k]) ic = k;
        if (ia < 0 || ib < 0 || ic < 0) {
            ok = false;
            say("Basis vectors a-b not found!");
            return;
        }
        use_axes(ia, ib, ic);
        const int det = det_rule();
        if (det == 0) return coplanar();
        // Unlike monoclinic(), this returns before finish(), so the cell is not rebuilt, though tr
        // already holds the rejected axes.
        if (det >= 3) {
            ok = false;
            say("Error in tetragonal cell");
            return;
        }
        say(det == 1 ? "Tetragonal, Primitive cell" : "Tetragonal, I-centred cell");
        finish();
    }

    void hexagonal(float lattol) {
        int ia = -1, ib = -1;
        // The axes come sorted by length, so the scan meets the shortest pairs first; a and b must
        // also agree in length within lattol.
        for (int i = 0; i < 6 && ia < 0; ++i)
            for (int j = i + 1; j < 7; ++j)
                if (near(axis_angle(i, j), 120.0f) && std::abs(tf.Axis_Length[i] - tf.Axis_Length[j]) < lattol) {
                    ia = i;
                    ib = j;
                    break;
                }
        if (ia < 0) {
            ok = false;
            return;
        }
        int ic = -1;
        // ia and ib need no skipping: the angle of an axis with itself is 0, which fails the 90
        // degree test.
        for (int k = 0; k < 7 && ic < 0; ++k)
            if (near(axis_angle(k, ia), 90.0f) && near(axis_angle(k, ib), 90.0f)) ic = k;
        if (ic < 0) {
            ok = false;
            say("The c-axis of a hexagonal cell was not found!");
            return;
        }
        use_axes(ia, ib, ic);
        const int det = det_rule();
        if (det == 0) return coplanar();
        say(det == 1 ? "Hexagonal, Primitive cell" : "Hexagonal, centred cell? possible mistake");
        finish();
    }

    void cubic(float lattol) {
        auto len_ok = [&](int i, int j) { return std::abs(tf.Axis_Length[i] - tf.Axis_Length[j]) < lattol; };
        auto right = [&](int i, int j) { return near(axis_angle(i, j), 90.0f); };
        int ia = -1, ib = -1, ic = -1;
        // The nine axes of a cubic lattice are three edges and six face diagonals. [1 1 0], [1 -1
        // 0] and [0 0 1] are mutually perpendicular too, but for an edge of 4 their lengths are
        // 5.66, 5.66 and 4, so the length test rejects them.
        for (int i = 0; i < 7 && ia < 0; ++i)
            for (int j = i + 1; j < 8 && ia < 0; ++j)
                for (int k = j + 1; k < 9; ++k)
                    if (right(i, j) && right(i, k) && right(j, k) && len_ok(i, j) && len_ok(i, k) && len_ok(j, k)) {
                        ia = i;
                        ib = j;
                        ic = k;
                        break;
                    }
        if (ia < 0) {
            ok = false;
            say("Pseudo-cubic but tolerance too small ... ");
            return;
        }
        use_axes(ia, ib, ic);
        const int det = det_rule();
        if (det == 0) return coplanar();
        if (det == 1) say("Cubic, Primitive cell");
        else if (det == 2) {
            if (centred(sum({1, 2}))) say("Cubic, A-centred cell");
            else if (centred(sum({0, 1, 2}))) say("Cubic, I-centred cell");
            else if (centred(sum({0, 1}))) say("Cubic, C-centred cell");
            else if (centred(sum({0, 2}))) say("Cubic, B-centred cell");
        } else {
            say("Cubic, F-centred cell");
        }
        finish();
    }
};

} // namespace

void Get_Conventional_Cell(const Twofold_Axes_Type& twofold, Cell_Type& cell, Mat3i& trans, std::string& message,
                           bool& ok, std::optional<float> lattol) {
    // The caller gets this identity back when the number of axes is not one of the cases below.
    trans = Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    ok = true;
    const float ltol = lattol.value_or(0.2f);
    // cos(90 - tol) equals sin(tol). The values follow the member order of Search, and v is left
    // zero.
    Search s{twofold, cell, trans, message, ok, Cos_Deg(90.0f - twofold.Angle_Tol), twofold.Angle_Tol};
    switch (twofold.Axis_Count) {
    case 1: s.monoclinic(); break;
    case 3: s.three_axes(); break;
    case 5: s.tetragonal(); break;
    case 7: s.hexagonal(ltol); break;
    case 9: s.cubic(ltol); break;
    // A lattice without two-fold axes, count 0, ends here as well; the cell is left as it was.
    default:
        ok = false;
        s.say("Wrong number of two-fold axes! " + Tessera::fmt_I(twofold.Axis_Count, 3));
        break;
    }
}

} // namespace TSML_Crystal_Metrics
