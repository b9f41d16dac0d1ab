/*
 * Builds the text of the data base from the group numbers. For one group, pir_generate_zone_centre
 * makes the records at k = 0 from the real representations of the point group, and
 * pir_generate_k_types makes those of the other k-types by inducing small representations of the
 * little group over the star and bringing them to real form. pir_generate_data_base runs both per
 * group on several threads, joins the records in group order, writes them with pir_generate_text,
 * then reads that text back and tests its records. Translations are integers in 24ths and
 * k-vectors integers in twelfths, so phases can be tested exactly. A failed Pir_Status ends the
 * run, while a k-type that cannot be built is named in the statistics and skipped.
 */
#include "pir_generate.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <numeric>
#include <sstream>
#include <thread>

#include "little_group.hpp"
#include "math/fortran_format.hpp"
#include "zak_irreps.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "symmetry/symmetry_error.hpp"

namespace pir {
namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Rep = std::vector<std::vector<double>>;  // per element, d x d row after row

Pir_Status fail(std::string m) { return {false, std::move(m)}; }

// The lists share one index: R[i], C[i] and row mul[i] belong to the same operation. Element 0 has
// to be the identity, because characters() starts its closure there and ends the powers of a
// generator when they reach index 0.
struct Point_Group {
    std::vector<TSML_Symmetry::Rot3> R;  // lattice basis; element 0 the identity
    std::vector<Mat3> C;                 // the same operations on Cartesian axes
    std::vector<std::vector<int>> mul;   // mul[a][b] = index of R_a R_b
    int n() const { return static_cast<int>(R.size()); }
};

// Rotations in lattice axes have integer entries, so products can be compared exactly when a
// multiplication table is built; the Cartesian forms would need a tolerance.
TSML_Symmetry::Rot3 product(const TSML_Symmetry::Rot3& a, const TSML_Symmetry::Rot3& b) {
    TSML_Symmetry::Rot3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) c[i][j] += a[i][l] * b[l][j];
    return c;
}

// Cartesian form A R A^-1 of a rotation; hexagonal axes a = (1, 0, 0), b = (-1/2, sqrt3/2, 0).
Mat3 cartesian(const TSML_Symmetry::Rot3& r, bool hexagonal) {
    // a holds the cell axes as columns and ai is its inverse. For hexagonal axes the in-plane part
    // is {{1, -1/2}, {0, h}} with h = sqrt3/2, whose inverse has 1/(2h) and 1/h. Otherwise both
    // stay unit matrices and the rotation comes back unchanged.
    Mat3 a{}, ai{}, c{}, t{};
    for (int i = 0; i < 3; ++i) a[i][i] = ai[i][i] = 1.0;
    if (hexagonal) {
        const double h = std::sqrt(3.0) / 2.0;
        a[0][1] = -0.5;
        a[1][1] = h;
        ai[0][1] = 0.5 / h;
        ai[1][1] = 1.0 / h;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) t[i][j] += a[i][l] * r[l][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) c[i][j] += t[i][l] * ai[l][j];
    return c;
}

// Matrices are stored row after row, so diagonal element i sits at i * d + i.
double trace(const std::vector<double>& m, int d) {
    double s = 0;
    for (int i = 0; i < d; ++i) s += m[static_cast<std::size_t>(i * d + i)];
    return s;
}

// The one-dimensional characters as phases in twelfths of a turn (orders 1, 2, 3, 4, 6 divide 12).
std::vector<std::vector<int>> characters(const Point_Group& g) {
    // A character is fixed by its values on generators. Generators are picked, each element is
    // written as a product of them, the allowed phases are tried in all combinations, and those
    // that agree with the whole multiplication table are kept. For the trivial group there are no
    // generators, total stays 1 and the one character {0} results.
    const int n = g.n();
    std::vector<int> gens;
    std::vector<bool> in(static_cast<std::size_t>(n), false);
    // Rebuilds the set reached from the identity by left multiplication with the generators. In a
    // finite group such products already include the inverses, so this is the generated subgroup.
    auto close = [&]() {
        std::fill(in.begin(), in.end(), false);
        in[0] = true;
        bool grew = true;
        while (grew) {
            grew = false;
            for (int a = 0; a < n; ++a)
                if (in[static_cast<std::size_t>(a)])
                    for (int s : gens) {
                        const int c = g.mul[static_cast<std::size_t>(s)][static_cast<std::size_t>(a)];
                        if (!in[static_cast<std::size_t>(c)]) in[static_cast<std::size_t>(c)] = grew = true;
                    }
        }
    };
    close();
    // An element becomes a generator when the earlier ones do not reach it. At the end the whole
    // group is reached, which the walk below needs to give each element a phase.
    for (int e = 1; e < n; ++e)
        if (!in[static_cast<std::size_t>(e)]) {
            gens.push_back(e);
            close();
        }
    // every element as generator times an element reached before
    std::vector<int> via_gen(static_cast<std::size_t>(n), -1), via_rest(static_cast<std::size_t>(n), -1), order_seen{0};
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    seen[0] = true;
    // Breadth-first walk in which a newly found c is gens[s] times an element met before it.
    // order_seen thus lists an element after its via_rest, so chi can be filled in a single pass
    // in that order.
    for (std::size_t q = 0; q < order_seen.size(); ++q)
        for (std::size_t s = 0; s < gens.size(); ++s) {
            const int c = g.mul[static_cast<std::size_t>(gens[s])][static_cast<std::size_t>(order_seen[q])];
            if (!seen[static_cast<std::size_t>(c)]) {
                seen[static_cast<std::size_t>(c)] = true;
                via_gen[static_cast<std::size_t>(c)] = static_cast<int>(s);
                via_rest[static_cast<std::size_t>(c)] = order_seen[q];
                order_seen.push_back(c);
            }
        }
    std::vector<std::vector<int>> out;
    // a generator of order m takes the multiples of 12/m only
    std::vector<int> ord;
    for (int s : gens) {
        // Counts the powers of s until they come back to the identity. For a fourfold rotation e
        // runs through s^2, s^3 and the identity and m ends at 4, so its phases are the multiples
        // of 12/4 = 3 twelfths: 0, 3, 6 and 9.
        int m = 1, e = s;
        while (e != 0 && m < 13) {
            e = g.mul[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)];
            ++m;
        }
        ord.push_back(m);
    }
    std::vector<int> v(gens.size(), 0);
    std::size_t total = 1;
    for (int m : ord) total *= static_cast<std::size_t>(m);
    // code is a mixed-radix number with one digit per generator. For orders 2 and 3 total is 6,
    // and code 5 has the digits 1 and 2, which give the phases 1 * 6 = 6 and 2 * 4 = 8 twelfths.
    for (std::size_t code = 0; code < total; ++code) {
        std::size_t c = code;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto m = static_cast<std::size_t>(ord[i]);
            v[i] = static_cast<int>(c % m) * (12 / ord[i]);
            c /= m;
        }
        std::vector<int> chi(static_cast<std::size_t>(n), 0);
        for (std::size_t q = 1; q < order_seen.size(); ++q) {
            const int e = order_seen[q];
            chi[static_cast<std::size_t>(e)] = (v[static_cast<std::size_t>(via_gen[static_cast<std::size_t>(e)])] +
                                                chi[static_cast<std::size_t>(via_rest[static_cast<std::size_t>(e)])]) % 12;
        }
        // Correct generator orders do not make a character, since relations between generators can
        // still fail. Two mirrors at 60 degrees are conjugate, so the phases 0 on one and 6 on the
        // other contradict the table and are rejected here.
        bool hom = true;
        for (int a = 0; a < n && hom; ++a)
            for (int b = 0; b < n && hom; ++b)
                hom = (chi[static_cast<std::size_t>(a)] + chi[static_cast<std::size_t>(b)]) % 12 ==
                      chi[static_cast<std::size_t>(g.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)])];
        if (hom) out.push_back(chi);
    }
    return out;
}

std::vector<double> character_of(const Rep& r, int d) {
    std::vector<double> c;
    for (const auto& m : r) c.push_back(trace(m, d));
    return c;
}

// Both lists must have the same length and element order; the caller compares the sizes before it
// calls.
bool same_character(const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1.0E-6) return false;
    return true;
}

// mats has one dim x dim matrix per element, in the order of the Point_Group. type is 1 for a real
// representation that is also irreducible over the complex numbers, and 3 for a complex character
// joined with its conjugate.
struct Irrep {
    Rep mats;
    int dim = 1, type = 1;
};

// The real representations of a point group and its complex characters joined with their conjugates.
// complex, when given, receives every complex character (phases in twelfths), conjugates included.
bool point_group_irreps(const Point_Group& pg, bool cubic, std::vector<Irrep>& irreps,
                        std::vector<std::vector<int>>* complex = nullptr) {
    const int n = pg.n();
    const double two_pi = 6.283185307179586;
    std::vector<std::vector<double>> chars;
    std::vector<std::vector<int>> real1;
    // Sum of the squared dimensions of the complex irreducible representations found so far. For a
    // finite group this sum equals the order, so covered == n proves that the list is complete.
    // The 24 rotations of the cube give 1 + 1 + 4 + 9 + 9 = 24.
    int covered = 0;
    const auto ch = characters(pg);
    for (const auto& chi : ch) {
        bool real = true;
        // Phases 0 and 6 twelfths are the values 1 and -1, the real ones a character can take.
        for (int v : chi) real = real && (v == 0 || v == 6);
        if (!real) continue;
        Irrep ir;
        for (int v : chi) ir.mats.push_back({v == 0 ? 1.0 : -1.0});
        chars.push_back(character_of(ir.mats, 1));
        irreps.push_back(ir);
        real1.push_back(chi);
        ++covered;
    }
    // a complex character joined with its conjugate: the rotation block of its phase
    for (const auto& chi : ch) {
        bool real = true;
        for (int v : chi) real = real && (v == 0 || v == 6);
        if (real) continue;
        // Both members of a conjugate pair go to the caller, who uses them singly as small
        // representations, whereas irreps receives one joined block for the pair.
        if (complex) complex->push_back(chi);
        std::vector<int> conj;
        // The conjugate has the negative phase, taken modulo 12 so that 0 stays 0. Of the phases
        // (0, 3, 6, 9) and (0, 9, 6, 3) the first is kept: for the second, conj is the
        // lexicographically smaller list and the loop moves on.
        for (int v : chi) conj.push_back((12 - v) % 12);
        if (conj < chi) continue;  // one of each pair
        Irrep ir;
        ir.dim = 2;
        ir.type = 3;
        for (int v : chi) {
            const double c = std::cos(two_pi * v / 12.0), s = std::sin(two_pi * v / 12.0);
            // The rows are (cos, sin) and (-sin, cos). pir_generate_k_types writes a complex entry
            // in real form with the same signs, so the two arrangements have to change together.
            ir.mats.push_back({c, s, -s, c});
        }
        chars.push_back(character_of(ir.mats, 2));
        irreps.push_back(ir);
        // The block stands for two one-dimensional representations, so it counts 1 + 1 and not 2 *
        // 2.
        covered += 2;
    }
    // higher dimensions: the vector representation, its in-plane part and the quadratic forms of the cubic
    // groups, each times a real character
    std::vector<std::pair<Rep, int>> bases;
    {
        Rep v3, v2, e2;
        bool plane = true;
        for (const auto& c : pg.C) {
            std::vector<double> m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.push_back(c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            v3.push_back(m);
            // The upper left 2 x 2 blocks multiply like the group if z goes to plus or minus
            // itself in all operations. One operation that tips the z axis makes plane false and
            // v2 is not used.
            plane = plane && std::fabs(c[0][2]) + std::fabs(c[1][2]) + std::fabs(c[2][0]) + std::fabs(c[2][1]) < 1.0E-9;
            v2.push_back({c[0][0], c[0][1], c[1][0], c[1][1]});
            const double r6 = std::sqrt(6.0), r2 = std::sqrt(2.0);
            // The rows are the normalised forms 2z^2 - x^2 - y^2 and x^2 - y^2 as coefficients of
            // x^2, y^2 and z^2. Squares do not see signs, hence the absolute values of the
            // rotation's entries in the sum below.
            const std::array<std::array<double, 3>, 2> e = {{{-1 / r6, -1 / r6, 2 / r6}, {1 / r2, -1 / r2, 0}}};
            std::vector<double> q;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    double s = 0;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                            s += e[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] * std::fabs(c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) *
                                 e[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)];
                    q.push_back(s);
                }
            e2.push_back(q);
        }
        if (plane) bases.emplace_back(v2, 2);
        // The quadratic forms are a representation when the operations are signed permutations of
        // the Cartesian axes. That holds for cubic groups and for their subgroups, so the flag may
        // also be set for a little co-group, but not for hexagonal axes, where entries such as
        // -1/2 occur.
        if (cubic) bases.emplace_back(e2, 2);
        bases.emplace_back(v3, 3);
        // the plane normal to an invariant axis: a coordinate axis or a body diagonal
        const double r6 = std::sqrt(6.0), r2 = std::sqrt(2.0);
        std::vector<std::array<std::array<double, 3>, 3>> frames = {
            {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}};
        for (double s2 : {1.0, -1.0})
            for (double s3 : {1.0, -1.0})
                frames.push_back({{{-1 / r6, -s2 / r6, 2 * s3 / r6}, {1 / r2, -s2 / r2, 0}, {1, s2, s3}}});
        // A frame has two orthonormal vectors of the plane and, as its third row, the axis normal
        // to it. The axis may have any length, because it serves to test invariance and does not
        // enter the matrices. For the diagonal (1, s2, s3) the first row gives (-1 - 1 + 2) /
        // sqrt6 = 0, so it is normal to the axis.
        for (const auto& f : frames) {
            Rep r;
            bool inv = true;
            for (const auto& c : pg.C) {
                std::array<double, 3> w{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) w[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * f[2][static_cast<std::size_t>(j)];
                // The axis may be kept or reversed by an operation; in both cases the plane is
                // mapped onto itself. A single operation that moves the axis elsewhere rules the
                // frame out.
                const bool same = std::fabs(w[0] - f[2][0]) + std::fabs(w[1] - f[2][1]) + std::fabs(w[2] - f[2][2]) < 1e-9;
                const bool opp = std::fabs(w[0] + f[2][0]) + std::fabs(w[1] + f[2][1]) + std::fabs(w[2] + f[2][2]) < 1e-9;
                inv = inv && (same || opp);
                std::vector<double> m;
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b) {
                        double x = 0;
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j)
                                x += f[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
                                     f[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)];
                        m.push_back(x);
                    }
                r.push_back(m);
            }
            if (inv) bases.emplace_back(r, 2);
        }
    }
    for (const auto& [base, d] : bases)
        for (const auto& chi : real1) {
            // With the squares summing to n nothing can be missing, so the remaining products are
            // passed over.
            if (covered >= n) break;
            Irrep ir;
            ir.dim = d;
            for (int e = 0; e < n; ++e) {
                auto m = base[static_cast<std::size_t>(e)];
                // Phase 6 is the value -1. Multiplying by such a character can give a new
                // representation: with a sixfold axis the rotations by 0, 60, 120 and 180 degrees
                // have plane traces 2, 1, -1, -2, and the character that is -1 on the 60 degree
                // rotation turns them into 2, -1, -1, 2.
                if (chi[static_cast<std::size_t>(e)] == 6)
                    for (auto& x : m) x = -x;
                ir.mats.push_back(m);
            }
            const auto c = character_of(ir.mats, d);
            double norm = 0;
            for (double x : c) norm += x * x;
            // The sum of squared characters equals the order exactly when a real representation is
            // irreducible over the complex numbers. The quadratic forms on the 12 rotations of a
            // tetrahedron give 4 * 4 + 8 * 1 = 24, not 12, so they are dropped there; the joined
            // pair of complex characters covers them.
            if (std::fabs(norm - n) > 1.0E-6) continue;
            bool known = false;
            // Different bases and characters can lead to equivalent representations. Equal
            // characters mean equivalence, so a repeat is skipped and does not count towards
            // covered.
            for (const auto& k : chars) known = known || (k.size() == c.size() && same_character(k, c));
            if (known) continue;
            chars.push_back(c);
            irreps.push_back(ir);
            covered += d * d;
        }
    // False means that the bases tried here do not reach all representations; irreps then holds an
    // incomplete list that must not be used.
    return covered == n;
}

}  // namespace

// Appends one record per real representation of the point group. At k = 0 lattice translations act
// as the unit matrix, so the matrices follow from the rotations alone and the fractional
// translations appear in the operators. The order in which point_group_irreps finds the
// representations sets the label numbers. On failure out may already hold some records of the
// group.
Pir_Status pir_generate_zone_centre(int number, std::vector<Pir_Gen_Record>& out) {
    using namespace TSML_Symmetry;
    SpaceGroup_Type G;
    Set_SpaceGroup(std::to_string(number), G);
    const std::string gname = "group " + std::to_string(number) + " (" + Pir_Group_Symbols[static_cast<std::size_t>(number - 1)] + ")";
    if (Err_Symmetry.Err_Flag || G.Ops.empty() || G.Lattice_Count < 1) return fail("the library cannot build " + gname);
    // Multiplicity counts the centring translations too, so dividing by Lattice_Count leaves one
    // operator per rotation, for instance 192 / 4 = 48. The first nop operators of the list are
    // taken as that set.
    const int nop = G.Multiplicity / G.Lattice_Count;
    if (nop < 1 || nop > Pir_Max_Nop || nop > static_cast<int>(G.Ops.size())) return fail(gname + ": bad operator count");
    const bool hex = G.Hexagonal || G.Crystal_System.str().rfind("Trigonal", 0) == 0 || G.Crystal_System.str().rfind("Hexagonal", 0) == 0;
    Point_Group pg;
    std::vector<Op_Matrix> W;
    for (int i = 0; i < nop; ++i) {
        const auto& o = G.Ops[static_cast<std::size_t>(i)];
        pg.R.push_back(o.Rotation);
        pg.C.push_back(cartesian(o.Rotation, hex));
        Op_Matrix w{};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) w[r][c] = 24LL * o.Rotation[r][c];
            // Translations become 24ths in the range 0 to 23: 1/3 gives 8 and -1/4 gives -6, which
            // the next step turns into 18. Rounding absorbs the inexact form of values such as
            // 1/3.
            long long t = std::lround(static_cast<double>(o.Translation[r]) * 24.0) % 24;
            if (t < 0) t += 24;
            w[r][3] = t;
        }
        w[3][3] = 24;
        // The 16 numbers share the denominator in w[3][3] and are divided together. With a
        // translation of 1/2, entry 12 over 24, the common divisor is 12: rotation entries become
        // 1 or -1 times 2, the translation 1 and the denominator 2.
        pir_data_reduce_vector(std::span<long long>(&w[0][0], 16));
        W.push_back(w);
    }
    const int n = pg.n();
    // -1 marks a product that has not been found. A remaining -1 stops the generator, since the
    // table entries are used as indices without a further check.
    pg.mul.assign(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), -1));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const auto c = product(pg.R[static_cast<std::size_t>(a)], pg.R[static_cast<std::size_t>(b)]);
            for (int e = 0; e < n; ++e)
                if (pg.R[static_cast<std::size_t>(e)] == c) pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = e;
            if (pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] < 0) return fail(gname + ": the rotations are not closed");
        }

    std::vector<Irrep> irreps;
    if (!point_group_irreps(pg, G.Crystal_System.str().rfind("Cubic", 0) == 0, irreps))
        return fail(gname + ", k = GM: the representations of the point group could not be completed");
    int label = 0;
    for (const Irrep& ir : irreps) {
        Pir_Gen_Record rec;
        rec.group = number;
        rec.label = "GM" + std::to_string(++label);
        rec.dim = ir.dim;
        rec.type = ir.type;
        // Four groups of four: the constant part (0, 0, 0)/1, then one row per parameter with its
        // denominator. Rows without a direction are zero, but their denominators are 1 so that a
        // division by them is defined.
        rec.kvectors.push_back({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
        rec.ops = W;
        for (int e = 0; e < n; ++e) {
            std::vector<double> m = ir.mats[static_cast<std::size_t>(e)];
            for (double& x : m) {
                // Computed entries are replaced by the stored constants they match within 1.0E-4.
                // The index is 1-based, with 0 for no match, hence idx - 1 below. An entry outside
                // the table could not be expressed in the data base, so it is an error here.
                const int idx = pir_data_constant_index(x);
                if (idx == 0)
                    return fail(gname + ", k = GM, representation " + rec.label + ": the matrix entry " + std::to_string(x) +
                                " is not one of the constants");
                x = Pir_Constants[static_cast<std::size_t>(idx - 1)];
            }
            rec.matrices.push_back(m);
        }
        out.push_back(std::move(rec));
    }
    return {};
}

// Lays the records out for the reader of pir_data: three heading lines, then per record a line of
// numbers, the k-vectors and, per operator, its 16 integers, an optional shift line and the
// matrix. Records are numbered from 1 in the order given, so the caller has to supply them sorted
// by group.
std::string pir_generate_text(const std::vector<Pir_Gen_Record>& records) {
    using Tessera::fmt_I;
    std::ostringstream out;
    out << "Physically Irreducible Representations of the 230 Crystallographic Space Groups\n"
        << "Generated from the space groups of the library\n"
        << "Settings as built from the group numbers; k-type labels other than GM are the generator's own\n";
    int nrec = 0;
    for (const auto& r : records) {
        std::string sym = Pir_Group_Symbols[static_cast<std::size_t>(r.group - 1)], lab = r.label;
        // Symbol and label stand between quotes in fields of fixed width. resize pads with blanks
        // and would also cut a longer text, so labels must differ within their first 8 characters.
        sym.resize(10, ' ');
        lab.resize(8, ' ');
        out << fmt_I(++nrec, 5) << fmt_I(r.group, 4) << " \"" << sym << "\" \"" << lab << '"' << fmt_I(r.dim, 3)
            << fmt_I(r.type, 3) << fmt_I(r.star_arms, 3) << fmt_I(r.nk, 3) << fmt_I(static_cast<long long>(r.ops.size()), 3) << '\n';
        for (const auto& k : r.kvectors) {
            for (int v : k) out << fmt_I(v, 4);
            out << '\n';
        }
        for (std::size_t o = 0; o < r.ops.size(); ++o) {
            for (const auto& row : r.ops[o])
                for (long long v : row) out << fmt_I(v, 4);
            out << '\n';
            // Shift lines appear for records with parameters, which fill shifts with one entry per
            // operator; a record at a fixed k leaves the list empty and has no such line.
            if (!r.shifts.empty()) {
                for (long long v : r.shifts[o]) out << fmt_I(v, 4);
                out << '\n';
            }
            std::string line;
            for (double x : r.matrices[o]) {
                std::string s;
                // Five decimals are enough for the constant to be found again: 0.8660254 is
                // written as 0.86603, well within the 1.0E-4 used for matching. Values close to 0,
                // 1 and -1 are shortened to keep the text small.
                if (std::fabs(x) < 1.0E-4) s = "0";
                else if (std::fabs(x - 1) < 1.0E-4) s = "1";
                else if (std::fabs(x + 1) < 1.0E-4) s = "-1";
                else {
                    s = Tessera::fmt_F(x, 10, 5);
                    s = s.substr(s.find_first_not_of(' '));
                }
                // Breaks the matrix between numbers before a line would pass 80 characters. The
                // line is not empty when this happens, because a single number is much shorter, so
                // no blank line is written.
                if (line.size() + s.size() + 1 > 80) {
                    out << line << '\n';
                    line.clear();
                }
                line += ' ' + s;
            }
            out << line << '\n';
        }
    }
    return out.str();
}

namespace {

// Runs work(i) for i = 0 .. count-1 on the processor's cores; the first failure in index order is returned,
// so the result does not depend on the scheduling.
Pir_Status for_each_index(int count, const std::function<Pir_Status(int)>& work) {
    // One slot per index, with its size fixed before the threads start. Threads write to different
    // elements, so no lock is needed.
    std::vector<Pir_Status> status(static_cast<std::size_t>(std::max(count, 0)));
    std::atomic<int> next{0};
    auto run = [&] {
        // The atomic counter hands out each index once. A failure does not stop the others; the
        // remaining indices are still worked through. work has to report trouble through its
        // status, because an exception that leaves a pool thread ends the program.
        for (int i = next++; i < count; i = next++) status[static_cast<std::size_t>(i)] = work(i);
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    // The calling thread takes part through run(), so the pool gets one thread fewer and stays
    // empty for a count of 0 or 1.
    const int threads = static_cast<int>(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 16u));
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, count); ++t) pool.emplace_back(run);
    run();
    for (auto& th : pool) th.join();
    for (const auto& s : status)
        if (!s.ok) return s;
    return {};
}

}  // namespace

// Generates the groups first_group to last_group, joins them and checks the result as a reader
// would see it. text is untouched when a group fails, but it already holds the generated text when
// reading back or a multiplication test fails, so the returned status decides whether it may be
// used. An empty range generates no groups.
Pir_Status pir_generate_data_base(std::string& text, int first_group, int last_group, Pir_Gen_Stats* stats) {
    // the groups are independent; the cubic ones, the longest, start first
    const int count = std::max(0, last_group - first_group + 1);
    std::vector<std::vector<Pir_Gen_Record>> per(static_cast<std::size_t>(count));
    std::vector<Pir_Gen_Stats> per_stats(static_cast<std::size_t>(count));
    if (auto s = for_each_index(count, [&](int i) {
            const int g = last_group - i;
            auto& recs = per[static_cast<std::size_t>(i)];
            if (auto s = pir_generate_zone_centre(g, recs); !s.ok) return s;
            return pir_generate_k_types(g, recs, per_stats[static_cast<std::size_t>(i)]);
        });
        !s.ok)
        return s;
    std::vector<Pir_Gen_Record> recs;
    Pir_Gen_Stats local;
    Pir_Gen_Stats& st = stats ? *stats : local;
    // per[i] belongs to group last_group - i, so counting down restores ascending order: for
    // groups 1 to 230, i = 229 is group 1. The order fixes the record numbers and keeps the
    // records of a group together.
    for (int i = count - 1; i >= 0; --i) {
        for (auto& r : per[static_cast<std::size_t>(i)]) recs.push_back(std::move(r));
        const auto& ps = per_stats[static_cast<std::size_t>(i)];
        // The counts are added to what the caller's object already holds, so totals over several
        // calls are possible and a fresh count needs a fresh object.
        st.k_types += ps.k_types;
        st.written += ps.written;
        st.left_out.insert(st.left_out.end(), ps.left_out.begin(), ps.left_out.end());
    }
    text = pir_generate_text(recs);
    Pir_Tables tab;
    if (auto s = pir_data_read_text(tab, text, "PIR_data.txt"); !s.ok) return s;
    // Record numbers start at 1 and entry 0 of the tables is unused, hence i + 1. The tables are
    // only read during the tests, so the threads can share them.
    return for_each_index(tab.Record_Limit(), [&](int i) -> Pir_Status {
        const int r = i + 1;
        if (auto s = pir_data_test_multiplication_table(tab, r); !s.ok)
            return fail("group " + std::to_string(tab.Pir_Sg_Number[static_cast<std::size_t>(r)]) + ", representation " +
                        tab.Pir_Irrep_Label[static_cast<std::size_t>(r)] + ": " + s.message);
        return {};
    });
}

}  // namespace pir

// ---- k-types other than the zone centre ----

namespace pir {
namespace {

using cd = std::complex<double>;
using CMat = std::vector<cd>;  // n x n row after row

// A product of a k-vector in twelfths and a translation in 24ths counts in 1/288 of a turn. It is
// a whole number of turns exactly when it is divisible by KD * 24, which the tests below check in
// integers.
constexpr int KD = 12;  // k-vector components in twelfths

// One group as the k-type code needs it. pg, W and tau share the operator index, one entry per
// rotation. tau repeats the translations of W with the fixed denominator 24, since the reduced
// matrices have denominators that vary between operators.
struct Group_Data {
    TSML_Symmetry::SpaceGroup_Type G;
    Point_Group pg;
    std::vector<Op_Matrix> W;
    std::vector<std::array<int, 3>> tau;      // translations in 24ths
    std::vector<std::array<int, 3>> centring;  // centring vectors in 24ths
    bool cubic = false;
    std::string name;
};

// Fills g by appending to its lists, so g has to be freshly constructed. On success the
// multiplication table is complete and centring has at least one vector.
Pir_Status setup_group(int number, Group_Data& g) {
    using namespace TSML_Symmetry;
    Set_SpaceGroup(std::to_string(number), g.G);
    g.name = "group " + std::to_string(number) + " (" + Pir_Group_Symbols[static_cast<std::size_t>(number - 1)] + ")";
    if (Err_Symmetry.Err_Flag || g.G.Ops.empty() || g.G.Lattice_Count < 1) return fail("the library cannot build " + g.name);
    const int nop = g.G.Multiplicity / g.G.Lattice_Count;
    const bool hex = g.G.Hexagonal || g.G.Crystal_System.str().rfind("Trigonal", 0) == 0 || g.G.Crystal_System.str().rfind("Hexagonal", 0) == 0;
    g.cubic = g.G.Crystal_System.str().rfind("Cubic", 0) == 0;
    for (int i = 0; i < nop; ++i) {
        const auto& o = g.G.Ops[static_cast<std::size_t>(i)];
        g.pg.R.push_back(o.Rotation);
        g.pg.C.push_back(cartesian(o.Rotation, hex));
        Op_Matrix w{};
        std::array<int, 3> t{};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) w[r][c] = 24LL * o.Rotation[r][c];
            long long v = std::lround(static_cast<double>(o.Translation[r]) * 24.0) % 24;
            if (v < 0) v += 24;
            w[r][3] = v;
            t[r] = static_cast<int>(v);
        }
        w[3][3] = 24;
        pir_data_reduce_vector(std::span<long long>(&w[0][0], 16));
        g.W.push_back(w);
        g.tau.push_back(t);
    }
    const int n = g.pg.n();
    g.pg.mul.assign(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), -1));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const auto c = product(g.pg.R[static_cast<std::size_t>(a)], g.pg.R[static_cast<std::size_t>(b)]);
            for (int e = 0; e < n; ++e)
                if (g.pg.R[static_cast<std::size_t>(e)] == c) g.pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = e;
            if (g.pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] < 0) return fail(g.name + ": the rotations are not closed");
        }
    for (const auto& c : g.G.Centring_Vectors) {
        std::array<int, 3> v{};
        // Adding 24 before the second remainder brings negative values into 0 to 23: a centring
        // component of -1/2 gives -12 and ends as 12.
        for (std::size_t i = 0; i < 3; ++i) v[i] = static_cast<int>(((std::lround(static_cast<double>(c[i]) * 24.0) % 24) + 24) % 24);
        g.centring.push_back(v);
    }
    // The zero vector adds no condition to the reciprocal-lattice test, so a primitive cell needs
    // no special case.
    if (g.centring.empty()) g.centring.push_back({0, 0, 0});
    return {};
}

using KInt = std::array<int, 3>;  // a k-vector in twelfths

// h (twelfths) in the reciprocal lattice: integral, and integral on every centring vector.
bool in_reciprocal_lattice(const KInt& h, const Group_Data& g) {
    for (int v : h)
        if (v % KD != 0) return false;
    for (const auto& c : g.centring) {
        // For the centring (1/2, 1/2, 0), stored as (12, 12, 0), the vector h = (12, 0, 0) gives
        // 144 and fails, while (12, 12, 0) gives 288 and passes.
        const long long s = static_cast<long long>(h[0]) * c[0] + static_cast<long long>(h[1]) * c[1] + static_cast<long long>(h[2]) * c[2];
        if (s % (KD * 24) != 0) return false;
    }
    return true;
}

// k acts on translations from the left, so (k R).t = k.(R t) and applying A and then B gives k (A
// B). The star, the cosets and the induced phases below depend on this order of factors.
KInt times(const KInt& k, const TSML_Symmetry::Rot3& R) {  // the row vector k R
    KInt o{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) o[static_cast<std::size_t>(j)] += k[static_cast<std::size_t>(i)] * R[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return o;
}

// The points k0 + sum of p_d dirs[d]. k0 is in twelfths and zero at the free coordinates, so a
// parameter is the value of its own coordinate. The mask has one bit per Laue operation, of which
// there are at most 48, so 64 bits suffice.
struct K_Type {
    KInt k0{};
    std::vector<std::array<int, 3>> dirs;   // integer parameter directions, one per free coordinate
    std::vector<int> free;                  // the free coordinate of each direction
    std::uint64_t mask = 0;                 // stabilizer in the Laue group
};

// Null space of the rows (integer), as vectors with 1 at a free coordinate and 0 at the other free ones,
// scaled to integers.
void fixed_space(const std::vector<std::array<int, 3>>& rows, std::vector<std::array<int, 3>>& dirs, std::vector<int>& freec) {
    // Gauss-Jordan elimination with the largest entry of a column as pivot. An empty list of rows
    // leaves the three coordinates free and gives the unit vectors; rows of rank 3 give no
    // direction at all.
    std::vector<std::array<double, 3>> m;
    for (const auto& r : rows) m.push_back({double(r[0]), double(r[1]), double(r[2])});
    std::vector<int> pivots;
    std::size_t row = 0;
    for (int c = 0; c < 3 && row < m.size(); ++c) {
        std::size_t best = row;
        for (std::size_t r = row; r < m.size(); ++r)
            if (std::fabs(m[r][static_cast<std::size_t>(c)]) > std::fabs(m[best][static_cast<std::size_t>(c)])) best = r;
        if (std::fabs(m[best][static_cast<std::size_t>(c)]) < 1e-9) continue;
        std::swap(m[best], m[row]);
        const double p = m[row][static_cast<std::size_t>(c)];
        for (auto& x : m[row]) x /= p;
        // Rows above the pivot are cleared as well as those below, so that each pivot coordinate
        // can be read off directly in terms of the free ones.
        for (std::size_t r = 0; r < m.size(); ++r)
            if (r != row) {
                const double f = m[r][static_cast<std::size_t>(c)];
                for (int j = 0; j < 3; ++j) m[r][static_cast<std::size_t>(j)] -= f * m[row][static_cast<std::size_t>(j)];
            }
        pivots.push_back(c);
        ++row;
    }
    dirs.clear();
    freec.clear();
    for (int f = 0; f < 3; ++f) {
        if (std::find(pivots.begin(), pivots.end(), f) != pivots.end()) continue;
        std::array<double, 3> v{};
        v[static_cast<std::size_t>(f)] = 1;
        for (std::size_t r = 0; r < pivots.size(); ++r) v[static_cast<std::size_t>(pivots[r])] = -m[r][static_cast<std::size_t>(f)];
        int scale = 1;
        // Takes the smallest multiple that makes the vector integral. The row (2, -1, 0) reduces
        // to (1, -1/2, 0); the free coordinate 1 then gives (1/2, 1, 0), which scale 2 turns into
        // (1, 2, 0), and coordinate 2 gives (0, 0, 1).
        for (int s = 1; s <= 12; ++s) {
            bool ok = true;
            for (double x : v) ok = ok && std::fabs(x * s - std::round(x * s)) < 1e-9;
            if (ok) {
                scale = s;
                break;
            }
        }
        dirs.push_back({int(std::lround(v[0] * scale)), int(std::lround(v[1] * scale)), int(std::lround(v[2] * scale))});
        freec.push_back(f);
    }
}

// The Wyckoff positions of the symmorphic group with the reciprocal lattice and the Laue class, found on a
// grid of twelfths: points with the same stabilizer joined along their fixed directions and over the
// orbits of the group.
std::vector<K_Type> k_types(const Group_Data& g) {
    // k and -k are to fall into one type, so the inversion is added to the point group. The
    // operations of the group keep their places and the negatives follow them; mask bits refer to
    // this combined list.
    std::vector<TSML_Symmetry::Rot3> laue = g.pg.R;
    bool has_inv = false;
    for (const auto& r : laue) {
        bool inv = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) inv = inv && r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] == (i == j ? -1 : 0);
        has_inv = has_inv || inv;
    }
    if (!has_inv)
        for (const auto& r : g.pg.R) {
            auto m = r;
            for (auto& row : m)
                for (auto& x : row) x = -x;
            laue.push_back(m);
        }
    // The box must be a period of the reciprocal lattice. With centring by halves (1, 0, 0) may be
    // absent but (2, 0, 0) is present, and with the three-point R centring (3, 0, 0) is. The grid
    // therefore has 24 or 36 points along each axis.
    const int box = g.centring.size() == 3 && g.G.Lattice_Letter.str() == "R" ? 3 : 2;
    const int N = KD * box;
    // Wraps the components into the box, negative ones included, and packs them into one number;
    // point() undoes this. Wrapping is allowed because the box edges are reciprocal-lattice
    // vectors.
    auto idx = [&](KInt p) {
        for (auto& x : p) x = ((x % N) + N) % N;
        return (p[0] * N + p[1]) * N + p[2];
    };
    auto point = [&](int i) { return KInt{i / (N * N), (i / N) % N, i % N}; };
    std::vector<KInt> lat;
    // reciprocal-lattice vectors inside the box (twelfths): integral vectors passing the centring test
    for (int a = 0; a < box; ++a)
        for (int b = 0; b < box; ++b)
            for (int c = 0; c < box; ++c) {
                const KInt h{a * KD, b * KD, c * KD};
                if (in_reciprocal_lattice(h, g)) lat.push_back(h);
            }
    // Gives the smallest index among the copies of p shifted by lattice vectors, so two points are
    // equivalent exactly when their results agree. In a primitive cell (12, 0, 0) shifts to (24,
    // 0, 0), which wraps to the origin, and the result is 0.
    auto canon = [&](const KInt& p) {
        int best = -1;
        for (const auto& h : lat) {
            const int i = idx({p[0] + h[0], p[1] + h[1], p[2] + h[2]});
            if (best < 0 || i < best) best = i;
        }
        return best;
    };
    const int total = N * N * N;
    std::vector<int> parent(static_cast<std::size_t>(total), -1);
    std::vector<std::uint64_t> mask(static_cast<std::size_t>(total), 0);
    // Union-find lookup that shortens the path while it climbs. parent stays -1 for points that
    // are not canonical, so it may be called with results of canon() alone.
    std::function<int(int)> find = [&](int x) {
        while (parent[static_cast<std::size_t>(x)] != x) x = parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        return x;
    };
    std::vector<int> canon_points;
    for (int i = 0; i < total; ++i) {
        const KInt p = point(i);
        if (canon(p) != i) continue;
        parent[static_cast<std::size_t>(i)] = i;
        canon_points.push_back(i);
        std::uint64_t m = 0;
        // Bit r is set when operation r maps p to itself up to a reciprocal-lattice vector. The
        // masks of the canonical points have to be complete before the next loop, which compares
        // the masks of different points.
        for (std::size_t r = 0; r < laue.size(); ++r)
            if (canon(times(p, laue[r])) == i) m |= std::uint64_t(1) << r;
        mask[static_cast<std::size_t>(i)] = m;
    }
    auto unite = [&](int a, int b) {
        a = find(a);
        b = find(b);
        // The smaller index becomes the root, so the classes and their order in the map below do
        // not depend on the order of the joins.
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    std::vector<std::vector<std::array<int, 3>>> dirs_of(static_cast<std::size_t>(total));
    for (int i : canon_points) {
        const KInt p = point(i);
        // Points of one orbit have the same type, although their stabilizers are in general
        // conjugate and not equal.
        for (const auto& R : laue) unite(i, canon(times(p, R)));
        std::vector<std::array<int, 3>> rows;
        for (std::size_t r = 0; r < laue.size(); ++r)
            if (mask[static_cast<std::size_t>(i)] >> r & 1U) {
                // v (R - I) = 0: the columns of R - I are the rows of the system
                for (int j = 0; j < 3; ++j) {
                    std::array<int, 3> row{};
                    for (int a = 0; a < 3; ++a) row[static_cast<std::size_t>(a)] = laue[r][static_cast<std::size_t>(a)][static_cast<std::size_t>(j)] - (a == j ? 1 : 0);
                    rows.push_back(row);
                }
            }
        std::vector<std::array<int, 3>> dirs;
        std::vector<int> fr;
        fixed_space(rows, dirs, fr);
        // the whole line or plane through p: its points with the same stabilizer, past the special ones
        for (const auto& d : dirs)
            for (int st = 1; st < N; ++st) {
                // Going on after a point with a different mask matters: special points cut a line
                // into pieces, and the pieces beyond them still belong to the same type. N steps
                // would lead back to p, so st stops at N - 1.
                const int q = canon({p[0] + st * d[0], p[1] + st * d[1], p[2] + st * d[2]});
                if (mask[static_cast<std::size_t>(q)] == mask[static_cast<std::size_t>(i)]) unite(i, q);
            }
    }
    // one k-type per class; its representative the member whose constant part is smallest
    std::map<int, K_Type> types;
    // Score of the representative chosen so far for a class, keyed like types by the root.
    std::map<int, int> score;
    for (int i : canon_points) {
        const int root = find(i);
        const KInt p = point(i);
        std::vector<std::array<int, 3>> rows;
        for (std::size_t r = 0; r < laue.size(); ++r)
            if (mask[static_cast<std::size_t>(i)] >> r & 1U)
                for (int j = 0; j < 3; ++j) {
                    std::array<int, 3> row{};
                    for (int a = 0; a < 3; ++a) row[static_cast<std::size_t>(a)] = laue[r][static_cast<std::size_t>(a)][static_cast<std::size_t>(j)] - (a == j ? 1 : 0);
                    rows.push_back(row);
                }
        K_Type t;
        fixed_space(rows, t.dirs, t.free);
        t.mask = mask[static_cast<std::size_t>(i)];
        // constant part: zero at the free coordinates
        std::array<double, 3> k0 = {double(p[0]), double(p[1]), double(p[2])};
        for (std::size_t d = 0; d < t.dirs.size(); ++d) {
            // A direction is non-zero at its own free coordinate and zero at the others, so the
            // components can be removed one after another. With direction (1, 2, 0) and free
            // coordinate 1, the point (3, 6, 0) gives c = 6 / 2 = 3 and the constant part (0, 0,
            // 0).
            const double c = k0[static_cast<std::size_t>(t.free[d])] / t.dirs[d][static_cast<std::size_t>(t.free[d])];
            for (int a = 0; a < 3; ++a) k0[static_cast<std::size_t>(a)] -= c * t.dirs[d][static_cast<std::size_t>(a)];
        }
        bool integral = true;
        for (double x : k0) integral = integral && std::fabs(x - std::round(x)) < 1e-9;
        // A constant part between grid points cannot be stored in twelfths, so this member does
        // not stand for its class.
        if (!integral) continue;
        t.k0 = {int(std::lround(k0[0])), int(std::lround(k0[1])), int(std::lround(k0[2]))};
        // Small absolute values count first and fewer minus signs second: (6, 0, 0) scores 600 and
        // (-6, 0, 0) scores 601. On a tie the earlier point stays, which keeps the choice
        // reproducible.
        int sc = 0;
        for (int x : t.k0) sc += std::abs(x) * 100;
        for (int x : t.k0) sc += x < 0 ? 1 : 0;
        const auto it = score.find(root);
        if (it == score.end() || sc < it->second) {
            score[root] = sc;
            types[root] = t;
        }
    }
    std::vector<K_Type> out;
    for (auto& [r, t] : types) out.push_back(t);
    // Points come first, then lines, planes and the general position. Within a dimension the order
    // by root is kept, and it decides the numbers in the labels, so a change here renames
    // representations.
    std::stable_sort(out.begin(), out.end(), [](const K_Type& a, const K_Type& b) { return a.dirs.size() < b.dirs.size(); });
    return out;
}

// Row-major product of square matrices. Induced matrices consist largely of zero blocks, and
// passing over exact zeros saves most of the work there.
CMat cmul(const CMat& a, const CMat& b, int n) {
    CMat c(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i)
        for (int l = 0; l < n; ++l) {
            const cd x = a[static_cast<std::size_t>(i * n + l)];
            if (x == cd{}) continue;
            for (int j = 0; j < n; ++j) c[static_cast<std::size_t>(i * n + j)] += x * b[static_cast<std::size_t>(l * n + j)];
        }
    return c;
}

}  // namespace

namespace {

// The records pass the multiplication-table test once written and read back. Records with parameters
// are tested away from the test's own values (the whole base is tested there before it is written),
// since a basis that holds at one k of the type alone would pass there.
bool records_pass(std::vector<Pir_Gen_Record> recs) {
    // The list is taken by value so that the labels can be overwritten here; the final ones are
    // given after the records have been accepted.
    for (auto& r : recs) r.label = "X";
    Pir_Tables tab;
    // Going through the text tests what a reader will get, with entries rounded to five decimals
    // and matched to the constants again, and not the more exact numbers in memory.
    if (!pir_data_read_text(tab, pir_generate_text(recs), "PIR_data.txt").ok) return false;
    for (int r = 1; r <= tab.Record_Limit(); ++r) {
        // With a fixed k the parameters play no part, so one test is enough.
        if (tab.Pir_K_Fixed[static_cast<std::size_t>(r)]) {
            if (!pir_data_test_multiplication_table(tab, r).ok) return false;
            continue;
        }
        for (const std::array<double, 3>& p : {std::array<double, 3>{0.37, 0.29, 0.71}, std::array<double, 3>{-0.23, 1.41, 0.05}})
            if (!pir_data_test_multiplication_table(tab, r, p).ok) return false;
    }
    return true;
}

// Modalist's small representations (Zak's method) of the little group at kd, as matrices of the group
// elements {h|tau_h} with the stored translations (empty for rotations outside the little co-group, whose
// members have local >= 0). The phase convention is exp(2 pi i k.t): a translation t - tau_h away from
// the stored element multiplies its matrix by exp(2 pi i kd.(t - tau_h)).
bool zak_small(const Group_Data& g, const std::array<double, 3>& kd, const std::vector<int>& local,
               std::vector<std::pair<int, std::vector<CMat>>>& smalls) {
    using namespace modalist;
    const int n = g.pg.n();
    const auto un = [](int i) { return static_cast<std::size_t>(i); };
    // The operators go to places 1 to n of an array of 50 with place 0 unused, so a larger group
    // has to be refused before anything is filled.
    if (n > 48) return false;
    std::array<Seitz_Matrix, 50> reps{};
    for (int i = 0; i < n; ++i) {
        Seitz_Matrix sm = Seitz_Matrix::identity();
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) sm.m[un(a)][un(b)] = g.pg.R[un(i)][un(a)][un(b)];
            sm.m[un(a)][3] = g.tau[un(i)][un(a)];
        }
        reps[un(i + 1)] = sm;
    }
    const Vec3f kf = {float(kd[0]), float(kd[1]), float(kd[2])};
    // The chain lists the elements of the little group in its own order and with its own
    // translations. The code below therefore has to match rotations and correct phases before the
    // matrices can be used for the stored operators.
    Little_Group_Chain ch = Choose_Little_Group_Chain(nullptr, g.G.Lattice_Symbol.str(), "", kf, n, reps);
    // An element whose corner entry is 0 has not been filled; the first one is then set to the
    // identity, as the search for slots needs its rotation.
    if (ch.elements[1].m[3][3] == 0) ch.elements[1] = Seitz_Matrix::identity();
    const std::array<float, 3> k = {kf[0], kf[1], kf[2]};
    const Zak_Result z = Get_Zak_Irreps(k, ch.start, ch.ngen_used, ch.n_gk, ch.ngen_counted, ch.elements);
    if (!z.ok || z.order < 1) return false;
    const int m = z.order;
    // slot of each rotation of G_k
    std::vector<int> slot(un(n), 0);
    for (int l = 1; l <= m; ++l) {
        const auto& e = ch.elements[un(l)];
        for (int R = 0; R < n; ++R) {
            bool same = true;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) same = same && e.m[un(a)][un(b)] == g.pg.R[un(R)][un(a)][un(b)];
            if (same) slot[un(R)] = l;
        }
    }
    // A member of the little co-group without a place in the chain would have no matrix, so the
    // result is given up as a whole.
    for (int R = 0; R < n; ++R)
        if (local[un(R)] >= 0 && slot[un(R)] == 0) return false;
    const double two_pi = 6.283185307179586;
    const Zak_Set& S = z.final_set();
    for (int ir = 0; ir < S.count; ++ir) {
        const int d = S.dim[un(ir)];
        std::vector<CMat> Zm(un(m + 1), CMat(un(d * d)));
        // Entries come as a modulus and a phase in 24ths of a turn: modulus 1 and phase 6 is the
        // number i.
        for (int l = 1; l <= m; ++l)
            for (int a = 0; a < d; ++a)
                for (int b = 0; b < d; ++b)
                    Zm[un(l)][un(a * d + b)] = std::polar(double(S.mat_mod[un(ir)][un(l)][un(a)][un(b)]), two_pi * double(S.mat_phase[un(ir)][un(l)][un(a)][un(b)]) / 24.0);
        // D({h|t}) = exp(2 pi i sigma k.(t - t_slot)) Z(slot): the sign that makes it a representation
        auto small = [&](int h, const std::array<long long, 3>& t24, int sigma, bool conj) {
            const auto& e = ch.elements[un(slot[un(h)])];
            double x = 0;
            for (int a = 0; a < 3; ++a) x += kd[un(a)] * static_cast<double>(t24[un(a)] - e.m[un(a)][3]) / 24.0;
            CMat r = Zm[un(slot[un(h)])];
            const cd ph = std::polar(1.0, sigma * two_pi * x);
            for (cd& v : r) v = conj ? std::conj(v) * std::conj(ph) : v * ph;
            return r;
        };
        auto rot_t = [&](int R, const std::array<long long, 3>& t) {
            std::array<long long, 3> o{};
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) o[un(a)] += g.pg.R[un(R)][un(a)][un(b)] * t[un(b)];
            return o;
        };
        auto stored = [&](int h) { return std::array<long long, 3>{g.tau[un(h)][0], g.tau[un(h)][1], g.tau[un(h)][2]}; };
        // The sign of the translation phase in these matrices is found by trial. Both signs are
        // tested on all products {h1|t1}{h2|t2} = {h1 h2|h1 t2 + t1} in the little group, and the
        // first that holds within 1e-4, a tolerance suited to single precision, is taken.
        int sign = 0;
        for (int sg : {1, -1}) {
            bool good = true;
            for (int h1 = 0; h1 < n && good; ++h1)
                for (int h2 = 0; h2 < n && good; ++h2) {
                    if (local[un(h1)] < 0 || local[un(h2)] < 0) continue;
                    const int h12 = g.pg.mul[un(h1)][un(h2)];
                    auto t12 = rot_t(h1, stored(h2));
                    for (int a = 0; a < 3; ++a) t12[un(a)] += g.tau[un(h1)][un(a)];
                    const CMat p = cmul(small(h1, stored(h1), sg, false), small(h2, stored(h2), sg, false), d);
                    const CMat q = small(h12, t12, sg, false);
                    for (std::size_t e = 0; e < p.size() && good; ++e) good = std::abs(p[e] - q[e]) < 1e-4;
                }
            if (good) {
                sign = sg;
                break;
            }
        }
        if (sign == 0) return false;
        std::vector<CMat> at(un(n));
        // With the sign -1 the set follows exp(-2 pi i k.t). Its complex conjugate is a
        // representation with exp(+2 pi i k.t), so conjugating brings both cases to the one
        // convention the callers use.
        for (int h = 0; h < n; ++h)
            if (local[un(h)] >= 0) at[un(h)] = small(h, stored(h), sign, sign < 0);
        smalls.emplace_back(d, std::move(at));
    }
    return true;
}

// Small representations of the little group at the point k0 (twelfths) from Zak's method, induced to the
// space group: the matrices of the stored operators, one set per small representation.
bool zak_induced(const Group_Data& g, const std::array<double, 3>& kd, const std::vector<int>& arms, const std::vector<int>& inv,
                 const std::vector<int>& local, std::vector<std::pair<int, std::vector<CMat>>>& sets) {
    const int n = g.pg.n();
    const auto un = [](int i) { return static_cast<std::size_t>(i); };
    std::vector<std::pair<int, std::vector<CMat>>> smalls;
    if (!zak_small(g, kd, local, smalls)) return false;
    const double two_pi = 6.283185307179586;
    const int s = static_cast<int>(arms.size());
    // the coset representatives B_j = A_j^-1 with their stored translations
    std::vector<int> B;
    for (int A : arms) B.push_back(inv[un(A)]);
    auto rot_t = [&](int R, const std::array<long long, 3>& t) {
        std::array<long long, 3> o{};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) o[un(a)] += g.pg.R[un(R)][un(a)][un(b)] * t[un(b)];
        return o;
    };
    for (const auto& set : smalls) {
        const int d = set.first;
        const std::vector<CMat>& at = set.second;
        // Matrix of {h|t} for any translation t: the stored element times the phase of the
        // difference t - tau_h. Products of operators land on translations that differ from tau_h
        // by a lattice vector, and this phase accounts for it.
        auto small = [&](int h, const std::array<long long, 3>& t24) {
            double x = 0;
            for (int a = 0; a < 3; ++a) x += kd[un(a)] * static_cast<double>(t24[un(a)] - g.tau[un(h)][un(a)]) / 24.0;
            CMat r = at[un(h)];
            const cd ph = std::polar(1.0, two_pi * x);
            for (cd& v : r) v *= ph;
            return r;
        };
        // induced: D(g)_ij = D_small(g_i^-1 g g_j), g_j = {B_j | tau_Bj}
        const int D = s * d;
        std::vector<CMat> M(un(n), CMat(un(D * D)));
        for (int R = 0; R < n; ++R)
            for (int i = 0; i < s; ++i)
                for (int j = 0; j < s; ++j) {
                    const int Bi = B[un(i)], Bj = B[un(j)], Bi_inv = inv[un(Bi)];
                    // For a given R and row i there is one column j with B_i^-1 R B_j in the
                    // little co-group; the other blocks of the row stay zero. With 3 arms and d =
                    // 2 the matrix is 6 x 6, and block (i, j) begins at row 2i and column 2j.
                    const int h = g.pg.mul[un(g.pg.mul[un(Bi_inv)][un(R)])][un(Bj)];
                    if (local[un(h)] < 0) continue;
                    // The translation of g_i^-1 g g_j is B_i^-1 (R tau_Bj + tau_R - tau_Bi). The
                    // bracket is gathered first and then rotated by B_i^-1; rotating the terms
                    // earlier would give other phases.
                    std::array<long long, 3> t = rot_t(R, {g.tau[un(Bj)][0], g.tau[un(Bj)][1], g.tau[un(Bj)][2]});
                    for (int a = 0; a < 3; ++a) t[un(a)] += g.tau[un(R)][un(a)] - g.tau[un(Bi)][un(a)];
                    t = rot_t(Bi_inv, t);
                    const CMat blk = small(h, t);
                    for (int a = 0; a < d; ++a)
                        for (int b = 0; b < d; ++b) M[un(R)][un((i * d + a) * D + j * d + b)] = blk[un(a * d + b)];
                }
        // The first member is the dimension d of the small representation, not of the induced
        // matrices; the caller multiplies it by the number of arms.
        sets.emplace_back(d, M);
    }
    return true;
}

// The small representations of a k-vector with parameters whose factor system is not trivial: on a line,
// plane or general position k = k0 + p d every rotation h of the little co-group fixes d, so
// k h - k = k0 h - k0 and the factor system w(h1, h2) = exp(2 pi i (k0 h1 - k0).tau_h2) is that of the
// point k0, free of the parameters. Its projective representations D0 give the small representations
// exp(2 pi i k.t) D0(h) of {h|t} at every parameter value. One-dimensional ones are found from the
// generators; otherwise they are Modalist's at k0 when the point has the same little co-group. The
// matrices are indexed by the rotations of the group (empty outside the little co-group).
bool projective_smalls(const Group_Data& g, const KInt& k0, const std::vector<int>& gk, const std::vector<int>& local,
                       std::vector<std::pair<int, std::vector<CMat>>>& out) {
    const auto un = [](int i) { return static_cast<std::size_t>(i); };
    const int n = g.pg.n(), m = static_cast<int>(gk.size());
    const double two_pi = 6.283185307179586;
    // Factor of the product D0(h1) D0(h2) = w(h1, h2) D0(h1 h2). The sum counts 1/288 of a turn
    // and is reduced as an integer before the conversion, so large products lose no accuracy.
    auto omega = [&](int h1, int h2) {
        const KInt kh = times(k0, g.pg.R[un(h1)]);
        long long x = 0;
        for (int a = 0; a < 3; ++a) x += static_cast<long long>(kh[un(a)] - k0[un(a)]) * g.tau[un(h2)][un(a)];
        return std::polar(1.0, two_pi * static_cast<double>(x % (KD * 24)) / (KD * 24.0));
    };
    auto mul = [&](int a, int b) { return g.pg.mul[un(a)][un(b)]; };
    // Tests the product rule on all pairs of the little co-group, which makes it the final word on
    // candidates built from generators.
    auto is_rep = [&](int d, const std::vector<CMat>& D0) {
        for (int h1 : gk)
            for (int h2 : gk) {
                const CMat p = cmul(D0[un(h1)], D0[un(h2)], d);
                const CMat& q = D0[un(mul(h1, h2))];
                const cd w = omega(h1, h2);
                for (std::size_t e = 0; e < p.size(); ++e)
                    if (std::abs(p[e] - w * q[e]) > 1e-6) return false;
            }
        return true;
    };
    // one-dimensional: values on generators, the z with z^o = w(g, g) w(g^2, g) ... w(g^(o-1), g)
    std::vector<int> gens;
    {
        std::vector<bool> in(un(n), false);
        in[0] = true;
        for (int h : gk) {
            // An element that the earlier generators already give is no new generator. The inner
            // loop closes the set under products after each addition.
            if (in[un(h)]) continue;
            gens.push_back(h);
            for (bool grown = true; grown;) {
                grown = false;
                for (int a : gk)
                    for (int b : gk)
                        if (in[un(a)] && (in[un(b)] || b == h) && !in[un(mul(a, b))]) in[un(mul(a, b))] = grown = true;
            }
        }
    }
    std::vector<std::vector<cd>> cand;
    for (int gen : gens) {
        // Multiplying D0(g) by itself o times gives prod times D0 of the identity, which is 1, so
        // the value z on a generator has to satisfy z^o = prod. The loop also counts the order o,
        // as it stops when the power is the identity.
        cd prod = 1.0;
        int o = 1;
        for (int p = gen; p != 0; p = mul(p, gen), ++o) prod *= omega(p, gen);
        std::vector<cd> zs;
        // The o roots of z^o = prod. For a generator of order 2 with w(g, g) = -1 the argument of
        // prod is a half turn and the candidates are i and -i.
        for (int j = 0; j < o; ++j) zs.push_back(std::polar(1.0, (std::arg(prod) + two_pi * j) / o));
        cand.push_back(zs);
    }
    std::vector<std::size_t> pick(gens.size(), 0);
    std::vector<std::pair<int, std::vector<CMat>>> ones;
    // One pass per combination of candidates, with pick as a counter that has one digit per
    // generator. Without generators the pass runs once and gives the representation of the
    // identity alone.
    for (bool more = true; more;) {
        std::vector<CMat> chi(un(n));
        chi[0] = {1.0};
        bool good = true;
        for (bool grown = true; grown && good;) {
            grown = false;
            for (int a : gk) {
                if (chi[un(a)].empty()) continue;
                for (std::size_t q = 0; q < gens.size() && good; ++q) {
                    const int b = mul(a, gens[q]);
                    // The product rule solved for the new element: D0(a g) = D0(a) D0(g) / w(a,
                    // g). An empty entry of chi means that the element has no value yet; reaching
                    // it again by another path must give the same value, or the combination is
                    // dropped.
                    const cd v = chi[un(a)][0] * cand[q][pick[q]] / omega(a, gens[q]);
                    if (chi[un(b)].empty()) {
                        chi[un(b)] = {v};
                        grown = true;
                    } else {
                        good = std::abs(chi[un(b)][0] - v) < 1e-6;
                    }
                }
            }
        }
        if (good && is_rep(1, chi)) ones.emplace_back(1, chi);
        more = false;
        // Advances the first digit that still has a candidate left and sets the digits before it
        // back to 0. When the last digit overflows, more stays false and the search ends.
        for (std::size_t q = 0; q < pick.size() && !more; ++q) {
            if (++pick[q] < cand[q].size()) more = true;
            else pick[q] = 0;
        }
    }
    // The squared dimensions of the projective representations with one factor system add up to
    // the order m, so m one-dimensional ones are a complete set.
    if (static_cast<int>(ones.size()) == m) {
        out = ones;
        return true;
    }
    // higher dimensions: Modalist's representations at the point k0 whose restriction to the little
    // co-group stays irreducible, each class once (equal characters)
    out = ones;
    int total = static_cast<int>(ones.size());
    if (total == m) return true;
    std::vector<std::pair<int, std::vector<CMat>>> zs;
    const std::array<double, 3> kd = {k0[0] / double(KD), k0[1] / double(KD), k0[2] / double(KD)};
    // The small representations come at the point k0 itself, without the parameters. Its little
    // group can be larger than that of the line or plane; the list local restricts the result to
    // the rotations needed.
    if (!zak_small(g, kd, local, zs)) return false;
    auto character = [&](int d, const std::vector<CMat>& D0) {
        std::vector<cd> c;
        for (int h : gk) {
            cd x = 0;
            for (int a = 0; a < d; ++a) x += D0[un(h)][un(a * d + a)];
            c.push_back(x);
        }
        return c;
    };
    std::vector<std::vector<cd>> seen;
    for (const auto& [d, D0] : out) seen.push_back(character(d, D0));
    for (auto& [d, D0] : zs) {
        if (d == 1) continue;
        for (int h : gk) {
            long long x = 0;
            for (int a = 0; a < 3; ++a) x += static_cast<long long>(k0[un(a)]) * g.tau[un(h)][un(a)];
            // The matrices belong to {h|tau_h} and contain exp(2 pi i k0.tau_h). Dividing that
            // phase out leaves the projective matrix D0(h), which follows the rule with omega and
            // does not depend on the parameters.
            const cd ph = std::polar(1.0, -two_pi * static_cast<double>(x % (KD * 24)) / (KD * 24.0));
            for (cd& v : D0[un(h)]) v *= ph;
        }
        if (!is_rep(d, D0)) return false;
        const auto c = character(d, D0);
        double norm = 0;
        for (const cd& x : c) norm += std::norm(x);
        if (std::fabs(norm - m) > 1e-3) continue;  // reducible on the little co-group
        bool known = false;
        // Different representations of the larger group at the point can become equal on the
        // little co-group; the comparison of characters admits one of them.
        for (const auto& o : seen) {
            bool same = true;
            for (std::size_t e = 0; e < c.size() && same; ++e) same = std::abs(c[e] - o[e]) < 1e-3;
            known = known || same;
        }
        if (known) continue;
        seen.push_back(c);
        out.emplace_back(d, D0);
        total += d * d;
    }
    // Anything short of m would leave representations out unnoticed, so an incomplete set counts
    // as a failure.
    return total == m;
}

}  // namespace

// For each k-type the steps are: little co-group and star, small representations, induction to the
// space group, choice of a real basis, records, and the multiplication test. The records of a
// k-type reach out together after the last step, so a type left out on the way adds none. A matrix
// entry outside the constants is different and ends the whole call with an error.
Pir_Status pir_generate_k_types(int number, std::vector<Pir_Gen_Record>& out, Pir_Gen_Stats& stats) {
    Group_Data g;
    if (auto s = setup_group(number, g); !s.ok) return s;
    const int n = g.pg.n();
    const auto un = [](int i) { return static_cast<std::size_t>(i); };
    std::vector<int> inv(un(n), 0);
    // The inverse of a is the b whose product with it is the identity, index 0.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (g.pg.mul[un(a)][un(b)] == 0) inv[un(a)] = b;
    const double two_pi = 6.283185307179586;
    // Sample values for a, b and g in general position. They serve to evaluate characters and to
    // find a real basis; the stored matrices must not depend on them, which records_pass checks at
    // other values.
    const std::array<double, 3> param = {static_cast<double>(0.11f), static_cast<double>(0.12f), static_cast<double>(0.13f)};
    // The engine is local and has a fixed seed, so the random matrices below repeat from run to
    // run and do not depend on the thread that handles the group.
    std::mt19937 rng(12345);
    std::normal_distribution<double> nd;
    int counter[4] = {0, 0, 0, 0};
    for (const K_Type& t : k_types(g)) {
        const int pdim = static_cast<int>(t.dirs.size());
        // The zone centre has its own function and would otherwise appear twice.
        if (pdim == 0 && t.k0 == KInt{0, 0, 0}) continue;
        ++stats.k_types;
        // The number is used up even when the type is left out later, so the names of the other
        // types do not shift. P, L, S and GP stand for zero, one, two and three parameters.
        ++counter[pdim];
        std::string kname = g.name + ": k = (" + std::to_string(t.k0[0]) + "," + std::to_string(t.k0[1]) + "," +
                            std::to_string(t.k0[2]) + ")/12";
        for (std::size_t d = 0; d < t.dirs.size(); ++d)
            kname += " + " + std::string(1, "abg"[t.free[d]]) + "(" + std::to_string(t.dirs[d][0]) + "," + std::to_string(t.dirs[d][1]) +
                     "," + std::to_string(t.dirs[d][2]) + ")";
        auto leave = [&](const std::string& why) { stats.left_out.push_back(kname + ": " + why); };
        const std::string k_prefix = std::string(pdim == 0 ? "P" : pdim == 1 ? "L" : pdim == 2 ? "S" : "GP") +
                                     (pdim == 3 ? std::string() : std::to_string(counter[pdim]));
        auto dir_times = [&](int R) {
            std::vector<KInt> v;
            for (const auto& d : t.dirs) v.push_back(times(d, g.pg.R[un(R)]));
            return v;
        };
        // little co-group and arms of the star
        std::vector<int> gk, arms;
        // h belongs to the little co-group when k0 h equals k0 up to a reciprocal-lattice vector
        // and the directions come back exactly. The directions allow no lattice vector, since k h
        // must match k for all parameter values. The identity passes, so gk begins with element 0.
        for (int R = 0; R < n; ++R) {
            const KInt d0 = times(t.k0, g.pg.R[un(R)]);
            if (in_reciprocal_lattice({d0[0] - t.k0[0], d0[1] - t.k0[1], d0[2] - t.k0[2]}, g) && dir_times(R) == t.dirs) gk.push_back(R);
        }
        // Rotations are grouped by the vector k R, and the first one found stands for its arm.
        // Rotation 0 comes first, so arm 0 is k itself.
        for (int R = 0; R < n; ++R) {
            const KInt a = times(t.k0, g.pg.R[un(R)]);
            const auto da = dir_times(R);
            bool known = false;
            for (int A : arms) {
                const KInt b = times(t.k0, g.pg.R[un(A)]);
                known = known || (dir_times(A) == da && in_reciprocal_lattice({a[0] - b[0], a[1] - b[1], a[2] - b[2]}, g));
            }
            if (!known) arms.push_back(R);
        }
        const int s = static_cast<int>(arms.size());
        // The number of arms times the order of the little co-group equals the order of the point
        // group. For example, 48 rotations with 16 in the little co-group give 3 arms.
        if (s * static_cast<int>(gk.size()) != n) {
            leave("star and little group do not fit");
            continue;
        }
        // a trivial factor system: every k0 h - k0 (h in G_k), carried by an arm, is integral on the translations
        bool trivial = true;
        for (int h : gk) {
            const KInt d0 = times(t.k0, g.pg.R[un(h)]);
            const KInt G0 = {d0[0] - t.k0[0], d0[1] - t.k0[1], d0[2] - t.k0[2]};
            for (int A : arms) {
                const KInt GA = times(G0, g.pg.R[un(A)]);
                for (const auto& tau : g.tau) {
                    const long long x = static_cast<long long>(GA[0]) * tau[0] + static_cast<long long>(GA[1]) * tau[1] + static_cast<long long>(GA[2]) * tau[2];
                    trivial = trivial && x % (KD * 24) == 0;
                }
            }
        }

        // small representations: the point-group representations of G_k
        Point_Group sub;
        // Place of a rotation in the little co-group, or -1 outside it. The induction reads -1 as
        // a zero block.
        std::vector<int> local(un(n), -1);
        for (std::size_t i = 0; i < gk.size(); ++i) {
            local[un(gk[i])] = static_cast<int>(i);
            sub.R.push_back(g.pg.R[un(gk[i])]);
            sub.C.push_back(g.pg.C[un(gk[i])]);
        }
        const int m = sub.n();
        sub.mul.assign(un(m), std::vector<int>(un(m), 0));
        // The little co-group is closed, so local gives a valid place for each product. Element 0
        // of sub is again the identity, as characters() requires.
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b) sub.mul[un(a)][un(b)] = local[un(g.pg.mul[un(gk[un(a)])][un(gk[un(b)])])];
        std::vector<Irrep> real_irreps;
        std::vector<std::vector<int>> complex_chars;
        if (!point_group_irreps(sub, g.cubic, real_irreps, &complex_chars)) {
            leave("the representations of the little co-group could not be completed");
            continue;
        }
        struct Small {
            int d;
            std::vector<CMat> mats;
        };
        std::vector<Small> smalls;
        for (const auto& ir : real_irreps) {
            // Joined pairs are passed over, because the two complex characters behind them are
            // added singly below; an induced representation starts from one complex irreducible
            // representation at a time.
            if (ir.type != 1) continue;
            Small sm{ir.dim, {}};
            for (const auto& mm : ir.mats) sm.mats.emplace_back(mm.begin(), mm.end());
            smalls.push_back(sm);
        }
        for (const auto& chi : complex_chars) {
            Small sm{1, {}};
            for (int v : chi) sm.mats.push_back({std::polar(1.0, two_pi * v / 12.0)});
            smalls.push_back(sm);
        }
        // with a factor system at a point: Modalist's small representations of the little group, the
        // induction done on the group elements themselves; with parameters: the projective small
        // representations of the point's factor system, induced as above
        std::vector<std::pair<int, std::vector<CMat>>> zak_sets;
        // True when the matrices are induced in the loop below from smalls. At a point with a
        // factor system zak_sets already holds the induced matrices.
        const bool from_smalls = trivial || pdim > 0;
        if (!trivial && pdim == 0) {
            const std::array<double, 3> kd = {t.k0[0] / double(KD), t.k0[1] / double(KD), t.k0[2] / double(KD)};
            if (!zak_induced(g, kd, arms, inv, local, zak_sets)) {
                leave("small representations with a factor system that Modalist's method does not build");
                continue;
            }
        } else if (!trivial) {
            std::vector<std::pair<int, std::vector<CMat>>> proj;
            if (!projective_smalls(g, t.k0, gk, local, proj)) {
                leave("projective small representations that are neither one-dimensional nor those of the point");
                continue;
            }
            // The ordinary representations do not obey the factor system and are replaced. The new
            // matrices are listed in the order of gk, which is what local points to.
            smalls.clear();
            for (const auto& [d, D0] : proj) {
                Small sm{d, {}};
                for (int h : gk) sm.mats.push_back(D0[un(h)]);
                smalls.push_back(sm);
            }
        }
        // arm phases: k_j = k A_j, constant part and parameter rows exact (not reduced)
        std::vector<KInt> k0a;
        std::vector<std::vector<KInt>> dira;
        for (int A : arms) {
            k0a.push_back(times(t.k0, g.pg.R[un(A)]));
            dira.push_back(dir_times(A));
        }
        // Value of arm j at the sample parameters. Dividing by the direction's entry at its free
        // coordinate makes the parameter equal to that coordinate: direction (1, 2, 0) with the
        // value 0.12 adds (0.06, 0.12, 0).
        auto k_of_arm = [&](int j) {
            std::array<double, 3> k{};
            for (int a = 0; a < 3; ++a) k[un(a)] = k0a[un(j)][un(a)] / double(KD);
            for (std::size_t d = 0; d < t.dirs.size(); ++d) {
                const double sc = t.dirs[d][un(t.free[d])];
                for (int a = 0; a < 3; ++a) k[un(a)] += param[un(t.free[d])] * dira[un(j)][d][un(a)] / sc;
            }
            return k;
        };
        // pair[j] is the arm equivalent to -k_j, or j itself when k_j and -k_j differ by a
        // reciprocal-lattice vector. As for the little co-group, the directions have to be exact
        // negatives. If arms have no partner, the star of -k is a different one.
        std::vector<int> pair(un(s), -1);
        bool paired = true;
        for (int j = 0; j < s; ++j) {
            for (int i = 0; i < s && pair[un(j)] < 0; ++i) {
                bool opposite = true;
                for (std::size_t d = 0; d < t.dirs.size(); ++d)
                    for (int a = 0; a < 3; ++a) opposite = opposite && dira[un(i)][d][un(a)] == -dira[un(j)][d][un(a)];
                if (opposite && in_reciprocal_lattice({k0a[un(i)][0] + k0a[un(j)][0], k0a[un(i)][1] + k0a[un(j)][1], k0a[un(i)][2] + k0a[un(j)][2]}, g))
                    pair[un(j)] = i;
            }
            paired = paired && pair[un(j)] >= 0;
        }
        const bool fixed = pdim == 0;
        // A non-zero direction is not its own negative, so self can be true at fixed points only.
        // Operations carry the relation from one arm to the others, so testing arm 0 is enough.
        const bool self = paired && pair[0] == 0;
        std::vector<Pir_Gen_Record> recs;
        std::vector<std::vector<cd>> complex_chars_done;
        bool ok = true;
        const std::size_t nsets = from_smalls ? smalls.size() : zak_sets.size();
        for (std::size_t si = 0; si < nsets; ++si) {
            if (!ok) break;
            // When the sets come from zak_sets, sm merely binds the reference and is not read;
            // smalls is not empty there because it contains the identity character.
            const Small& sm = from_smalls ? smalls[si] : smalls.front();
            const int d = from_smalls ? sm.d : zak_sets[si].first, D = s * d;
            std::vector<CMat> M(un(n), CMat(un(D * D)));
            if (!from_smalls) M = zak_sets[si].second;
            const std::vector<std::array<int, 3>>& sh = g.tau;
            for (int R = 0; R < n && from_smalls; ++R)
                for (int i = 0; i < s; ++i)
                    for (int j = 0; j < s; ++j) {
                        const int Bj = inv[un(arms[un(j)])];
                        // Block (i, j) is filled when A_i R A_j^-1 lies in the little co-group,
                        // the same rule as in zak_induced written with the arms.
                        const int h = g.pg.mul[un(g.pg.mul[un(arms[un(i)])][un(R)])][un(Bj)];
                        if (local[un(h)] < 0) continue;
                        const CMat& blk = sm.mats[un(local[un(h)])];
                        long long x = 0;
                        // At a fixed point the matrix carries the phase exp(2 pi i k_i.tau_R) of
                        // the stored translation. With parameters that phase depends on their
                        // values, so it is kept out of M and applied separately wherever the full
                        // matrix is needed.
                        if (fixed) {
                            const auto& tau = g.tau[un(R)];
                            x = static_cast<long long>(k0a[un(i)][0]) * tau[0] + static_cast<long long>(k0a[un(i)][1]) * tau[1] +
                                static_cast<long long>(k0a[un(i)][2]) * tau[2];
                        } else {
                            // the basis of arm j carries exp(2 pi i k_j.tau_Bj): what the coset translations
                            // leave is exp(2 pi i (k0 h - k0) A_j.tau_Bj), free of the parameters
                            const KInt kh = times(t.k0, g.pg.R[un(h)]);
                            const KInt K = times({kh[0] - t.k0[0], kh[1] - t.k0[1], kh[2] - t.k0[2]}, g.pg.R[un(arms[un(j)])]);
                            for (int a = 0; a < 3; ++a) x += static_cast<long long>(K[un(a)]) * g.tau[un(Bj)][un(a)];
                        }
                        const cd ph = std::polar(1.0, two_pi * static_cast<double>(x % (KD * 24)) / (KD * 24.0));
                        for (int a = 0; a < d; ++a)
                            for (int b = 0; b < d; ++b) M[un(R)][un((i * d + a) * D + j * d + b)] = ph * blk[un(a * d + b)];
                    }
            // the character on the stored operators and on them after a unit translation, for the conjugate check
            std::vector<cd> chi;
            // Four values per rotation: the stored translation and the same plus a unit step along
            // each axis. The extra values separate representations whose characters agree on the
            // stored operators alone. At a fixed point the phase of the stored translation is
            // taken off again, since M already has it.
            for (int R = 0; R < n; ++R)
                for (int u = 0; u < 4; ++u) {
                    cd x = 0;
                    for (int i = 0; i < s; ++i) {
                        const auto k = k_of_arm(i);
                        std::array<double, 3> tt = {sh[un(R)][0] / 24.0, sh[un(R)][1] / 24.0, sh[un(R)][2] / 24.0};
                        if (u > 0) tt[un(u - 1)] += 1.0;
                        double phi = k[0] * tt[0] + k[1] * tt[1] + k[2] * tt[2];
                        if (fixed) phi -= (k[0] * sh[un(R)][0] + k[1] * sh[un(R)][1] + k[2] * sh[un(R)][2]) / 24.0;
                        cd tr = 0;
                        for (int a = 0; a < d; ++a) tr += M[un(R)][un((i * d + a) * D + i * d + a)];
                        x += std::polar(1.0, two_pi * phi) * tr;
                    }
                    chi.push_back(x);
                }
            // The starting assumption is a representation not equivalent to its conjugate: type 3,
            // all arms stored, and blocks of 2d because each complex entry becomes a 2 x 2 real
            // block. The cases below change these values when a real form exists.
            int type = 3, nk = s, b = 2 * d;
            std::vector<int> karms;
            for (int j = 0; j < s; ++j) karms.push_back(j);
            CMat Q;  // columns of the real basis (D x dim) or empty for the realification
            std::vector<CMat> Mk = M;  // the matrices the real basis applies to
            int dim = 2 * D;
            bool real_m = true;
            // When k and -k are equivalent, the phases of lattice translations are 1 or -1. If the
            // point matrices are real as well, the representation is real as it stands and the
            // unit matrix serves as its basis.
            for (const auto& mm : M)
                for (const cd& x : mm) real_m = real_m && std::fabs(x.imag()) < 1e-9;
            if (fixed && self && real_m) {
                type = 1;
                b = d;
                dim = D;
                Q.assign(un(D * D), 0.0);
                for (int i = 0; i < D; ++i) Q[un(i * D + i)] = 1.0;
            } else if (paired) {
                // the partner of an arm is written as its exact negative; with parameters the lattice vector
                // between the two moves into the point matrices as a phase on each stored translation
                Mk = M;
                // Arm i is really -k_j + G. Writing it as -k_j alone drops exp(2 pi i G.tau), so
                // this phase is multiplied into the rows of arm i for the stored translation of
                // each rotation. Without it the record would fail for operators with fractional
                // translations when G is not zero.
                if (!fixed && !self) {
                    std::vector<bool> first(un(s), false), seen(un(s), false);
                    for (int j = 0; j < s; ++j)
                        if (!seen[un(j)]) {
                            first[un(j)] = seen[un(j)] = seen[un(pair[un(j)])] = true;
                        }
                    for (int i = 0; i < s; ++i) {
                        if (first[un(i)]) continue;
                        const int j = pair[un(i)];
                        const KInt G = {k0a[un(i)][0] + k0a[un(j)][0], k0a[un(i)][1] + k0a[un(j)][1], k0a[un(i)][2] + k0a[un(j)][2]};
                        for (int R = 0; R < n; ++R) {
                            const auto& tau = sh[un(R)];
                            const long long x = static_cast<long long>(G[0]) * tau[0] + static_cast<long long>(G[1]) * tau[1] + static_cast<long long>(G[2]) * tau[2];
                            const cd ph = std::polar(1.0, two_pi * static_cast<double>(x % (KD * 24)) / (KD * 24.0));
                            for (int a = 0; a < d; ++a)
                                for (int c = 0; c < D; ++c) Mk[un(R)][un((i * d + a) * D + c)] *= ph;
                        }
                    }
                }
                // Random start matrix for the average below. It couples an arm with its partner
                // alone, because there the phases of a lattice translation cancel in X Y X^T;
                // blocks between other arms would vanish in an average over the translations,
                // which the sum over rotations does not perform.
                CMat Y(un(D * D)), U(un(D * D));
                for (int j = 0; j < s; ++j)
                    for (int a = 0; a < d; ++a)
                        for (int c = 0; c < d; ++c) Y[un((pair[un(j)] * d + a) * D + j * d + c)] = cd(nd(rng), nd(rng));
                for (int R = 0; R < n; ++R) {
                    CMat X = Mk[un(R)];
                    // The matrix of an operator needs its translation phase too. The second arm of
                    // a pair uses the negative of the first arm's phase, which agrees with the
                    // correction made in Mk.
                    if (!fixed) {
                        // X(g) = T(t) M(R) at the parameters, the partner arms at the exact negatives
                        std::vector<bool> seen(un(s), false);
                        std::vector<int> sign(un(s), 1), base(un(s), 0);
                        for (int j = 0; j < s; ++j)
                            if (!seen[un(j)]) {
                                seen[un(j)] = seen[un(pair[un(j)])] = true;
                                base[un(j)] = j;
                                base[un(pair[un(j)])] = j;
                                if (pair[un(j)] != j) sign[un(pair[un(j)])] = -1;
                            }
                        for (int i = 0; i < s; ++i) {
                            const auto k = k_of_arm(base[un(i)]);
                            const double phi = sign[un(i)] * (k[0] * sh[un(R)][0] + k[1] * sh[un(R)][1] + k[2] * sh[un(R)][2]) / 24.0;
                            const cd ph = std::polar(1.0, two_pi * phi);
                            for (int a = 0; a < d; ++a)
                                for (int c = 0; c < D; ++c) X[un((i * d + a) * D + c)] *= ph;
                        }
                    }
                    CMat XT(un(D * D));
                    for (int i = 0; i < D; ++i)
                        for (int j = 0; j < D; ++j) XT[un(i * D + j)] = X[un(j * D + i)];
                    // Summing X Y X^T over the operators gives a U with X U = U conj(X). Such a
                    // matrix differs from zero only if the representation is equivalent to its
                    // complex conjugate.
                    const CMat P1 = cmul(cmul(X, Y, D), XT, D);
                    for (std::size_t e = 0; e < U.size(); ++e) U[e] += P1[e];
                }
                double norm = 0, ymax = 0;
                for (const cd& x : U) norm = std::max(norm, std::abs(x));
                for (const cd& x : Y) ymax = std::max(ymax, std::abs(x));
                // Modalist's small representations come in single precision: a vanishing average keeps a
                // residue of about 1e-6 of its terms, so the test is relative to them
                if (norm > 1e-4 * n * ymax) {
                    CMat Uc(U.size());
                    for (std::size_t e = 0; e < U.size(); ++e) Uc[e] = std::conj(U[e]);
                    // U conj(U) commutes with an irreducible representation and is therefore
                    // lambda times the unit matrix. A positive lambda means that a real form
                    // exists, type 1; a negative one means equivalence to the conjugate without a
                    // real form, type 2.
                    const CMat S = cmul(U, Uc, D);
                    const double lambda = S[0].real();
                    // an irreducible representation makes U conj(U) a multiple of the unit matrix
                    double off = 0;
                    for (int i = 0; i < D; ++i)
                        for (int j = 0; j < D; ++j) off = std::max(off, std::abs(S[un(i * D + j)] - (i == j ? cd(lambda) : cd(0))));
                    // A clear deviation from a multiple of the unit matrix shows that the
                    // assumptions of the construction do not hold, so the whole k-type is left
                    // out.
                    if (off > 1e-3 * std::fabs(lambda)) {
                        leave("no real basis");
                        ok = false;
                        break;
                    }
                    if (lambda > 0) {
                        type = 1;
                        // After this scaling U conj(U) is the unit matrix: for lambda = 4 the
                        // factor is 1/2. The common phase is free, and making the first
                        // significant entry real and positive gives simple numbers in the basis.
                        const double sc = 1.0 / std::sqrt(lambda);
                        std::size_t first = 0;
                        while (std::abs(U[first]) < 1e-3 * norm) ++first;  // past the single-precision residues
                        const cd ph = std::conj(U[first]) / std::abs(U[first]);
                        for (cd& x : U) x *= sc * ph;
                        // J e = U conj(e): the columns of U for unit vectors
                        auto Je = [&](int col) {
                            // J is antilinear and J J = 1 after the scaling. The vectors with J v
                            // = v span the real form, and both v = e + J e and v = i e - i J e
                            // have this property for any e.
                            std::vector<cd> v(un(D));
                            for (int i = 0; i < D; ++i) v[un(i)] = U[un(i * D + col)];
                            return v;
                        };
                        std::vector<std::vector<cd>> cols;
                        const double r2 = 1.0 / std::sqrt(2.0);
                        if (self) {
                            // J keeps each arm to itself here, so a real basis of d vectors is
                            // built per arm. Both kinds of vector are tried for the unit vectors
                            // until d independent ones are found; the blocks then stay aligned
                            // with the arms, as the stored k-vectors require.
                            b = d;
                            dim = D;
                            for (int j = 0; j < s; ++j) {
                                std::vector<std::vector<cd>> arm_cols;
                                for (int a = 0; a < d && static_cast<int>(arm_cols.size()) < d; ++a)
                                    for (int w = 0; w < 2 && static_cast<int>(arm_cols.size()) < d; ++w) {
                                        auto v = Je(j * d + a);
                                        for (auto& x : v) x = w == 0 ? x : cd(0, -1) * x;
                                        v[un(j * d + a)] += w == 0 ? cd(1) : cd(0, 1);
                                        for (const auto& c : arm_cols) {
                                            cd dot = 0;
                                            for (int i = 0; i < D; ++i) dot += std::conj(c[un(i)]) * v[un(i)];
                                            // Inner products of J-invariant vectors are real, so
                                            // the real part is enough, and subtracting real
                                            // multiples keeps the vector invariant under J.
                                            for (int i = 0; i < D; ++i) v[un(i)] -= dot.real() * c[un(i)];
                                        }
                                        double nv = 0;
                                        for (const cd& x : v) nv += std::norm(x);
                                        // A vector that the earlier ones already span leaves a
                                        // rounding residue and is dropped before the division by
                                        // its length.
                                        if (nv < 1e-8) continue;
                                        for (auto& x : v) x /= std::sqrt(nv);
                                        arm_cols.push_back(v);
                                    }
                                for (auto& c : arm_cols) cols.push_back(c);
                            }
                        } else {
                            // J exchanges the two arms of a pair, so one stored k-vector with a
                            // block of 2d covers both. The first arm of a pair stands for it, and
                            // nk is halved.
                            b = 2 * d;
                            dim = D;
                            nk = s / 2;
                            karms.clear();
                            std::vector<bool> used(un(s), false);
                            for (int j = 0; j < s; ++j) {
                                if (used[un(j)]) continue;
                                used[un(j)] = used[un(pair[un(j)])] = true;
                                karms.push_back(j);
                                // For a unit vector e of the first arm the columns are (e + J e) /
                                // sqrt2 and then -i (e - J e) / sqrt2, the first kind for all a
                                // before the second. A translation with phase phi then acts as
                                // (cos, sin; -sin, cos), the same arrangement as in the
                                // realification further down.
                                for (int w = 0; w < 2; ++w)
                                    for (int a = 0; a < d; ++a) {
                                        auto v = Je(j * d + a);
                                        for (auto& x : v) x = w == 0 ? x * r2 : cd(0, 1) * x * r2;
                                        v[un(j * d + a)] += w == 0 ? cd(r2) : cd(0, -r2);
                                        cols.push_back(v);
                                    }
                            }
                        }
                        // The basis has to fill the whole space, and the blocks of the stored
                        // k-vectors have to account for its full dimension.
                        if (static_cast<int>(cols.size()) != D || static_cast<int>(karms.size()) * b != D) {
                            leave("no real basis");
                            ok = false;
                            break;
                        }
                        Q.assign(un(D * D), 0.0);
                        for (int c = 0; c < D; ++c)
                            for (int i = 0; i < D; ++i) Q[un(i * D + c)] = cols[un(c)][un(i)];
                    } else {
                        // Q stays empty, so the matrices are written as real blocks of twice the
                        // size.
                        type = 2;
                    }
                } else {
                    // Not equivalent to its conjugate: the conjugate is induced from another small
                    // representation of the same star and would give the same joined record. Its
                    // character is the conjugate of one already done, and the later of the two is
                    // skipped.
                    bool dup = false;
                    for (const auto& c : complex_chars_done) {
                        bool same = true;
                        for (std::size_t e = 0; e < chi.size() && same; ++e) same = std::abs(c[e] - std::conj(chi[e])) < 1e-3;
                        dup = dup || same;
                    }
                    if (dup) continue;
                    complex_chars_done.push_back(chi);
                }
            }
            // The limit is that of the reader, so a larger record could not be loaded again.
            if (dim > Pir_Max_Dim) {
                leave("dimension above 48");
                ok = false;
                break;
            }
            Pir_Gen_Record rec;
            rec.group = number;
            rec.dim = dim;
            rec.type = type;
            rec.star_arms = s;
            rec.nk = nk;
            rec.ops = g.W;
            // With parameters the stored translations are written as reduced fractions beside the
            // matrices: (12, 0, 0, 24) becomes (1, 0, 0, 2).
            if (!fixed)
                for (const auto& tau : sh) {
                    std::array<long long, 4> v = {tau[0], tau[1], tau[2], 24};
                    pir_data_reduce_vector(std::span<long long>(v.data(), 4));
                    rec.shifts.push_back(v);
                }
            for (int j : karms) {
                std::array<int, 16> kv{};
                // The constant part is reduced with its denominator, so (6, 0, 0)/12 is stored as
                // (1, 0, 0)/2.
                long long c[4] = {k0a[un(j)][0], k0a[un(j)][1], k0a[un(j)][2], KD};
                pir_data_reduce_vector(std::span<long long>(c, 4));
                for (int a = 0; a < 4; ++a) kv[un(a)] = static_cast<int>(c[a]);
                for (int r = 1; r <= 3; ++r) kv[un(4 * r + 3)] = 1;
                // A direction goes into the row of its free coordinate, with its entry there as
                // the denominator. Direction (1, 2, 0) with free coordinate 1 fills row 2 of arm 0
                // with 1, 2, 0 and 2, which means b (1/2, 1, 0). For the other arms the numerators
                // are rotated and the denominator stays.
                for (std::size_t dd = 0; dd < t.dirs.size(); ++dd) {
                    const int r = t.free[dd] + 1;
                    for (int a = 0; a < 3; ++a) kv[un(4 * r + a)] = dira[un(j)][dd][un(a)];
                    kv[un(4 * r + 3)] = t.dirs[dd][un(t.free[dd])];
                }
                rec.kvectors.push_back(kv);
            }
            bool complex_left = false;
            std::optional<double> other_value;
            for (int R = 0; R < n; ++R) {
                std::vector<double> P(un(dim * dim));
                if (!Q.empty()) {
                    // Q is unitary, so its conjugate transpose is its inverse and Q^H Mk Q is the
                    // matrix in the real basis. Mk is used and not M, because the basis was found
                    // with the partner arms written as exact negatives.
                    CMat QH(un(D * D));
                    for (int i = 0; i < D; ++i)
                        for (int j = 0; j < D; ++j) QH[un(i * D + j)] = std::conj(Q[un(j * D + i)]);
                    const CMat Pr = cmul(cmul(QH, Mk[un(R)], D), Q, D);
                    for (int e = 0; e < D * D; ++e) {
                        // the single-precision small representations leave residues near 1e-6
                        if (std::fabs(Pr[un(e)].imag()) > 1e-4) complex_left = true;
                        P[un(e)] = Pr[un(e)].real();
                    }
                } else {
                    for (int i = 0; i < s; ++i)
                        for (int j = 0; j < s; ++j)
                            for (int a = 0; a < d; ++a)
                                for (int c = 0; c < d; ++c) {
                                    const cd x = M[un(R)][un((i * d + a) * D + j * d + c)];
                                    // A complex entry x + iy becomes (x, y; -y, x), with the two
                                    // halves of an arm's block d apart. For d = 2 an arm occupies
                                    // 4 rows: 0 and 1 for the first half, 2 and 3 for the second.
                                    const int r0 = i * 2 * d + a, c0 = j * 2 * d + c;
                                    P[un(r0 * dim + c0)] = x.real();
                                    P[un(r0 * dim + c0 + d)] = x.imag();
                                    P[un((r0 + d) * dim + c0)] = -x.imag();
                                    P[un((r0 + d) * dim + c0 + d)] = x.real();
                                }
                }
                for (double& x : P) {
                    const int idx = pir_data_constant_index(x);
                    if (idx == 0) {
                        // The first entry without a matching constant is kept for the message. It
                        // is not reported at once, because the test for imaginary parts, which
                        // leaves the type out without an error, has to come first.
                        if (!other_value) other_value = x;
                    } else {
                        x = Pir_Constants[un(idx - 1)];
                    }
                }
                rec.matrices.push_back(P);
            }
            // a basis that leaves imaginary entries is no real form: the k-type is left out; a real record
            // with an entry outside the constants would be dropped silently, so the generator stops there
            if (complex_left) {
                leave("the real basis leaves imaginary matrix entries");
                ok = false;
                break;
            }
            if (other_value) {
                return fail(kname + ", representation " + k_prefix + "_" + std::to_string(recs.size() + 1) + ": the matrix entry " +
                            std::to_string(*other_value) + " is not one of the constants");
            }
            recs.push_back(std::move(rec));
        }
        if (!ok) continue;
        // At a fixed point with a trivial factor system the matrices follow directly from the
        // point-group representations, and the test of the finished data base covers them. The
        // other cases depend on a chosen basis or on single-precision input and are tested before
        // they are accepted.
        if ((!trivial || !fixed) && !records_pass(recs)) {
            leave("small representations that fail the multiplication test");
            continue;
        }
        // labels: the generator's own k-type names and the representation number
        int num = 0;
        // The numbers follow the order in which the small representations were handled, skipped
        // conjugates not counted: the first two at the first special point are P1_1 and P1_2.
        for (auto& r : recs) {
            r.label = k_prefix + "_" + std::to_string(++num);
            out.push_back(std::move(r));
        }
        // Counts k-types, not records. It falls behind stats.k_types by the number of types left
        // out.
        ++stats.written;
    }
    return {};
}

}  // namespace pir
