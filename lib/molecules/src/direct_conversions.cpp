// The conversions that compute coordinates themselves: spherical and Z-matrix to Cartesian,
// Cartesian to fractional and to spherical. Each works on a copy and writes it only on success.
#include <cmath>

#include "cell/polar_coordinates.hpp"
#include "cell/vector3.hpp"
#include "conversion_frame.hpp"
#include "math/trigonometry.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

using namespace detail;
using TSML_Maths::Cos_Deg;
using TSML_Maths::Sin_Deg;

// Computes new coordinates for all atoms of a molecule in one pass over a working copy. The four
// conversions share one order: empty the output, check letter and atom count, convert, set the new
// letter, deliver. The letter must match the stored numbers, since every conversion relies on it
// to decide whether it may run. The Z-matrix conversion depends on atom order, as later atoms are
// built from earlier ones; the others treat each atom by itself, and only the fractional one uses
// the cell and the placement.
bool Spherical_to_Cartesian(Molecule_Type& molecule, Molecule_Type* output) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'S')
        return Fail("Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates");
    if (molecule.N_Atoms <= 0) return Fail("Error in Spherical_to_Cartesian: No atoms are defined");
    Molecule_Type w = molecule;
    for (auto& x : w.Atom_Coord) {
        // Read out before the writes, because x is overwritten in place. The angles are in
        // degrees: d = 2, theta = 90, phi = 90 gives (0, 2, 0).
        const float d = x[0], theta = x[1], phi = x[2];
        x[0] = (Sin_Deg(theta) * Cos_Deg(phi)) * d;
        x[1] = (Sin_Deg(theta) * Sin_Deg(phi)) * d;
        x[2] = Cos_Deg(theta) * d;
    }
    w.Coordinates_Type = 'C';
    Deliver(molecule, output, w);
    return true;
}

bool Zmatrix_to_Cartesian(Molecule_Type& molecule, Molecule_Type* output) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'Z')
        return Fail("Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix");
    if (molecule.N_Atoms <= 0) return Fail("Error in Zmatrix_to_Cartesian: Not atoms are defined");
    Molecule_Type w = molecule;
    const int n = w.N_Atoms;
    auto& X = w.Atom_Coord;
    auto& C = w.Atom_Conn;
    // The first three atoms define the frame: atom 1 at the origin, atom 2 on the x axis, atom 3
    // in the xy plane. Whatever their unused coordinates and connectivity held is overwritten.
    X[0] = {0.0f, 0.0f, 0.0f};
    C[0] = {0, 0, 0};
    if (n >= 2) {
        X[1] = {X[1][0], 0.0f, 0.0f};
        C[1] = {1, 0, 0};
    }
    if (n >= 3) {
        const float d = X[2][0], a = X[2][1];
        // Bonded to atom 1: the angle is measured there from +x, so d = 1 and a = 90 gives (0, 1,
        // 0).
        if (C[2][0] == 1) {
            C[2] = {1, 2, 0};
            X[2] = {Cos_Deg(a) * d, d * Sin_Deg(a), 0.0f};
        } else {
            // Any first reference other than 1 is taken as atom 2. The angle there is measured
            // from the direction back to atom 1, which is -x, hence 180 - a. With atom 2 at x =
            // 1.5, d = 1 and a = 120, b is 60 and the atom lands at (2.0, 0.866, 0).
            C[2] = {2, 1, 0};
            const float x2 = X[1][0];
            const float b = 180.0f - a;
            X[2] = {Cos_Deg(b) * d + x2, d * Sin_Deg(b), 0.0f};
        }
    }
    for (int i = 4; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const float d = X[k][0], a = X[k][1], t = X[k][2];
        const Int3 nn = C[k];
        // References must be earlier atoms, because only those already hold Cartesian values;
        // later ones still hold distance, angle and torsion. Repeated references pass here and end
        // in the length test below.
        for (int r : nn)
            if (r < 1 || r >= i)
                return Fail("Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: " +
                            w.Atom_Label[k].str());
        const Vec3 p1 = X[static_cast<std::size_t>(nn[0] - 1)];
        const Vec3 p2 = X[static_cast<std::size_t>(nn[1] - 1)];
        const Vec3 p3 = X[static_cast<std::size_t>(nn[2] - 1)];
        const float ca = Cos_Deg(a);
        // fabs keeps rounding from putting a tiny negative number under the root when ca is close
        // to 1 or -1.
        const float sa = std::sqrt(std::fabs(1.0f - ca * ca));
        const float ct = Cos_Deg(t);
        const float s = t < 0.0f ? -1.0f : 1.0f;
        const float c1 = ca * d;
        const float c2 = (d * ct) * sa;
        // d sin(a) |sin(t)| with the sign of t: the same value as the square root of
        // sin^2(a) - cos^2(t) sin^2(a), which loses half its digits near t = 0 and 180.
        const float c3 = d * (sa * std::fabs(Sin_Deg(t))) * s;
        const Vec3 b12 = Sub(p2, p1);
        const Vec3 b23 = Sub(p3, p2);
        const Vec3 wv = TSML_Math3D::Cross_Product_R(b12, b23);
        const float lb = Length(b12), lw = Length(wv);
        // lw is also near zero when p2 and p3 coincide or the three points lie on one line, where
        // no plane exists to measure the torsion from.
        if (lb < Degenerate_Length || lw < Degenerate_Length)
            return Fail("Error in Zmatrix_to_Cartesian: degenerate reference atoms for atom: " +
                        w.Atom_Label[k].str());
        const Vec3 u = Scale(b12, 1.0f / lb);
        const Vec3 nv = Scale(wv, 1.0f / lw);
        // u, m and nv form the local axes: along the bond to N2, in the reference plane, and
        // normal to it. For p1 = (0,0,0), p2 = (1,0,0), p3 = (1,1,0) they are x, y and z; d = 1, a
        // = 90, t = 90 then gives (0, 0, 1).
        const Vec3 m = TSML_Math3D::Cross_Product_R(nv, u);
        for (int j = 0; j < 3; ++j) X[k][j] = ((u[j] * c1 + m[j] * c2) + nv[j] * c3) + p1[j];
    }
    w.Coordinates_Type = 'C';
    Deliver(molecule, output, w);
    return true;
}

bool Cartesian_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'C')
        return Fail("Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates");
    if (molecule.N_Atoms <= 0)
        return Fail("Error in Cartesian_to_Fractional: No atoms are defined on molecule variable");
    if (!molecule.In_Crystal)
        return Fail("Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
    Molecule_Type w = molecule;
    // A matrix already set is used as it is, so code that changes Orient_Angles must clear
    // Orient_Matrix_Set for the new angles to count. A matrix built here travels with the result.
    if (!w.Orient_Matrix_Set) {
        w.Orient_Matrix = Molecule_Rotation_Matrix(w.Angles_Type, w.Orient_Angles[0], w.Orient_Angles[1],
                                                   w.Orient_Angles[2]);
        w.Orient_Matrix_Set = true;
    }
    const Mat3& r = w.Orient_Matrix;
    const Mat3& o = cell.Orth_Cr_cel;
    for (auto& x : w.Atom_Coord) {
        // Rotation comes first, in Cartesian axes, then the change to cell axes, then the shift.
        // Centre is fractional and can only be added last; an atom at the Cartesian origin lands
        // exactly on it.
        const Vec3 v = Mat_Vec(r, x);
        const Vec3 f = Mat_Vec(o, v);
        for (int j = 0; j < 3; ++j) x[j] = f[j] + w.Centre[j];
    }
    w.Coordinates_Type = 'F';
    Deliver(molecule, output, w);
    return true;
}

bool Cartesian_to_Spherical(Molecule_Type& molecule, Molecule_Type* output) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'C')
        return Fail("Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates");
    if (molecule.N_Atoms <= 0) return Fail("Error in Cartesian_to_Spherical: No atoms are defined");
    Molecule_Type w = molecule;
    for (auto& x : w.Atom_Coord) {
        float r = 0.0f, theta = 0.0f, phi = 0.0f;
        // "D" asks for degrees, the unit Spherical_to_Cartesian expects. Separate results keep x
        // intact as input during the call.
        TSML_Math3D::Vector_to_Spherical(x, r, theta, phi, "D");
        x = {r, theta, phi};
    }
    w.Coordinates_Type = 'S';
    Deliver(molecule, output, w);
    return true;
}

} // namespace TSML_Molecules
