// The generator construction of a Hermann-Mauguin symbol, one fixed recipe per crystal system. The
// operator list is not minimal: for tetragonal and higher systems it holds one operator per element of
// the point group, the inversion and the lattice centrings excepted.
#include "symmetry/hm_generators.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cell/vector3.hpp"
#include "math/vector_matrix.hpp"

namespace TSML_Symmetry {

namespace {

// Translations here are multiples of small fractions, so this tolerance only absorbs float
// rounding when sums are compared with 0, 0.5 or 1.
constexpr float Tol = 0.0002f;

// The translation is in fractions of the cell and may reach 1 or more, because product does not
// reduce it. Fold_Generator_Translations is the separate step that folds.
struct Op {
    Rot3 R{};
    Vec3f t{};
};

// Images of x, y, z written as matrices.
constexpr Rot3 M_2x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr Rot3 M_2y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
constexpr Rot3 M_2z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
constexpr Rot3 M_mx{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Rot3 M_my{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
constexpr Rot3 M_mz{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};

Rot3 axis2(int d) { return d == 0 ? M_2x : d == 1 ? M_2y : M_2z; }
Rot3 plane(int d) { return d == 0 ? M_mx : d == 1 ? M_my : M_mz; }

using TSML_Math3D::Matrix_Product;

Vec3f rotated(const Rot3& a, const Vec3f& t) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i)
        r[i] = float(a[i][0]) * t[0] + float(a[i][1]) * t[1] + float(a[i][2]) * t[2];
    return r;
}

// (W, w).(R, t) = (W R, W t + w)
Op product(const Op& w, const Op& o) {
    Op r;
    r.R = Matrix_Product(w.R, o.R);
    const Vec3f wt = rotated(w.R, o.t);
    for (int i = 0; i < 3; ++i) r.t[i] = wt[i] + w.t[i];
    return r;
}

// Floor rather than truncation, so a negative value also lands in the cell: -0.25 gives 0.75.
float mod1(float x) { return x - std::floor(x); }

// Cyclic steps over the three axes: next(2) is 0 and prev(0) is 2, so d, next(d), next(next(d))
// visit each axis once.
int next(int d) { return (d + 1) % 3; }
int prev(int d) { return (d + 2) % 3; }

bool holds(const std::array<char, 4>& dir, char c) {
    for (char x : dir)
        if (x == c) return true;
    return false;
}

bool proper(const Rot3& r) { return TSML_Math3D::Determinant_I3(r) > 0; }

// Filled as an aggregate in declaration order, so the fields cannot be reordered alone. The
// recipes write op by fixed index and never grow it; it must be sized beforehand for the largest
// recipe, the 24 operators of cubic. Each recipe returns its operator count, 0 meaning the
// directions do not fit.
struct Builder {
    const HM_Direction_Table& Dir;
    int D;
    char lattice;
    // Refers to the caller's Centric_Flag. A recipe sets it to 0 when the symbol itself implies an
    // inversion, which is then never stored as an operator.
    int& F;
    std::vector<Op> op; // 0-based: op[0] the identity

    char dir(int d, int p) const { return Dir[std::size_t(d)][std::size_t(p)]; }

    // The screw part along d and the glide parts of the letters A, B, C and N of direction d; any other
    // letter goes to other, in the order the letters stand.
    template <class Other> void screw_and_glides(int d, Vec3f& t, Other&& other) const {
        // The components are assigned, not added, so a repeated letter changes nothing. For d = 2,
        // "21" gives z = 1/2 and N gives x = y = 1/2.
        if (dir(d, 0) == '2' && dir(d, 1) == '1') t[d] = 0.5f;
        for (int p = 0; p < 4; ++p) {
            switch (const char c = dir(d, p)) {
            case 'A': t[0] = 0.5f; break;
            case 'B': t[1] = 0.5f; break;
            case 'C': t[2] = 0.5f; break;
            case 'N': t[next(d)] = 0.5f; t[next(next(d))] = 0.5f; break;
            // Digits, slashes and blanks arrive here too, so the callback must ignore whatever it
            // does not know.
            default: other(c); break;
            }
        }
    }

    int triclinic() {
        if (dir(0, 0) == '-') F = 0;
        return 1;
    }

    int monoclinic() {
        int u;
        // The c direction is tried first, then b, then a. Anything but '1' counts, a blank
        // included, so b is found only when c holds '1'.
        if (dir(2, 0) != '1') u = 2;
        else if (dir(1, 0) != '1') u = 1;
        else if (dir(0, 0) != '1') u = 0;
        else return 0; // no unique direction
        // For 2/m only the axis is stored. The glide half can go on the axis because the inversion
        // merely changes its sign, and -1/2 equals 1/2 modulo 1: "21/C" along b gives the two-fold
        // axis with (0, 1/2, 1/2).
        op[1].R = dir(u, 0) == '2' ? axis2(u) : plane(u);
        for (int d = 0; d < 3; ++d) screw_and_glides(d, op[1].t, [](char) {});
        return 2;
    }

    int orthorhombic() {
        // A symbol of planes only, such as mmm, is centric: the operators become the three
        // two-fold axes, and the planes follow from them through the inversion.
        const bool any2 = dir(0, 0) == '2' || dir(1, 0) == '2' || dir(2, 0) == '2';
        int v;
        if (!any2) {
            F = 0;
            v = 0;
        } else {
            v = F;
        }
        for (int d = 0; d < 3; ++d) op[std::size_t(d + 1)].R = (!any2 || dir(d, 0) == '2') ? axis2(d) : plane(d);
        bool dglide = false;
        for (int d = 0; d < 3; ++d) {
            const int e = next(d), f = next(e);
            Vec3f& t = op[std::size_t(d + 1)].t;
            screw_and_glides(d, t, [&](char c) {
                if (c != 'D') return;
                dglide = true;
                // Without an inversion the plane takes 1/4 on all three axes, replacing whatever
                // was set before; with one, the two-fold axis takes 1/4 only across its own
                // direction.
                if (v == 1) t = {0.25f, 0.25f, 0.25f};
                else { t[e] = 0.25f; t[f] = 0.25f; }
            });
        }
        // The d-glide translations are complete as they stand, so the closing and origin steps
        // below must not touch them.
        if (dglide) return 4;
        Vec3f& t2 = op[1].t;
        Vec3f& t3 = op[2].t;
        Vec3f& t4 = op[3].t;
        if (v == 0) {
            auto fold1 = [](float s) { return std::fabs(s - 1.0f) <= Tol ? 0.0f : s; };
            // Two of the axes multiply to the third, so the part along each axis is the sum of the
            // others' parts there, replacing any explicit screw. For P with N, M, A the glides
            // (0,1/2,1/2), (0,0,0), (1/2,0,0) become (1/2,1/2,1/2), (0,1/2,0), (1/2,0,1/2).
            const float a = fold1(t3[0] + t4[0]), b = fold1(t2[1] + t4[1]), c = fold1(t2[2] + t3[2]);
            t2[0] = a;
            t3[1] = b;
            t4[2] = c;
            if (lattice == 'P' || lattice == 'F') return 4;
            std::array<int, 3> mflag{};
            int m = 0;
            for (int d = 0; d < 3; ++d) {
                mflag[d] = holds(Dir[std::size_t(d)], 'M') ? 1 : 0;
                m += mflag[d];
            }
            Vec3f s{0.25f, 0.25f, 0.25f};
            if (lattice == 'I') {
                if (m != 2) return 4;
            } else if (lattice == 'A' || lattice == 'B' || lattice == 'C') {
                if (m == 0 || m == 3) return 4;
                const int a_axis = lattice - 'A';
                if (mflag[std::size_t(a_axis)]) return 4;
                s[std::size_t(a_axis)] = 0;
            } else {
                return 4;
            }
            for (int k = 0; k < 4; ++k) {
                Op& o = op[std::size_t(k)];
                const Vec3f rs = rotated(o.R, s);
                for (int i = 0; i < 3; ++i) {
                    // Conjugation by the shift, t + s - R s. For the axis along z and s = (1/4,
                    // 1/4, 0) it adds (1/2, 1/2, 0); the identity is unchanged. A sum of exactly 1
                    // stays 1.
                    float x = o.t[i] + s[i] - rs[i];
                    if (x > 1.0f) x -= 1.0f;
                    if (x < 0.0f) x += 1.0f;
                    o.t[i] = x;
                }
            }
            return 4;
        }
        if (proper(op[1].R) && proper(op[2].R) && proper(op[3].R)) {
            // Each screw axis adds 1/2, so S counts them: 0, 0.5, 1 or 1.5. The branches place the
            // axes so that the product of two is the third.
            const float S = t2[0] + t3[1] + t4[2];
            if (std::fabs(S) < Tol) return 4;
            if (S <= 0.5f) {
                // One screw axis: with 21 along z, the axis along y gets z = 1/2, giving -x, y,
                // -z+1/2.
                for (int d = 0; d < 3; ++d)
                    if (std::fabs(op[std::size_t(d + 1)].t[d]) >= Tol) op[std::size_t(prev(d) + 1)].t[d] = 0.5f;
            } else if (S <= 1.0f) {
                // Two screw axes: the direction without a screw is sought, and each of the others
                // is offset along its partner. For 21 21 2 both become (1/2, 1/2, 0).
                for (int d = 0; d < 3; ++d)
                    if (std::fabs(op[std::size_t(d + 1)].t[d]) < 1e-6f) {
                        const int e = next(d), f = next(e);
                        op[std::size_t(e + 1)].t[f] = 0.5f;
                        op[std::size_t(f + 1)].t[e] = 0.5f;
                    }
            } else {
                // Three screw axes, none intersecting: (1/2,1/2,0), (0,1/2,1/2), (1/2,0,1/2).
                for (int d = 0; d < 3; ++d) op[std::size_t(d + 1)].t[next(d)] = 0.5f;
            }
            return 4;
        }
        // Two planes and one axis remain; u is the direction of the axis.
        int u = 0;
        for (int d = 0; d < 3; ++d)
            if (proper(op[std::size_t(d + 1)].R)) u = d;
        const bool mn = (dir(0, 0) == 'M' && dir(1, 0) == 'N') || (dir(1, 0) == 'M' && dir(2, 0) == 'N') ||
                        (dir(2, 0) == 'M' && dir(0, 0) == 'N');
        for (int c = 0; c < 3; ++c) {
            // The three operators close only if their translations add to a whole number on every
            // axis. All parts are halves, so signs do not matter.
            const float S = t2[c] + t3[c] + t4[c];
            if (std::fabs(S) < Tol || std::fabs(S - 1.0f) < Tol) continue;
            if (mn) {
                // With M followed cyclically by N a single operator takes the missing half: for M
                // N 21 the x sum is 1/2, and the axis along z becomes (1/2, 0, 1/2).
                op[std::size_t(prev(c) + 1)].t[c] = 0.5f;
            } else {
                // Otherwise both planes end with 1/2 and the axis is kept. For N A 21 the planes
                // (0,1/2,1/2) and (1/2,0,0) become (1/2,1/2,1/2) and (1/2,1/2,0).
                for (int d = 0; d < 3; ++d) {
                    if (d == u) continue;
                    float& x = op[std::size_t(d + 1)].t[c];
                    if (std::fabs(x - 0.5f) > Tol) x = 0.5f;
                }
            }
        }
        return 4;
    }

    int tetragonal() {
        const int count = D == 3 ? 8 : 4;
        const char c = dir(0, 1), g3 = dir(0, 2), g4 = dir(0, 3);
        Op& o2 = op[1];
        if (dir(0, 0) == '-') {
            o2.R = Rot3{{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}};
        } else {
            o2.R = Rot3{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
            Vec3f& t = o2.t;
            if (c == '1') t[2] = 0.25f;
            else if (c == '2') t[2] = 0.5f;
            else if (c == '3') t[2] = 0.75f;
            const bool I = lattice == 'I';
            char step;
            if (g3 == 'N') {
                t[0] = 0.5f;
                step = 'c';
            } else if (g4 == 'N') {
                if (D == 3) t[0] = 0.5f;
                step = D == 1 ? 'b' : 'c';
            } else {
                step = 'c';
            }
            // The steps run only forward, c to b to d to e with some skipped, so the loop ends
            // after four passes at most. For I 41 without inversion the path c, b, d, e gives (0,
            // 1/2, 1/4).
            for (bool done = false; !done;) {
                switch (step) {
                case 'b':
                    t[1] = 0.5f;
                    step = c == '1' ? 'd' : 'e';
                    break;
                case 'c':
                    if (c == '1') step = (F == 1 && I) ? 'b' : 'd';
                    else step = 'e';
                    break;
                case 'd':
                    if (F == 0 && I) {
                        if (D == 1) { t[0] = 0.75f; t[1] = 0.25f; }
                        else { t[0] = 0.25f; t[1] = 0.75f; }
                        done = true;
                    } else {
                        step = 'e';
                    }
                    break;
                default: // e
                    if (dir(1, 1) == '1' || (g4 != 'N' && dir(1, 0) == 'N' && dir(2, 0) == 'M')) t[0] = t[1] = 0.5f;
                    done = true;
                    break;
                }
            }
        }
        // The square of both 4 and -4 is the two-fold axis along z, so only its translation needs
        // computing, as R t + t.
        op[2].R = M_2z;
        {
            const Vec3f r = rotated(o2.R, o2.t);
            for (int i = 0; i < 3; ++i) op[2].t[i] = r[i] + o2.t[i];
        }
        op[3] = product(o2, op[2]);
        if (D == 1) return count;
        Op W;
        auto glide_w = [&](char x) {
            if (x == 'C') W.t = {0, 0, 0.5f};
            else if (x == 'N') W.t = {0.5f, 0.5f, 0.5f};
            else if (x == 'B') W.t = {0.5f, 0.5f, 0};
        };
        if (F == 0) {
            W.R = M_mx;
            glide_w(dir(1, 0));
            // Added to the glide rather than assigned, so x can reach 1: N with B gives (1, 1/2,
            // 0).
            if (g3 == 'N' || g4 == 'N') W.t[0] += 0.5f;
        } else if (dir(1, 0) != '2') {
            W.R = M_mx;
            glide_w(dir(1, 0));
        } else if (dir(2, 0) != '2') {
            W.R = M_2x;
            if (dir(2, 0) == 'C') W.t[2] = 0.5f;
            else if (dir(2, 0) == 'D') { W.t[2] = 0.25f; W.t[1] = 0.5f; }
            if (dir(1, 1) == '1') W.t[0] = W.t[1] = 0.5f;
        } else {
            W.R = Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
            // Only primitive 4n22 symbols without a 21 in the second direction need a z part on
            // the diagonal axis; for 41 it is 3/4.
            if (dir(1, 1) == ' ' && lattice != 'I' && c != ' ') {
                if (c == '1') W.t[2] = 0.75f;
                else if (c == '2') W.t[2] = 0.5f;
                else if (c == '3') W.t[2] = 0.25f;
            }
        }
        if (count == 8)
            for (int k = 0; k < 4; ++k) op[std::size_t(4 + k)] = product(W, op[std::size_t(k)]);
        return count;
    }

    int trigonal_hexagonal() {
        const char c = dir(0, 1);
        int n;
        Op& o2 = op[1];
        if (dir(0, 0) == '6') {
            n = 6;
            o2.R = Rot3{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
            if (c >= '1' && c <= '5') o2.t[2] = float(c - '0') / 6.0f;
            // Successive powers of the six-fold axis, reduced each time: 63 gives z = 1/2, 0, 1/2,
            // 0, 1/2.
            for (int j = 1; j < 5; ++j) {
                op[std::size_t(j + 1)] = product(o2, op[std::size_t(j)]);
                for (float& x : op[std::size_t(j + 1)].t) x = mod1(x);
            }
        } else {
            const bool minus6 = dir(0, 0) == '-' && c == '6';
            if (dir(0, 0) == '3') {
                n = 3;
            } else if (dir(0, 0) == '-' && c == '3') {
                n = 3;
                F = 0;
            } else if (minus6) {
                n = 6;
            } else {
                return 0; // the first direction is no 3-, -3-, 6- or -6-axis
            }
            o2.R = Rot3{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
            if (c == '1') o2.t[2] = 1.0f / 3.0f;
            else if (c == '2') o2.t[2] = 2.0f / 3.0f;
            op[2].R = Rot3{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
            // The square carries twice the screw part: 32 has 2/3, and 4/3 is reduced to 1/3.
            op[2].t[2] = 2.0f * o2.t[2];
            if (op[2].t[2] >= 1.0f) op[2].t[2] -= 1.0f;
            if (minus6) {
                // Letters count only in directions actually read. A c glide puts the mirror of -6
                // at z = 1/4, hence the 1/2 below.
                const bool cglide = (D == 2 || D == 3) && (dir(1, 0) == 'C' || dir(2, 0) == 'C');
                for (int k = 0; k < 3; ++k) {
                    Op& o = op[std::size_t(3 + k)];
                    o.R = op[std::size_t(k)].R;
                    o.R[2][2] = -1;
                    o.t = {0, 0, cglide ? 0.5f : 0.0f};
                }
            }
        }
        if (D == 1) return n;
        Op W;
        const float w3 = mod1(2.0f * o2.t[2]);
        if (dir(1, 0) == '1') {
            if (dir(2, 0) == '2') {
                W.R = Rot3{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
                W.t[2] = w3;
            } else {
                W.R = Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
                if (dir(2, 0) == 'C') W.t[2] = 0.5f;
            }
        } else if (dir(1, 0) == '2') {
            W.R = Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
            // For 31 and 32 this axis passes through the origin; for the six-fold screws it keeps
            // twice their z part, 1/3 for 61.
            W.t[2] = (dir(0, 0) == '3' && (c == '1' || c == '2')) ? 0.0f : w3;
        } else {
            W.R = Rot3{{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
            if (dir(1, 0) == 'C') W.t[2] = 0.5f;
        }
        for (int k = 0; k < n; ++k) op[std::size_t(n + k)] = product(W, op[std::size_t(k)]);
        return 2 * n;
    }

    int cubic() {
        const int count = D == 3 ? 24 : 12;
        const char d1 = dir(0, 0), c = dir(0, 1), d3 = dir(2, 0);
        // A first letter that is a plane, as in m-3 or n-3m, means a centric group; 2, 4 and -4
        // leave the flag as given.
        if (d1 != '2' && d1 != '4' && d1 != '-') F = 0;
        op[1].R = M_2x;
        op[2].R = M_2y;
        op[3].R = M_2z;
        if (d1 == 'N' || d1 == 'D') {
            const float h = d1 == 'N' ? 0.5f : 0.25f;
            op[1].t[1] = op[1].t[2] = h;
            op[2].t[0] = op[2].t[2] = h;
            op[3].t[0] = op[3].t[1] = h;
        }
        // These translations make all three axes screws, as in P 21 3. With F they are not
        // applied.
        if ((d1 == 'A' || d3 == 'D' || c == '1' || c == '3') && lattice != 'F') {
            op[1].t[0] = op[1].t[1] = 0.5f;
            op[2].t[1] = op[2].t[2] = 0.5f;
            op[3].t[2] = op[3].t[0] = 0.5f;
        }
        const Rot3 C{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
        const Rot3 CC = Matrix_Product(C, C);
        for (int k = 0; k < 4; ++k) {
            const Op& o = op[std::size_t(k)];
            // C maps x, y, z to y, z, x, so the translation is just permuted. This and the next
            // line need the first four operators final.
            op[std::size_t(4 + k)] = Op{Matrix_Product(C, o.R), {o.t[1], o.t[2], o.t[0]}};
            op[std::size_t(8 + k)] = Op{Matrix_Product(CC, o.R), {o.t[2], o.t[0], o.t[1]}};
        }
        if (D != 3) return count;
        Op W;
        W.R = d3 == '2' ? Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}} : Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
        if (d3 == 'C') W.t[2] = 0.5f;
        const bool n2 = d3 == 'N' || c == '2';
        const bool d13 = d3 == 'D' || c == '1' || c == '3';
        if (n2) W.t[0] = W.t[1] = 0.5f;
        // Set after the n case, so the quarters win if both conditions hold; the lattice then
        // selects which of them become 3/4. P with 41 ends as (3/4, 1/4, 1/4).
        if (d13) W.t[0] = W.t[1] = 0.25f;
        if (n2) W.t[2] = 0.5f;
        if (d13) {
            W.t[2] = 0.25f;
            if (c == '1' && lattice == 'P') W.t[0] = 0.75f;
            if (c == '1' && lattice == 'I') W.t[1] = W.t[2] = 0.75f;
            if (c == '3' && lattice == 'P') W.t[1] = W.t[2] = 0.75f;
        }
        for (int k = 0; k < 12; ++k) op[std::size_t(12 + k)] = product(W, op[std::size_t(k)]);
        return count;
    }
};

} // namespace

// On false the count and both spans are left untouched. On success entry 0 is not written either,
// so the caller must supply the identity there.
bool HM_Generators_From_Directions(const HM_Direction_Table& directions, int directions_read, int crystal_system,
                                   char lattice, int& Centric_Flag, int& Generator_Count,
                                   std::span<Rot3> Rotations, std::span<Vec3f> Translations) {
    Builder b{directions, directions_read, lattice, Centric_Flag, std::vector<Op>(Max_HM_Generators)};
    b.op[0].R = Identity_Rotation;
    int count = 0;
    switch (crystal_system) {
    case 1: count = b.triclinic(); break;
    case 2: count = b.monoclinic(); break;
    case 3: count = b.orthorhombic(); break;
    case 4: count = b.tetragonal(); break;
    case 5:
    case 6: count = b.trigonal_hexagonal(); break;
    case 7: count = b.cubic(); break;
    default: break;
    }
    if (count == 0) return false;
    // Spans that are too short truncate the list, and Generator_Count reports the shortened
    // length.
    const std::size_t n = std::min(std::size_t(count), std::min(Rotations.size(), Translations.size()));
    for (std::size_t k = 1; k < n; ++k) {
        Rotations[k] = b.op[k].R;
        Translations[k] = b.op[k].t;
    }
    Generator_Count = int(n);
    return true;
}

void Fold_Generator_Translations(int n, int Centric_Flag, std::span<Vec3f> Translations, int* Centric_Code) {
    // A negative n counts as zero, and n beyond the span is cut to its size.
    const std::size_t m = std::min<std::size_t>(std::size_t(std::max(n, 0)), Translations.size());
    for (std::size_t k = 0; k < m; ++k) {
        for (float& t : Translations[k]) t = TSML_Maths::Fold_To_Cell(t);
    }
    // Flag 0 gives code 2 and flag 1 gives code 1; a null pointer skips the output.
    if (Centric_Code) *Centric_Code = 2 - Centric_Flag;
}

} // namespace TSML_Symmetry
