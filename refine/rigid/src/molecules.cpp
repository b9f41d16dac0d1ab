// Molecules of rigid-group phases: the Z-matrix of each molecule rebuilt from its atom lines, placed by
// its centre and orientation, its atoms written back as fractional positions with the derivatives of
// those positions by the molecule's parameters; the listing of a molecule record, and the way back
// from Cartesian coordinates to a Z-matrix with a connectivity found from distances.
#include <cmath>
#include <cstdlib>
#include <string>

#include "atoms/diffractometer_angles.hpp"
#include "atoms/geometry_points.hpp"
#include "atoms/rotations.hpp"
#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/rigid/rigid_internal.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

using namespace rigid_detail;
using V3 = std::array<float, 3>;

namespace {

// Turns molecules held as atom columns into placed atoms and their derivatives, and converts
// molecule records between Z-matrix, Cartesian and fractional form. In a cycle Update_Molecules
// reads the columns into a record, checks that it can be built, builds Cartesian coordinates,
// fills the Jacobian entries and writes fractional positions back; Molecule_Positions takes the
// same path without changing the state. Records hold angles in degrees and the columns hold
// radians, which is what this factor converts. Connectivity numbers are 1-based with 0 for no
// reference, while the vectors are 0-based. The way back to a Z-matrix reports failure through
// Mol_Error instead of stopping the run.
constexpr double Deg = 57.29577951308232;

// The helpers are templates because positions are built in float for the record and in double for
// the derivatives, whose small steps would be lost in float.
template <class T> using A3 = std::array<T, 3>;

template <class T> A3<T> sub3(const A3<T>& a, const A3<T>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
template <class T> T dot3(const A3<T>& a, const A3<T>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
template <class T> T norm3(const A3<T>& a) { return std::sqrt(dot3(a, a)); }
template <class T> A3<T> cross3(const A3<T>& a, const A3<T>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The placement of one atom by distance, bond angle and torsion (degrees) from three placed atoms.
// Collinear reference atoms: the torsion is taken about a fixed perpendicular to the bond.
template <class T> A3<T> place(T d, T a, T t, const A3<T>& p1, const A3<T>& p2, const A3<T>& p3) {
    // The bond angle is at p1, between the new atom and p2. p1 and p2 must be distinct, since the
    // length of this vector is a divisor.
    const A3<T> u = sub3(p2, p1);
    const T lu = norm3(u);
    const A3<T> e1{u[0] / lu, u[1] / lu, u[2] / lu};
    A3<T> n = cross3(u, sub3(p3, p2));
    T ln = norm3(n);
    // The test is relative to the bond length and negated so that a NaN also takes this branch.
    // The axis chosen is never nearly parallel to e1, so the new normal has a usable length.
    if (!(ln > T(1e-6) * lu)) {
        const A3<T> axis = std::abs(e1[0]) < T(0.9) ? A3<T>{1, 0, 0} : A3<T>{0, 1, 0};
        n = cross3(e1, axis);
        ln = norm3(n);
    }
    const A3<T> nh{n[0] / ln, n[1] / ln, n[2] / ln};
    // e1, m and nh form a right-handed frame in which m points to the side of p3, so torsion 0
    // puts the new atom on the same side as p3.
    const A3<T> m = cross3(nh, e1);
    const T rad = T(0.017453292519943295);
    const T c = std::cos(a * rad);
    // This is the size of sin a; the absolute value keeps a rounding error below zero out of the
    // root.
    const T s = std::sqrt(std::abs(T(1) - c * c));
    const T ct = std::cos(t * rad);
    const T k1 = d * c, k2 = d * s * ct;
    // The root equals d times |sin a sin t|, and the sign of t itself picks the side of the plane,
    // so t is expected within -180 to 180. With d = 1 and a = 90, t = 90 gives k3 = 1 and t = -90
    // gives k3 = -1.
    const T k3 = d * std::sqrt(std::abs(T(1) - c * c - s * s * ct * ct)) * (t >= 0 ? T(1) : T(-1));
    return {p1[0] + k1 * e1[0] + k2 * m[0] + k3 * nh[0], p1[1] + k1 * e1[1] + k2 * m[1] + k3 * nh[1],
            p1[2] + k1 * e1[2] + k2 * m[2] + k3 * nh[2]};
}

// The Cartesian coordinates of a Z-matrix (the conversion's steps, in the given precision).
template <class T>
void zmatrix_build(std::vector<A3<T>>& c, std::vector<std::array<int, 3>>& conn) {
    // Coordinates are replaced in place in atom order, so an atom may refer only to atoms before
    // it, which are Cartesian by then.
    const int n = static_cast<int>(c.size());
    if (n < 1) return;
    const T rad = T(0.017453292519943295);
    if (n >= 2) {
        // The second atom lies on the x axis and only its distance counts; its angle and torsion
        // are dropped and its reference is set to atom 1.
        c[1] = {c[1][0], 0, 0};
        conn[1] = {1, 0, 0};
    }
    c[0] = {0, 0, 0};
    conn[0] = {0, 0, 0};
    if (n >= 3) {
        const T d = c[2][0], a = c[2][1];
        // The third atom lies in the xy plane. Measured from atom 1, the angle opens from +x; a
        // first reference other than 1 is taken as atom 2, where the direction to atom 1 is -x,
        // hence 180 - a. With atom 2 at 1.5, d = 1 and a = 120 the result is (2.0, 0.866, 0).
        if (conn[2][0] == 1) {
            c[2] = {d * std::cos(a * rad), d * std::sin(a * rad), 0};
            conn[2] = {1, 2, 0};
        } else {
            c[2] = {c[1][0] + d * std::cos((180 - a) * rad), d * std::sin((180 - a) * rad), 0};
            conn[2] = {2, 1, 0};
        }
    }
    for (int i = 3; i < n; ++i) {
        const auto& k = conn[static_cast<std::size_t>(i)];
        // An atom with a zero reference is not placed: its three numbers stay and count as
        // Cartesian coordinates.
        if (k[0] == 0 || k[1] == 0 || k[2] == 0) continue;
        const A3<T> z = c[static_cast<std::size_t>(i)];
        c[static_cast<std::size_t>(i)] = place<T>(z[0], z[1], z[2], c[static_cast<std::size_t>(k[0] - 1)],
                                                  c[static_cast<std::size_t>(k[1] - 1)],
                                                  c[static_cast<std::size_t>(k[2] - 1)]);
    }
}

// Removes trailing blanks only; a text of blanks becomes empty.
std::string trimmed(const std::string& s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

void set_error(Rigid_Group_State& rs, const std::string& text) {
    rs.Mol_Error = true;
    rs.Mol_Error_Message = text;
    // The message has a fixed length of 132 characters, as when it is cleared: shorter text is
    // padded and longer text is cut.
    rs.Mol_Error_Message.resize(132, ' ');
}

} // namespace

// Resets the fields to their defaults before sizing the atom arrays; with n of zero or less the
// record stays without atoms.
void Init_Molecule_Record(Molecule_Record& mol, int n) {
    mol = Molecule_Record{};
    if (n > 0) Allocate_Molecule_Atoms(mol, n);
}

// Sizes the atom arrays alike and resets their contents; name, centre, orientation and tensors are
// left as they were.
void Allocate_Molecule_Atoms(Molecule_Record& mol, int n) {
    mol.Atom_Label.clear();
    mol.Atom_Species.clear();
    mol.Atom_Coor.clear();
    mol.Atom_Biso.clear();
    mol.Atom_Occ.clear();
    mol.Atom_Conn.clear();
    if (n <= 0) return;
    mol.Natoms = n;
    const std::size_t m = static_cast<std::size_t>(n);
    mol.Atom_Label.assign(m, std::string(6, ' '));
    mol.Atom_Species.assign(m, std::string(4, ' '));
    mol.Atom_Coor.assign(m, V3{});
    mol.Atom_Biso.assign(m, 0.0f);
    mol.Atom_Occ.assign(m, 0.0f);
    mol.Atom_Conn.assign(m, std::array<int, 3>{});
}

V3 Zmatrix_Atom_Position(float d, float a, float t, const V3& p1, const V3& p2, const V3& p3) {
    return place<float>(d, a, t, p1, p2, p3);
}

// The inverse of Zmatrix_Atom_Position. x and p2 must both differ from p1, because the two
// distances divide the cosine.
void Zmatrix_Atom_Values(const V3& x, const V3& p1, const V3& p2, const V3& p3, float& d, float& a, float& t) {
    const V3 u = sub3(x, p1), v = sub3(p2, p1);
    d = norm3(u);
    const float c = dot3(u, v) / norm3(u) / norm3(v);
    // Rounding can push the cosine of a straight or zero angle just past 1 in size, where acos
    // gives NaN.
    a = c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : static_cast<float>(std::acos(c) * Deg);
    t = TSML_Geometry::Torsion_Angle(x, p1, p2, p3);
    // -180 and 180 describe the same position; values within 0.001 of -180 are stored as 180 so
    // that the sign does not flip with rounding.
    if (std::abs(t + 180.0f) <= 0.001f) t = 180.0f;
}

void Zmatrix_to_Cartesian(Molecule_Record& mol) {
    // The build works on a copy, and mol changes only when the result is complete. The references
    // of the first three atoms come back in their standard form.
    Molecule_Record w = mol;
    zmatrix_build<float>(w.Atom_Coor, w.Atom_Conn);
    w.Coor_Type = 'C';
    mol = std::move(w);
}

void Cartesian_to_Fractional(Molecule_Record& mol, const TSML_Crystal_Metrics::Cell_Type& cell) {
    Molecule_Record w = mol;
    for (auto& c : w.Atom_Coor) {
        V3 v{};
        // The rotation acts on Cartesian coordinates, so it comes before the cell matrix; the
        // centre is already fractional and is added last. Orient_Matrix must be set beforehand:
        // the zero matrix of a new record would put every atom at the centre.
        for (int r = 0; r < 3; ++r) v[r] = mol.Orient_Matrix[r][0] * c[0] + mol.Orient_Matrix[r][1] * c[1] + mol.Orient_Matrix[r][2] * c[2];
        for (int r = 0; r < 3; ++r)
            c[r] = cell.Orth_Cr_cel[r][0] * v[0] + cell.Orth_Cr_cel[r][1] * v[1] + cell.Orth_Cr_cel[r][2] * v[2] + mol.Centre[r];
    }
    w.In_Crystal = true;
    w.Coor_Type = 'F';
    mol = std::move(w);
}

void Connectivity(Rigid_Group_State& rs, Molecule_Record& mol, float dmin, float dmax) {
    rs.Mol_Error = false; // one failure does not stick
    rs.Mol_Error_Message.assign(132, ' ');
    const int n = mol.Natoms;
    if (n <= 0) return;
    const std::size_t N = static_cast<std::size_t>(n);
    // Both tables are symmetric, with atom i + 1 in row i; a zero means that the pair is not
    // bonded.
    std::vector<float> D(N * N, 0.0f);
    std::vector<int> B(N * N, 0);
    // The whole label, without surrounding blanks, must be H; a label such as H12 does not match.
    auto is_h = [](const std::string& l) {
        const auto s = l.find_first_not_of(' ');
        return s != std::string::npos && trimmed(l.substr(s)) == "H";
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float d = TSML_Geometry::Points_Distance(mol.Atom_Coor[static_cast<std::size_t>(i)],
                                                           mol.Atom_Coor[static_cast<std::size_t>(j)]);
            // Both limits are inclusive: a distance equal to dmin or dmax still makes a bond.
            if (d < dmin || d > dmax) continue;
            if (is_h(mol.Atom_Label[static_cast<std::size_t>(i)]) && is_h(mol.Atom_Label[static_cast<std::size_t>(j)]))
                continue;
            D[i * N + j] = D[j * N + i] = d;
            B[i * N + j] = B[j * N + i] = i + 1;
        }
    auto bonded = [&](int a, int b) { return B[static_cast<std::size_t>(a - 1) * N + static_cast<std::size_t>(b - 1)] != 0; };
    // The lowest atom k < below bonded to a, other than the excluded ones.
    auto lowest = [&](int a, int below, int ex1, int ex2) {
        // Counting starts at 1, so 0 as an excluded atom excludes nothing, and a result of 0 means
        // none found.
        for (int k = 1; k < below; ++k)
            if (k != ex1 && k != ex2 && bonded(a, k)) return k;
        return 0;
    };
    std::vector<std::array<int, 3>> conn(N, std::array<int, 3>{});
    // References are chosen among earlier atoms only, as the build requires. In a chain 1-2-3-4
    // atom 4 gets 3, 2, 1; if atoms 2, 3 and 4 are bonded only to atom 1, atom 4 gets 1, 2, 3
    // through the fallbacks.
    for (int j = 2; j <= n; ++j) {
        int n1 = 0;
        float best = 0.0f;
        for (int k = 1; k < j; ++k) {
            const float d = D[static_cast<std::size_t>(j - 1) * N + static_cast<std::size_t>(k - 1)];
            // The nearest bonded atom wins, and at equal distance the lower number, since the
            // comparison is strict.
            if (d > 0.0f && (n1 == 0 || d < best)) n1 = k, best = d;
        }
        // An atom with no earlier bonded neighbour is still tied to atom 1, so that it can be
        // placed.
        if (n1 == 0) n1 = 1;
        int n2 = 0, n3 = 0;
        if (j >= 3) {
            // First choice is a neighbour of n1 with a lower number, then another neighbour of j,
            // then atom 1, or atom 2 when n1 is already 1.
            n2 = lowest(n1, n1, 0, 0);
            if (n2 == 0) n2 = lowest(j, j, n1, 0);
            if (n2 == 0) n2 = n1 != 1 ? 1 : 2;
        }
        if (j >= 4) {
            // The torsion follows the bonds where it can: a neighbour of n2, then of n1, then of
            // j, and at last the lowest atom not yet used. The exclusions keep the three
            // references distinct.
            n3 = lowest(n2, n2, n1, 0);
            if (n3 == 0) n3 = lowest(n1, n1, n2, 0);
            if (n3 == 0) n3 = lowest(j, j, n1, n2);
            if (n3 == 0)
                for (int k = 1; k < j; ++k)
                    if (k != n1 && k != n2) {
                        n3 = k;
                        break;
                    }
        }
        conn[static_cast<std::size_t>(j - 1)] = {n1, n2, n3};
    }
    mol.Atom_Conn = conn;
    for (int j = 2; j <= n; ++j) {
        const auto& c = conn[static_cast<std::size_t>(j - 1)];
        if ((j == 2 && c[0] == 0) || (j == 3 && (c[0] == 0 || c[1] == 0)) || (j >= 4 && (c[0] == 0 || c[1] == 0 || c[2] == 0)))
            set_error(rs, "Error in Connectivity: Some Index are zeros");
    }
}

void Cartesian_to_Zmatrix(Rigid_Group_State& rs, Molecule_Record& mol, const TSML_Crystal_Metrics::Cell_Type& cell,
                          float dmin, float dmax) {
    rs.Mol_Error = false;
    rs.Mol_Error_Message.assign(132, ' ');
    const int n = mol.Natoms;
    // Three atoms are needed to fix the frame that gives the orientation.
    if (n < 3) {
        set_error(rs, "Error in Cartesian_to_Zmatrix: at least three atoms are needed");
        return;
    }
    if (!mol.Connect_Known) {
        Connectivity(rs, mol, dmin, dmax);
        if (rs.Mol_Error) {
            set_error(rs, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
            return;
        }
        // Set on mol itself, so a connectivity found here stays with the molecule even if a later
        // step fails and the coordinates are left unconverted.
        mol.Connect_Known = true;
    }
    const auto& r = mol.Atom_Coor;
    // From the fourth atom on, a reference must name an earlier atom, and 0 is refused too,
    // because three atoms are needed to compute the values. Atoms 2 and 3 get their references
    // below.
    for (int k = 4; k <= n; ++k) {
        const auto& c = mol.Atom_Conn[static_cast<std::size_t>(k - 1)];
        for (int e : c)
            if (e < 1 || e >= k) {
                set_error(rs, "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: " +
                                  mol.Atom_Label[static_cast<std::size_t>(k - 1)]);
                return;
            }
    }
    // Results go to w, while r keeps referring to the Cartesian coordinates in mol, which are read
    // to the end of the conversion.
    Molecule_Record w = mol;
    const V3 r1 = r[0], r2 = r[1], r3 = r[2];
    auto acos_deg = [](float c) { return c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : float(std::acos(c) * Deg); };
    w.Atom_Coor[0] = {0, 0, 0};
    w.Atom_Conn[0] = {0, 0, 0};
    w.Atom_Coor[1] = {norm3(sub3(r2, r1)), 0, 0};
    w.Atom_Conn[1] = {1, 0, 0};
    // Makes the same choice as the build: the angle is at atom 1 if that is the first reference,
    // otherwise at atom 2.
    if (mol.Atom_Conn[2][0] == 1) {
        const V3 a = sub3(r3, r1), b = sub3(r2, r1);
        w.Atom_Coor[2] = {norm3(a), acos_deg(dot3(a, b) / (norm3(a) * norm3(b))), 0};
        w.Atom_Conn[2] = {1, 2, 0};
    } else {
        const V3 a = sub3(r3, r2), b = sub3(r1, r2);
        w.Atom_Coor[2] = {norm3(a), acos_deg(dot3(a, b) / (norm3(a) * norm3(b))), 0};
        w.Atom_Conn[2] = {2, 1, 0};
    }
    // The Z-matrix build puts atom 1 at the origin, atom 2 on x and atom 3 in the xy plane. e1, m
    // and nh are those axes expressed in the old Cartesian system.
    const V3 u = sub3(r2, r1);
    const float lu = norm3(u);
    const V3 e1{u[0] / lu, u[1] / lu, u[2] / lu};
    const V3 nn = TSML_Math3D::Cross_Product_R(e1, sub3(r3, r1));
    const float ln = norm3(nn);
    // The negated test also catches the NaN that arises when atoms 1 and 2 coincide.
    if (!(ln > 0.0f)) {
        set_error(rs, "Error in Cartesian_to_Zmatrix: the first three atoms are collinear");
        return;
    }
    const V3 nh{nn[0] / ln, nn[1] / ln, nn[2] / ln};
    const V3 m = TSML_Math3D::Cross_Product_R(nh, e1);
    TSML_Math3D::Mat3 Fm{}, MF{};
    // The axes become the columns of Fm, so Fm takes Z-matrix coordinates to the old system; the
    // old orientation applied after it gives the new one, MF.
    for (int i = 0; i < 3; ++i) Fm[i] = {e1[i], m[i], nh[i]};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            MF[i][j] = mol.Orient_Matrix[i][0] * Fm[0][j] + mol.Orient_Matrix[i][1] * Fm[1][j] + mol.Orient_Matrix[i][2] * Fm[2][j];
    float phi = 0, theta = 0, chi = 0;
    // The error flag is shared by the geometry library, so an earlier failure would otherwise be
    // read as one of the call below.
    TSML_Geometry::Reset_Geometry_Error();
    TSML_Geometry::Get_PhiTheChi(MF, phi, theta, chi, "D");
    if (TSML_Geometry::Err_Geometry.Err_Flag) {
        set_error(rs, "Error in Cartesian_to_Zmatrix: orientation matrix not orthogonal");
        return;
    }
    w.Orient_Matrix = MF;
    w.Orient = {phi, theta, chi};
    w.In_Crystal = true;
    // The crystal position of atom 1 stays: the fractional positions survive the conversion.
    V3 Mr1{};
    for (int i = 0; i < 3; ++i) Mr1[i] = dot3(V3{mol.Orient_Matrix[i][0], mol.Orient_Matrix[i][1], mol.Orient_Matrix[i][2]}, r1);
    // An old coordinate is r1 + Fm z. Rotating it leaves a constant part, the rotated r1, which is
    // made fractional and added to the old centre.
    for (int i = 0; i < 3; ++i)
        w.Centre[i] = cell.Orth_Cr_cel[i][0] * Mr1[0] + cell.Orth_Cr_cel[i][1] * Mr1[1] + cell.Orth_Cr_cel[i][2] * Mr1[2] + mol.Centre[i];
    for (int k = 4; k <= n; ++k) {
        const auto& c = mol.Atom_Conn[static_cast<std::size_t>(k - 1)];
        float d = 0, a = 0, t = 0;
        Zmatrix_Atom_Values(r[static_cast<std::size_t>(k - 1)], r[static_cast<std::size_t>(c[0] - 1)],
                            r[static_cast<std::size_t>(c[1] - 1)], r[static_cast<std::size_t>(c[2] - 1)], d, a, t);
        w.Atom_Coor[static_cast<std::size_t>(k - 1)] = {d, a, t};
    }
    w.Coor_Type = 'Z';
    // The record is replaced only here, so the error returns above leave coordinates, centre and
    // orientation unconverted.
    mol = std::move(w);
}

void Write_Molecule(Engine_State& st, const Molecule_Record& mol, int unit) {
    auto out = [&](const std::string& line) {
        // The message lines receive a single blank for an empty line; a unit other than 6 that is
        // not connected is skipped without an error.
        if (unit == 6) Write_Message_Line(st.Msg, line.empty() ? std::string(" ") : line);
        else if (Tessera::unit_connected(unit)) Tessera::write_record(unit, line);
    };
    auto fmt = [&](std::string_view f, std::initializer_list<Tessera::Format_Value> v) {
        for (const auto& r : Tessera::write_format(f, v).records) out(r);
    };
    const std::string name = trimmed(mol.Name);
    out("");
    out("");
    out(" =>  MOLECULE of name :  " + name);
    const char ct = static_cast<char>(std::toupper(static_cast<unsigned char>(mol.Coor_Type)));
    const std::string pre = "            Type of Molecular description: ";
    out(pre + (ct == 'C'   ? "CARTESIAN COORDINATES"
               : ct == 'F' ? "FRACTIONAL COORDINATES"
               : ct == 'S' ? "SPHERICAL COORDINATES"
               : ct == 'Z' ? "Z-MATRIX"
                           : "UNKNOWN "));
    fmt("(a,i3)", {"                          Number of atoms: ", mol.Natoms});
    fmt("(a,3f11.5)", {"         Fractional coordinates of centre: ", mol.Centre[0], mol.Centre[1], mol.Centre[2]});
    const double r = 0.017453292519943295;
    fmt("(a,3f11.5,a,3f9.5,a)", {"   Orientation POLAR angles (PHI,THE,CHI): ", mol.Orient[0], mol.Orient[1],
                                 mol.Orient[2], " (radians:", mol.Orient[0] * r, mol.Orient[1] * r, mol.Orient[2] * r,
                                 ")"});
    // The added blanks make the three characters tested below exist even for a short type. "TLS"
    // lists the three tensors, "ISO" none of them.
    const std::string th = mol.Therm_Type + "   ";
    const auto& T = mol.T_Tensor;
    const auto& L = mol.L_Tensor;
    const auto& S = mol.S_Tensor;
    if (th[0] == 'T')
        fmt("(a,6f11.5)", {"       T-tensor (T11,T22,T33,T12,T13,T23): ", T[0], T[1], T[2], T[3], T[4], T[5]});
    if (th[1] == 'L')
        fmt("(a,6f11.5)", {"       L-tensor (L11,L22,L33,L12,L13,L23): ", L[0], L[1], L[2], L[3], L[4], L[5]});
    if (th[2] == 'S') {
        fmt("(a,3f11.5)", {"       S-tensor             (S11,S12,S13): ", S[0][0], S[0][1], S[0][2]});
        fmt("(a,3f11.5)", {"     + Refinement codes     (S21,S22,S23): ", S[1][0], S[1][1], S[1][2]});
        fmt("(a,3f11.5)", {"                            (S31,S32,S33): ", S[2][0], S[2][1], S[2][2]});
    }
    const char* head = ct == 'C'   ? "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ "
                       : ct == 'F' ? "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ "
                       : ct == 'S' ? "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ "
                       : ct == 'Z' ? "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ "
                                   : "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ";
    fmt("(t29,a)", {head});
    double sum[3] = {0, 0, 0};
    int summed = 0;
    // The smaller of the two counts keeps the loop inside the coordinate array when Natoms is
    // larger.
    const int n = std::min<int>(mol.Natoms, static_cast<int>(mol.Atom_Coor.size()));
    for (int i = 0; i < n; ++i) {
        const auto& c = mol.Atom_Coor[static_cast<std::size_t>(i)];
        const auto& k = mol.Atom_Conn[static_cast<std::size_t>(i)];
        std::string lab = mol.Atom_Label[static_cast<std::size_t>(i)], sp = mol.Atom_Species[static_cast<std::size_t>(i)];
        lab.resize(6, ' ');
        sp.resize(4, ' ');
        fmt("(t29,a,tr2,a,3f12.5,3i4,2f12.5)", {lab, sp, c[0], c[1], c[2], k[0], k[1], k[2],
                                                mol.Atom_Biso[static_cast<std::size_t>(i)],
                                                mol.Atom_Occ[static_cast<std::size_t>(i)]});
        // Atoms of species ZE are listed but do not count in the geometrical centre.
        if (trimmed(sp) != "ZE") {
            for (int e = 0; e < 3; ++e) sum[e] += c[e];
            ++summed;
        }
    }
    // A mean of distances and angles has no geometrical meaning, so only Cartesian and fractional
    // records get a centre.
    if (ct == 'C' || ct == 'F') {
        // The centre of the atoms summed (those other than ZE).
        const double dv = summed > 0 ? summed : 1;
        out("");
        out("");
        fmt("(a,3f10.5)", {"  => Geometrical centre of molecule ( " + name + " ):", float(sum[0] / dv),
                           float(sum[1] / dv), float(sum[2] / dv)});
    }
    out("");
    out("  => Euler Matrix of molecule ( " + name + " ):");
    for (int i = 0; i < 3; ++i)
        fmt("(t29,3f10.5)", {mol.Orient_Matrix[i][0], mol.Orient_Matrix[i][1], mol.Orient_Matrix[i][2]});
}

namespace {

// The molecule of atoms f to f + n - 1 as read from their columns (angles held in radians there).
void fill_from_columns(const Engine_State& st, int f, int n, Molecule_Record& R) {
    auto par = [&](int a, int c) { return st.At.Atom_Par(a, c); };
    // The arrays are reused when the size already fits, as in repeated cycles; the loop below
    // overwrites their contents.
    if (R.Natoms != n || R.Atom_Coor.size() != static_cast<std::size_t>(n)) Allocate_Molecule_Atoms(R, n);
    R.Connect_Known = true;
    R.Coor_Type = 'Z';
    R.Therm_Type = "ISO";
    R.Centre = {par(f, Molecule::X0), par(f, Molecule::Y0), par(f, Molecule::Z0)};
    R.Orient = {float(par(f, Molecule::Phi) * Deg), float(par(f, Molecule::Theta) * Deg),
                float(par(f, Molecule::Chi) * Deg)};
    // The matrix is made from the radians in the columns, not from the degrees just stored in
    // Orient.
    R.Orient_Matrix = TSML_Geometry::Matrix_Rot_Euler(par(f, Molecule::Phi), par(f, Molecule::Theta),
                                                      par(f, Molecule::Chi));
    R.In_Crystal = true;
    for (int i = 1; i <= n; ++i) {
        const int a = f + i - 1;
        const std::size_t ui = static_cast<std::size_t>(i - 1);
        R.Atom_Label[ui] = st.At.Atom_Label(a).str();
        R.Atom_Species[ui] = st.At.Atom_Typ(a).str();
        R.Atom_Coor[ui] = {par(a, Molecule::Internal_1), float(par(a, Molecule::Internal_2) * Deg),
                           float(par(a, Molecule::Internal_3) * Deg)};
        R.Atom_Biso[ui] = par(a, Atom::Biso);
        R.Atom_Occ[ui] = par(a, Atom::Occ);
        // The columns hold the references as float, so they are rounded: 2.9999998 becomes 3,
        // where a cast would give 2.
        R.Atom_Conn[ui] = {int(std::lround(par(a, Molecule::Conn_1))),
                           int(std::lround(par(a, Molecule::Conn_2))),
                           int(std::lround(par(a, Molecule::Conn_3)))};
    }
    // The first atom has no reference, whatever its columns contain.
    if (n >= 1) R.Atom_Conn[0] = {0, 0, 0};
}

// The first atom that keeps a molecule from being built (1-based; 0 when it can be): from the fourth on an
// atom refers to earlier atoms only (or 0), refers then names the atom it wrongly names; the second and
// third must stand off their reference atom.
int unbuildable_atom(const Molecule_Record& R, int n, int& refers) {
    refers = 0;
    for (int i = 4; i <= n; ++i)
        for (int e : R.Atom_Conn[static_cast<std::size_t>(i - 1)])
            if (e != 0 && (e < 1 || e >= i)) {
                refers = e;
                return i;
            }
    // A zero distance of these two atoms would leave later atoms with two reference atoms at one
    // place, and the length that divides in the placement would be zero.
    for (int i = 2; i <= std::min(n, 3); ++i)
        if (R.Atom_Coor[static_cast<std::size_t>(i - 1)][0] == 0.0f) return i;
    return 0;
}

} // namespace

bool rigid_detail::Molecule_Positions(const Engine_State& st, int ph, int f, int n, std::vector<std::array<float, 3>>& x) {
    Molecule_Record W;
    fill_from_columns(st, f, n, W);
    int refers = 0;
    // The check comes before x is assigned, so a failure leaves the caller's vector as it was.
    if (n < 1 || unbuildable_atom(W, n, refers) != 0) return false;
    Zmatrix_to_Cartesian(W);
    Cartesian_to_Fractional(W, st.Ph.Phase_Metrics(ph));
    x.assign(static_cast<std::size_t>(n), {});
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < 3; ++e) x[static_cast<std::size_t>(i)][static_cast<std::size_t>(e)] = W.Atom_Coor[static_cast<std::size_t>(i)][e];
    return true;
}

void Update_Molecules(Engine_State& st, int ph) {
    Rigid_Group_State& rs = Rigid_State(st);
    int o = 0;
    group_offset(st, ph, &o);
    const int count = rs.Phase_Molecules[static_cast<std::size_t>(ph)];
    // The vector grows before the loop, because a resize inside it would invalidate the reference
    // R.
    if (rs.Molecules.size() < static_cast<std::size_t>(o + count)) rs.Molecules.resize(static_cast<std::size_t>(o + count));
    const bool first_cycle = st.Ctl.Cycle_Now == 1;
    const auto& cell = st.Ph.Phase_Metrics(ph);
    const Mat3r P = phase_matrix(st, ph, true);
    // Returns a reference, so the same helper reads the parameters and writes the positions at the
    // end.
    auto par = [&](int a, int c) -> float& { return st.At.Atom_Par(a, c); };
    for (int k = o + 1; k <= o + count && static_cast<std::size_t>(k) <= rs.Molecule_List.size(); ++k) {
        const int f = rs.Molecule_List[static_cast<std::size_t>(k - 1)][0];
        const int n = rs.Molecule_List[static_cast<std::size_t>(k - 1)][1];
        Molecule_Record& R = rs.Molecules[static_cast<std::size_t>(k - 1)];
        fill_from_columns(st, f, n, R);
        std::string sym;
        int flag = 0;
        Split_Label(st.At.Atom_Label(f).view(), sym, flag);
        rs.Atom_Symbol[static_cast<std::size_t>(f)] = sym;
        rs.Atom_Group_Flag[static_cast<std::size_t>(f)] = flag;
        R.Name = "RGB_" + sym;
        int e = 0;
        // Both calls of stop below do not return, so from here on the molecule can be built. A
        // nonzero e means a wrong reference; zero means coincident atoms.
        if (const int i = unbuildable_atom(R, n, e); i != 0) {
            const std::string atom = " => Atom " + trimmed(R.Atom_Label[static_cast<std::size_t>(i - 1)]) + " of molecule " +
                                     trimmed(R.Name);
            if (e != 0)
                stop(st, {atom + " refers to atom " + std::to_string(e) + " (an earlier atom of the molecule or 0 expected)",
                          where(st, f + i - 1, ph)},
                     " Molecule with a wrong connectivity");
            stop(st, {atom + " is at zero distance from its reference atom", where(st, f + i - 1, ph)},
                 " Molecule with coincident reference atoms");
        }
        // R keeps the Z-matrix for the derivatives and for the stored record, while W goes through
        // Cartesian to fractional form. In the first cycle the listing shows the three stages.
        Molecule_Record W = R;
        if (first_cycle) Write_Molecule(st, W, 7);
        Zmatrix_to_Cartesian(W);
        if (first_cycle) Write_Molecule(st, W, 7);
        Rigid_Group g;
        g.theta = par(f, Molecule::Theta);
        g.phi = par(f, Molecule::Phi);
        g.chi = par(f, Molecule::Chi);
        orientation(g);
        // Double-precision copy of the Z-matrix for the derivatives of the positions.
        std::vector<A3<double>> z(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            for (int e = 0; e < 3; ++e) z[static_cast<std::size_t>(i)][e] = R.Atom_Coor[static_cast<std::size_t>(i)][e];
        // The build rewrites the references of the first three atoms, so it gets a copy and the
        // record keeps what the columns hold.
        std::vector<std::array<int, 3>> conn = R.Atom_Conn;
        std::vector<A3<double>> base = z;
        zmatrix_build<double>(base, conn);
        for (int i = 1; i <= n; ++i) {
            const int a = f + i - 1;
            const std::size_t ua = static_cast<std::size_t>(a);
            const auto& c = W.Atom_Coor[static_cast<std::size_t>(i - 1)];
            const Vec3r v{c[0], c[1], c[2]};
            rs.Atom_Cartesian[ua] = mul(g.Orientation_Matrix, v);
            rs.Atom_Internal[ua] = spherical(v);
            auto& J = rs.Atom_Jacobian[ua];
            // Entries are appended, so old ones must go first. This loop finishes for the whole
            // molecule before the next one starts, because an internal coordinate adds entries to
            // other atoms as well.
            J.clear();
            const Vec3r vb{base[static_cast<std::size_t>(i - 1)][0], base[static_cast<std::size_t>(i - 1)][1],
                           base[static_cast<std::size_t>(i - 1)][2]};
            // The centre is fractional and the positions Cartesian, so the derivative by centre
            // coordinate e is column e of P, the same for each atom of the molecule.
            for (int e = 0; e < 3; ++e) J.push_back({f, Molecule::X0 + e, {P[0][e], P[1][e], P[2][e]}, {}});
            J.push_back({f, Molecule::Theta, mul(g.dC_dtheta, vb), {}});
            J.push_back({f, Molecule::Phi, mul(g.dC_dphi, vb), {}});
            J.push_back({f, Molecule::Chi, mul(g.dC_dchi, vb), {}});
        }
        // Internal coordinates: each moves the atoms placed from it (central differences of the build).
        for (int b = 1; b <= n; ++b)
            for (int q = 0; q < 3; ++q) {
                // These values are fixed by the frame and ignored by the build: the whole first
                // atom, angle and torsion of the second, torsion of the third.
                if (b == 1 || (b == 2 && q > 0) || (b == 3 && q == 2)) continue;
                const double h = q == 0 ? 1e-6 : 1e-5; // distance in A, angles in degrees
                std::vector<A3<double>> zp = z, zm = z;
                zp[static_cast<std::size_t>(b - 1)][q] += h;
                zm[static_cast<std::size_t>(b - 1)][q] -= h;
                auto cp = conn, cm = conn;
                zmatrix_build<double>(zp, cp);
                zmatrix_build<double>(zm, cm);
                const double scale = q == 0 ? 1.0 : Deg; // the columns hold radians
                for (int i = 1; i <= n; ++i) {
                    Vec3r d{};
                    bool moved = false;
                    for (int e = 0; e < 3; ++e) {
                        // The difference is per degree and the parameter is in radians: a swing at
                        // 1.5 A moves 0.02618 A per degree, times 57.29578 = 1.5 A per radian.
                        d[e] = (zp[static_cast<std::size_t>(i - 1)][e] - zm[static_cast<std::size_t>(i - 1)][e]) / (2 * h) * scale;
                        moved = moved || d[e] != 0.0;
                    }
                    // An atom that does not depend on the coordinate comes out identical in both
                    // builds, so its difference is exactly zero and it gets no entry.
                    if (moved)
                        rs.Atom_Jacobian[static_cast<std::size_t>(f + i - 1)].push_back(
                            {f + b - 1, 9 + q, mul(g.Orientation_Matrix, d), {}});
                }
            }
        // Done last, because the loops above need W in Cartesian coordinates.
        Cartesian_to_Fractional(W, cell);
        for (int i = 1; i <= n; ++i)
            for (int e = 0; e < 3; ++e)
                par(f + i - 1, Atom::X + e) = W.Atom_Coor[static_cast<std::size_t>(i - 1)][e];
        if (first_cycle) Write_Molecule(st, W, 7);
    }
}

} // namespace refine
