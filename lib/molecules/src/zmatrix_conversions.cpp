// Cartesian to Z-matrix: the connectivity search from interatomic distances, the conversion of a
// whole molecule (with its new orientation and centre when it is placed in a crystal) and the
// single-atom placement and measurement.
#include <algorithm>
#include <cmath>
#include <vector>

#include "atoms/diffractometer_angles.hpp"
#include "atoms/geometry_points.hpp"
#include "cell/vector3.hpp"
#include "conversion_frame.hpp"
#include "math/fixed_text.hpp"
#include "math/trigonometry.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

using namespace detail;
using TSML_Math3D::Cross_Product_R;
using TSML_Maths::Acos_Deg;
using TSML_Maths::Cos_Deg;

namespace {

// Turns Cartesian atoms into distance, angle and torsion rows, each measured from up to three
// reference atoms. Connectivity picks those references from a table of bonded pairs, renumbering
// the atoms first if one has no bond to an earlier atom. Cartesian_to_Zmatrix runs that search
// unless references are already set, fills a working copy and delivers it only after every check
// has passed. The two Atom_ functions do the same geometry for one atom in either direction. Atom
// numbers count from 1 throughout, and 0 means no reference.
struct Bond_Tables {
    int n = 0;
    std::vector<float> dist; // bonded pairs only, both cells
    std::vector<int> bond;   // the lower index of a bonded pair, both cells
    // Maps one-based atom numbers to a row-major n by n table: with n = 4, d(2, 3) is element 1 *
    // 4 + 2 = 6.
    float& d(int i, int j) { return dist[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
    int& b(int i, int j) { return bond[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
};

bool Is_Hydrogen(const FixedText<4>& species) { return Tessera::trim_both(species.view()) == "H"; }

void Build_Tables(const Molecule_Type& m, float shortest, float longest, Bond_Tables& t) {
    t.n = m.N_Atoms;
    // Refills with zeros as well as sizing, because Connectivity builds the same tables a second
    // time after renumbering and old bonds must not remain. Zero is the mark for an unbonded pair.
    t.dist.assign(static_cast<std::size_t>(t.n) * static_cast<std::size_t>(t.n), 0.0f);
    t.bond.assign(t.dist.size(), 0);
    for (int i = 1; i < t.n; ++i)
        for (int j = i + 1; j <= t.n; ++j) {
            const float d = TSML_Geometry::Points_Distance(m.Atom_Coord[static_cast<std::size_t>(i - 1)],
                                                           m.Atom_Coord[static_cast<std::size_t>(j - 1)]);
            // Both limits are inclusive: a distance equal to shortest or longest still counts as a
            // bond.
            if (d < shortest || d > longest) continue;
            // Two hydrogens are not taken as bonded however close they are, so neighbours on one
            // carbon do not become each other's reference.
            if (Is_Hydrogen(m.Atom_Species[static_cast<std::size_t>(i - 1)]) &&
                Is_Hydrogen(m.Atom_Species[static_cast<std::size_t>(j - 1)]))
                continue;
            t.b(i, j) = t.b(j, i) = i;
            t.d(i, j) = t.d(j, i) = d;
        }
}

// Nearest earlier atom of atom i over row x, outside the excluded atoms; the lowest such atom when
// none is bonded.
int Search(Bond_Tables& t, int i, int x, std::initializer_list<int> excluded) {
    auto is_excluded = [&](int l) { return std::find(excluded.begin(), excluded.end(), l) != excluded.end(); };
    int best = 0;
    float best_d = 0.0f;
    for (int l = 1; l < i; ++l) {
        if (is_excluded(l)) continue;
        const float d = t.d(x, l);
        // Skips unbonded pairs, stored as 0; written as a negated test, it also skips a distance
        // that is not a number.
        if (!(d > 0.0f)) continue;
        // The strict comparison keeps the lower-numbered atom when two are equally near.
        if (best == 0 || d < best_d) {
            best = l;
            best_d = d;
        }
    }
    if (best != 0) return best;
    for (int l = 1; l < i; ++l)
        if (!is_excluded(l)) return l;
    // Reached only when every atom before i is excluded.
    return 0;
}

int Count_Bonded(Bond_Tables& t, int row, int i, std::initializer_list<int> excluded) {
    int c = 0;
    for (int l = 1; l < i; ++l) {
        const int v = t.b(row, l);
        if (v != 0 && std::find(excluded.begin(), excluded.end(), v) == excluded.end()) ++c;
    }
    return c;
}

// Gives a flat trans torsion one value whichever side rounding puts it on: -179.9995 becomes 180,
// while -179.99 stays.
float Fold_Torsion(float t) { return std::fabs(t + 180.0f) <= 0.001f ? 180.0f : t; }

} // namespace

// Fills Atom_Conn with up to three references per atom, each numbered below the atom itself. It
// may permute the per-atom arrays of the molecule to get there, so atom numbers held by the caller
// can change; atom 1 stays first.
bool Connectivity(Molecule_Type& molecule, std::optional<float> shortest, std::optional<float> longest) {
    const float dmin = shortest.value_or(0.6f), dmax = longest.value_or(3.0f);
    if (molecule.Coordinates_Type != 'C')
        return Fail("Error in Connectivity: the input molecule is not in Cartesian coordinates");
    const int n = molecule.N_Atoms;
    if (n <= 0) return true;
    Bond_Tables t;
    Build_Tables(molecule, dmin, dmax, t);
    bool in_order = true;
    // The order is good when each atom from the second on has a bond to an earlier one, since
    // references are looked for only among earlier atoms.
    for (int m = 2; m <= n && in_order; ++m) {
        int c = 0;
        for (int l = 1; l < m; ++l)
            if (t.b(m, l) != 0) ++c;
        if (c == 0) in_order = false;
    }
    if (!in_order) {
        std::vector<int> order{1};
        std::vector<char> listed(static_cast<std::size_t>(n) + 1, 0);
        listed[1] = 1;
        // Lists the neighbours of each atom p in turn. With bonds 1-3 and 2-3, atom 2 has no
        // earlier neighbour; p = 1 adds 3, p = 3 adds 2, and the order becomes 1, 3, 2.
        for (int p = 1; p <= n; ++p)
            for (int q = 1; q <= n; ++q)
                if (t.b(p, q) != 0 && !listed[static_cast<std::size_t>(q)]) {
                    order.push_back(q);
                    listed[static_cast<std::size_t>(q)] = 1;
                }
        // Atoms bonded to nothing follow in their order, so that the list is a permutation.
        for (int q = 2; q <= n; ++q)
            if (!listed[static_cast<std::size_t>(q)]) order.push_back(q);
        Molecule_Type w = molecule;
        // Reads from a copy of each array, as writing in place would overwrite entries that a
        // later k still needs.
        For_Each_Atom_Array(w, [&](auto& a) {
            auto src = a;
            for (int k = 2; k <= n; ++k)
                a[static_cast<std::size_t>(k - 1)] = src[static_cast<std::size_t>(order[static_cast<std::size_t>(k - 1)] - 1)];
        });
        molecule = std::move(w);
        // The tables still hold the old numbering, so they are rebuilt before any reference is
        // searched.
        Build_Tables(molecule, dmin, dmax, t);
    }
    std::vector<Int3> ref(static_cast<std::size_t>(n), Int3{0, 0, 0});
    for (int i = 2; i <= n; ++i) {
        const int n1 = Search(t, i, i, {});
        int n2 = 0, n3 = 0;
        if (i >= 3) {
            // The second reference is looked for around the first one, then around atom i itself,
            // and failing both is the lowest other earlier atom.
            const int c1 = Count_Bonded(t, n1, i, {n1});
            const int c2 = Count_Bonded(t, i, i, {n1});
            if (c1 > 0)
                n2 = Search(t, i, n1, {n1});
            else if (c2 > 0)
                n2 = Search(t, i, i, {n1});
            else
                for (int l = 1; l < i; ++l)
                    if (l != n1) {
                        n2 = l;
                        break;
                    }
        }
        if (i >= 4) {
            // The third reference follows the same pattern, trying the surroundings of n2, then
            // n1, then atom i.
            const int ca = Count_Bonded(t, n2, i, {n1, n2});
            const int cb = Count_Bonded(t, n1, i, {n1, n2});
            const int cc = Count_Bonded(t, i, i, {n1, n2});
            if (ca > 0)
                n3 = Search(t, i, n2, {n1, n2});
            else if (cb > 0)
                n3 = Search(t, i, n1, {n1, n2});
            else if (cc > 0)
                n3 = Search(t, i, i, {n1, n2});
            else
                for (int l = 1; l < i; ++l)
                    if (l != n1 && l != n2) {
                        n3 = l;
                        break;
                    }
        }
        // Places not filled stay 0: atom 2 gets {1, 0, 0}, and atom 3 gets {1, 2, 0} or {2, 1, 0}.
        ref[static_cast<std::size_t>(i - 1)] = {n1, n2, n3};
    }
    molecule.Atom_Conn = std::move(ref);
    return true;
}

// Distances and angles are read from the Cartesian input while results go to w, so no row depends
// on one already converted. For a placed molecule the orientation and centre are recomputed too,
// because the Z-matrix implies a new local frame.
bool Cartesian_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* output, const Cell_Type* cell,
                          std::optional<float> shortest, std::optional<float> longest) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'C')
        return Fail("Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates");
    const int n = molecule.N_Atoms;
    if (n <= 0) return Fail("Error in Cartesian_to_Zmatrix: Not atoms are defined");
    if (n < 3) return Fail("Error in Cartesian_to_Zmatrix: You need at least three atoms");
    // References already marked as set are used as they stand, and the two distance limits then
    // have no effect.
    if (!molecule.Connectivity_Set) {
        if (!Connectivity(molecule, shortest, longest))
            return Fail("Error in Cartesian_to_Zmatrix: the connectivity is wrong");
        molecule.Connectivity_Set = true;
    }
    // Copied after the search, which works on molecule itself and may have renumbered its atoms.
    Molecule_Type w = molecule;
    const auto& P = molecule.Atom_Coord;
    auto label_fail = [&](int i) {
        return Fail("Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: " +
                    molecule.Atom_Label[static_cast<std::size_t>(i - 1)].str());
    };
    const char* degenerate = "Error in Cartesian_to_Zmatrix: degenerate reference atoms";

    w.Atom_Coord[0] = {0.0f, 0.0f, 0.0f};
    w.Atom_Conn[0] = {0, 0, 0};
    w.Atom_Coord[1] = {Length(Sub(P[1], P[0])), 0.0f, 0.0f};
    w.Atom_Conn[1] = {1, 0, 0};
    {
        // Atom 3 is measured from atom 1 or atom 2. When it hangs on atom 2, the length is 2-3 and
        // the angle at atom 2 is the one between 3 and 1.
        const bool to_1 = molecule.Atom_Conn[2][0] == 1;
        const Vec3& a = to_1 ? P[0] : P[1];
        const Vec3& b = to_1 ? P[1] : P[0];
        const Vec3 u = Sub(P[2], a), v = Sub(b, a);
        const float lu = Length(u), lv = Length(v);
        // The angle has no meaning when either arm has almost no length, and the division below
        // would blow up.
        if (lu * lv < Degenerate_Length) return Fail(degenerate);
        w.Atom_Coord[2] = {lu, Acos_Deg(Dot(u, v) / (lu * lv)), 0.0f};
        w.Atom_Conn[2] = to_1 ? Int3{1, 2, 0} : Int3{2, 1, 0};
    }

    if (molecule.In_Crystal) {
        // A matrix that has been set takes precedence over the three angles.
        const Mat3 e = molecule.Orient_Matrix_Set
                           ? molecule.Orient_Matrix
                           : Molecule_Rotation_Matrix(molecule.Angles_Type, molecule.Orient_Angles[0],
                                                      molecule.Orient_Angles[1], molecule.Orient_Angles[2]);
        const Vec3 d2 = Sub(P[1], P[0]);
        const float l2 = Length(d2);
        if (l2 < Degenerate_Length) return Fail(degenerate);
        // The new frame has x from atom 1 to atom 2, z normal to the plane of the first three
        // atoms, and y completing it on the side of atom 3.
        const Vec3 e1 = Scale(d2, 1.0f / l2);
        const Vec3 c = Cross_Product_R(e1, Sub(P[2], P[0]));
        const float l3 = Length(c);
        // Atoms 1, 2 and 3 on one line fix no plane, so no orientation can be given.
        if (l3 < Degenerate_Length) return Fail(degenerate);
        const Vec3 e3 = Scale(c, 1.0f / l3);
        const Vec3 e2 = Cross_Product_R(e3, e1);
        Mat3 ef{};
        for (int k = 0; k < 3; ++k) {
            // The columns are the new axes turned by the old orientation, so ef applied to new
            // coordinates equals e applied to the old ones measured from atom 1.
            const Vec3 col = Mat_Vec(e, k == 0 ? e1 : k == 1 ? e2 : e3);
            for (int i = 0; i < 3; ++i) ef[i][k] = col[i];
        }
        // The geometry module reports a non-orthogonal matrix through its own state, which stays as
        // the caller left it.
        const Tessera::Error_State saved = TSML_Geometry::Err_Geometry;
        TSML_Geometry::Err_Geometry.reset();
        float phi = 0.0f, theta = 0.0f, chi = 0.0f;
        TSML_Geometry::Get_PhiTheChi(ef, phi, theta, chi, "D");
        const bool bad = TSML_Geometry::Err_Geometry.Err_Flag;
        TSML_Geometry::Err_Geometry = saved;
        if (bad) return Fail("Error in Cartesian_to_Zmatrix: the orientation matrix is not orthogonal");
        w.Orient_Matrix = ef;
        w.Orient_Matrix_Set = true;
        w.Orient_Angles = {phi, theta, chi};
        const Vec3& x1 = P[0];
        if (cell) {
            // Atom 1 becomes the local origin, so the centre moves by its old position, turned by
            // e and taken into cell fractions.
            const Vec3 shift = Mat_Vec(cell->Orth_Cr_cel, Mat_Vec(e, x1));
            for (int j = 0; j < 3; ++j) w.Centre[j] = molecule.Centre[j] + shift[j];
        } else if (x1[0] * x1[0] + x1[1] * x1[1] + x1[2] * x1[2] > 1.0e-5f) {
            // Without a cell the shift cannot be expressed in fractions. An atom 1 within about
            // 0.003 of the origin (square 1e-5) passes, and the centre is kept.
            return Fail("Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ");
        }
    }

    for (int i = 4; i <= n; ++i) {
        const Int3 nn = molecule.Atom_Conn[static_cast<std::size_t>(i - 1)];
        // A complete row needs three references between 1 and n, none being the atom itself; this
        // also covers references supplied by the caller.
        for (int r : nn)
            if (r < 1 || r > n || r == i) return label_fail(i);
        const Vec3& xi = P[static_cast<std::size_t>(i - 1)];
        const Vec3& p1 = P[static_cast<std::size_t>(nn[0] - 1)];
        const Vec3& p2 = P[static_cast<std::size_t>(nn[1] - 1)];
        const Vec3& p3 = P[static_cast<std::size_t>(nn[2] - 1)];
        const Vec3 u = Sub(xi, p1), v = Sub(p2, p1);
        const float lu = Length(u), lv = Length(v);
        if (lu * lv < Degenerate_Length) return Fail(degenerate);
        const float t = Fold_Torsion(TSML_Geometry::Torsion_Angle(xi, p1, p2, p3));
        w.Atom_Coord[static_cast<std::size_t>(i - 1)] = {lu, Acos_Deg(Dot(u, v) / (lu * lv)), t};
    }
    w.Coordinates_Type = 'Z';
    Deliver(molecule, output, w);
    return true;
}

// Places an atom at distance d from a, with angle theta at a towards b and torsion phi about a-b
// relative to c. p is cleared before the references are read, so it must not be the same object as
// zmat, a, b or c. On failure p stays at zero.
bool Atom_Zmatrix_to_Cartesian(const Vec3& zmat, Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    p = {0.0f, 0.0f, 0.0f};
    const float d = zmat[0], theta = zmat[1], phi = zmat[2];
    const float cs = Cos_Deg(theta), g = Cos_Deg(phi);
    const float s = std::sqrt(std::fabs(1.0f - cs * cs));
    const float x1 = d * cs, y1 = d * s * g;
    // d sin(theta) |sin(phi)|: exact where the square root of 1 - c^2 - g^2 s^2 loses digits.
    float z1 = d * (s * std::fabs(TSML_Maths::Sin_Deg(phi)));
    // The size comes from |sin(phi)| and the sign from phi, which is thus read as lying between
    // -180 and 180: -90 gives z1 = -d sin(theta).
    if (phi < 0.0f) z1 = -z1;
    const Vec3 ba = Sub(b, a);
    const float lba = Length(ba);
    const Vec3 nn = Cross_Product_R(ba, Sub(c, b));
    const float ln = Length(nn);
    // Fails when a and b coincide or when a, b and c lie on one line, since the torsion then has
    // no plane to start from.
    if (lba < Degenerate_Length || ln < Degenerate_Length) return false;
    const Vec3 u = Scale(ba, 1.0f / lba);
    const Vec3 nh = Scale(nn, 1.0f / ln);
    // m lies in the plane of a, b, c on the side of c. With a at the origin, b = (1,0,0), c =
    // (1,1,0), d = 2 and theta = 90, phi = 0 gives (0,2,0) and phi = 90 gives (0,0,2).
    const Vec3 m = Cross_Product_R(nh, u);
    for (int j = 0; j < 3; ++j) p[j] = a[j] + x1 * u[j] + y1 * m[j] + z1 * nh[j];
    return true;
}

// Measures what Atom_Zmatrix_to_Cartesian places, under matching conditions on the references.
// zmat is cleared first, so it must not share storage with the points, and it stays zero when
// false is returned.
bool Atom_Cartesian_to_Zmatrix(Vec3& zmat, const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    zmat = {0.0f, 0.0f, 0.0f};
    const Vec3 v = Sub(p, a), w = Sub(b, a);
    const float lv = Length(v), lw = Length(w);
    const float ln = Length(Cross_Product_R(w, Sub(c, b)));
    if (lv * lw < Degenerate_Length || ln < Degenerate_Length) return false;
    zmat[0] = lv;
    zmat[1] = Acos_Deg(Dot(v, w) / lv / lw);
    zmat[2] = Fold_Torsion(TSML_Geometry::Torsion_Angle(p, a, b, c));
    return true;
}

} // namespace TSML_Molecules
