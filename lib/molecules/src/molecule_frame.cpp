// The reference frame of a Cartesian molecule (reference atoms brought to the head of the list, then
// origin, x axis and xy plane fixed on them) and the fractional-to-Cartesian conversion built on it.
#include <algorithm>
#include <cmath>

#include "cell/vector3.hpp"
#include "conversion_frame.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

using namespace detail;

namespace {

// The atom at position k (1-based) goes to t < k; t..k-1 move up one place.
void Move_Atom(Molecule_Type& w, int k, int t) {
    For_Each_Atom_Array(w, [k, t](auto& a) {
        std::rotate(a.begin() + (t - 1), a.begin() + (k - 1), a.begin() + k);
    });
    if (!w.Connectivity_Set) return;
    for (auto& conn : w.Atom_Conn)
        for (int& c : conn) {
            if (c == k)
                c = t;
            else if (c >= t && c < k)
                c = c + 1;
        }
}

// Fix_Reference without the reset of the error state; result into out (a record other than in).
bool Fix_Reference_Core(const Molecule_Type& in, Molecule_Type& out, int o, int x, int y) {
    if (o == x) return Fail("The atom defining origin and X axis is the same");
    if (y == o || y == x) return Fail("The atom defining the Plane XY is equal to the origin or that define the X axis");
    const int n = in.N_Atoms;
    if (n <= 0) {
        Init_Molecule(out);
        return Fail("Error in Fix_Reference: The optional variable was not dimensioned!");
    }
    if (o < 1 || o > n || x < 1 || x > n || y < 1 || y > n)
        return Fail("Error in Fix_Reference: reference atom index out of range");
    out = in;
    if (o != 1) {
        Move_Atom(out, o, 1);
        if (x < o) ++x;
        if (y < o) ++y;
    }
    if (x != 2) {
        Move_Atom(out, x, 2);
        if (y < x) ++y;
    }
    if (y != 3) Move_Atom(out, y, 3);
    return true;
}

// An orthonormal completion of e1: e3 perpendicular to e1 and to the axis least along it.
Vec3 Any_Normal(const Vec3& e1) {
    int k = 0;
    for (int j = 1; j < 3; ++j)
        if (std::fabs(e1[j]) < std::fabs(e1[k])) k = j;
    Vec3 axis{0.0f, 0.0f, 0.0f};
    axis[k] = 1.0f;
    const Vec3 e3 = TSML_Math3D::Cross_Product_R(e1, axis);
    return Scale(e3, 1.0f / Length(e3));
}

} // namespace

namespace detail {

// The frame step on a working record, in place, without touching the error state on success.
bool Fix_Orient_Core(Molecule_Type& w, int o, int x, int y, Mat3* axes) {
    const int n = w.N_Atoms;
    if (n >= 3) {
        Molecule_Type moved;
        if (!Fix_Reference_Core(w, moved, o, x, y)) return false;
        w = std::move(moved);
    } else if (n <= 0) {
        return Fail("Error in Fix_Reference: The optional variable was not dimensioned!");
    } else {
        // One or two atoms: only the origin and the x-axis atom can be chosen.
        if (o < 1 || o > n || (n == 2 && (x < 1 || x > n || x == o)))
            return Fail("Error in Fix_Reference: reference atom index out of range");
        if (o == 2) Move_Atom(w, 2, 1);
    }
    auto& X = w.Atom_Coord;
    const Vec3 x1 = X[0];
    for (int j = 1; j < n; ++j) X[static_cast<std::size_t>(j)] = Sub(X[static_cast<std::size_t>(j)], x1);
    X[0] = {0.0f, 0.0f, 0.0f};
    Vec3 e1{1.0f, 0.0f, 0.0f}, e2{0.0f, 1.0f, 0.0f}, e3{0.0f, 0.0f, 1.0f};
    if (n >= 2) {
        const float l1 = Length(X[1]);
        if (l1 < Degenerate_Length) return Fail("Error in Fix_Orient_Cartesian: degenerate reference atoms");
        e1 = Scale(X[1], 1.0f / l1);
        if (n >= 3) {
            const Vec3 c = TSML_Math3D::Cross_Product_R(e1, X[2]);
            const float l3 = Length(c);
            if (l3 < Degenerate_Length) return Fail("Error in Fix_Orient_Cartesian: degenerate reference atoms");
            e3 = Scale(c, 1.0f / l3);
        } else {
            e3 = Any_Normal(e1);
        }
        e2 = TSML_Math3D::Cross_Product_R(e3, e1);
    }
    if (axes)
        for (int i = 0; i < 3; ++i) (*axes)[i] = {e1[i], e2[i], e3[i]};
    for (int j = 1; j < n; ++j) {
        auto& v = X[static_cast<std::size_t>(j)];
        v = {Dot(e1, v), Dot(e2, v), Dot(e3, v)};
    }
    return true;
}

} // namespace detail

bool Fix_Reference(Molecule_Type& molecule, Molecule_Type* output, int origin, int x_axis, int xy_plane) {
    output = Begin_Output(molecule, output);
    Reset_Molecule_Error();
    if (!output && molecule.N_Atoms <= 0) {
        if (origin == x_axis) return Fail("The atom defining origin and X axis is the same");
        if (xy_plane == origin || xy_plane == x_axis)
            return Fail("The atom defining the Plane XY is equal to the origin or that define the X axis");
        return true; // nothing to move
    }
    Molecule_Type w;
    if (!Fix_Reference_Core(molecule, w, origin, x_axis, xy_plane)) {
        if (output && molecule.N_Atoms <= 0) Init_Molecule(*output);
        return false;
    }
    Deliver(molecule, output, w);
    return true;
}

bool Fix_Orient_Cartesian(Molecule_Type& molecule, Molecule_Type* output, int origin, int x_axis, int xy_plane,
                          Mat3* axes) {
    output = Begin_Output(molecule, output);
    Reset_Molecule_Error();
    Molecule_Type w = molecule;
    Mat3 frame{};
    if (!Fix_Orient_Core(w, origin, x_axis, xy_plane, &frame)) return false;
    if (axes) *axes = frame;
    Deliver(molecule, output, w);
    return true;
}

bool Fractional_to_Cartesian(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != 'F')
        return Fail("Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates");
    if (molecule.N_Atoms <= 0) return Fail("Error in Fractional_to_Cartesian: No atoms are defined");
    Molecule_Type w = molecule;
    const Mat3& c = cell.Cr_Orth_cel;
    if (w.In_Crystal) {
        if (!w.Orient_Matrix_Set) {
            w.Orient_Matrix = Molecule_Rotation_Matrix(w.Angles_Type, w.Orient_Angles[0], w.Orient_Angles[1],
                                                       w.Orient_Angles[2]);
            w.Orient_Matrix_Set = true;
        }
        for (auto& x : w.Atom_Coord) x = MatT_Vec(w.Orient_Matrix, Mat_Vec(c, Sub(x, w.Centre)));
    } else {
        for (auto& x : w.Atom_Coord) x = Mat_Vec(c, x);
        if (!Fix_Orient_Core(w, 1, 2, 3, nullptr)) return false;
    }
    w.Coordinates_Type = 'C';
    Deliver(molecule, output, w);
    return true;
}

} // namespace TSML_Molecules
