// Every conversion of a molecule between Cartesian ("C"), fractional ("F"), spherical ("S") and
// Z-matrix ("Z") coordinates, with the orientation matrix, the connectivity search and the reference
// frame they rely on. One header for all of them: the chained conversions call one another.
//
// Common contract: the molecule comes first, then the cell where fractional coordinates are
// involved, then an optional output molecule (null: convert in place; the same record as the
// molecule counts as null). A given output is emptied before any check. Each conversion returns its
// own outcome; on failure it sets Err_Molecule and leaves the molecule unchanged. No conversion ever
// clears Err_Molecule, so a flag left from an earlier failure no longer stops a later chain.
//
// Torsion angles follow Torsion_Angle of the geometry module: a positive torsion turns towards
// (P2 - P1) x (P3 - P2), the opposite sign of the IUPAC dihedral.
// Error state: Fix_Reference and Fix_Orient_Cartesian reset Err_Molecule at entry; the conversions never do.
#pragma once

#include <optional>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Molecules {

using TSML_Atoms::Atom_List_Type;

// Rz(a) Ry(b) Rz(c) of the three angles (degrees); for the type "E" a is shifted by +90, c by -90.
Mat3 Molecule_Rotation_Matrix(char angles_type, float a1, float a2, float a3);

// Direct conversions.
bool Spherical_to_Cartesian(Molecule_Type& molecule, Molecule_Type* output = nullptr);
bool Zmatrix_to_Cartesian(Molecule_Type& molecule, Molecule_Type* output = nullptr);
bool Cartesian_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);
bool Cartesian_to_Spherical(Molecule_Type& molecule, Molecule_Type* output = nullptr);
// A placed molecule (In_Crystal) gets R^T Cr_Orth_cel (x - Centre); a free one Cr_Orth_cel x, put in
// the frame of its atoms 1, 2, 3 (1 atom: at the origin; 2 atoms: atom 2 on +x).
bool Fractional_to_Cartesian(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);

// Builds Atom_Conn from the distances (bonds between shortest and longest, both inclusive; default
// 0.6 and 3.0); may renumber the atoms once so that each has a bonded atom before it.
bool Connectivity(Molecule_Type& molecule, std::optional<float> shortest = std::nullopt,
                  std::optional<float> longest = std::nullopt);
// With a given output the molecule keeps its coordinates, but a connectivity built on the way (with
// the renumbering of its atoms) stays on the molecule.
bool Cartesian_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* output = nullptr, const Cell_Type* cell = nullptr,
                          std::optional<float> shortest = std::nullopt, std::optional<float> longest = std::nullopt);

// Chained conversions, through Cartesian coordinates.
bool Spherical_to_ZMatrix(Molecule_Type& molecule, Molecule_Type* output = nullptr, const Cell_Type* cell = nullptr);
bool Zmatrix_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);
bool Spherical_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);
bool Zmatrix_to_Spherical(Molecule_Type& molecule, Molecule_Type* output = nullptr);
bool Fractional_to_Spherical(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);
bool Fractional_to_Zmatrix(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output = nullptr);

// Brings the origin, X-axis and XY-plane atoms (1-based positions) to places 1, 2, 3, the others
// following in order; with Connectivity_Set the Atom_Conn entries follow their atoms. Resets
// Err_Molecule first.
bool Fix_Reference(Molecule_Type& molecule, Molecule_Type* output = nullptr, int origin = 1, int x_axis = 2,
                   int xy_plane = 3);
// Puts the Cartesian coordinates in the frame of the three reference atoms (origin, +x, xy plane
// with positive y); axes, when given, receives the frame vectors as columns. Resets Err_Molecule
// first (through Fix_Reference).
bool Fix_Orient_Cartesian(Molecule_Type& molecule, Molecule_Type* output = nullptr, int origin = 1,
                          int x_axis = 2, int xy_plane = 3, Mat3* axes = nullptr);

// One atom: (d, bond angle, torsion) relative to A (N1), B (N2), C (N3). Both return false and give
// zero results when the reference atoms (or P and A) coincide or A, B, C lie on one line.
bool Atom_Zmatrix_to_Cartesian(const Vec3& zmat, Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
bool Atom_Cartesian_to_Zmatrix(Vec3& zmat, const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

// The molecule's atoms as an atom list in the requested coordinate type (first non-blank character,
// "F" when absent); the molecule is never changed.
bool Molecule_to_Atom_List(const Molecule_Type& molecule, Atom_List_Type& list,
                           std::optional<std::string_view> coordinates_type = std::nullopt,
                           const Cell_Type* cell = nullptr);
// Free atoms followed by the atoms of every placed molecule, in fractional coordinates.
bool Mol_Crystal_to_Atom_List(const Molecular_Crystal_Type& crystal, Atom_List_Type& list);

} // namespace TSML_Molecules
