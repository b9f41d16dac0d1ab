// Services on single sites and ions: the orbit of a position (with its moment) under a magnetic
// space group, the key of the magnetic form-factor tables for a species, moments induced by an
// applied field through the susceptibility tensor, and a moment operator applied to a Fourier
// coefficient.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <complex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Mag_Structures {

// Position 1 is x unchanged; images folded into [0,1), one per position of the whole cell.
// operators (when given) receives the 1-based number of the operator that produced each position.
void Magnetic_Orbit(const Vec3f& x, const Vec3f& m, const Magnetic_Space_Group_Type& Group, int& n,
                    std::vector<Vec3f>& positions, std::vector<Vec3f>& moments, std::vector<int>* operators = nullptr);
void Magnetic_Position_Orbit(const Vec3f& x, const Magnetic_Space_Group_Type& Group, int& n,
                             std::vector<Vec3f>& positions, std::vector<int>* operators = nullptr);

// "FE3+" -> "MFE3", "Nd3+" -> "JND3": 6 characters, upper case, blank-padded.
std::string Magnetic_Form_Key(std::string_view species);

// The field H (tesla) along d (crystal axes) as components along the unit axes, Cartesian length
// H; Chi constrained by the site symmetry, m = Chi h stored as the first Fourier set of each atom.
void Field_Induced_Moments(const TSML_Crystal_Metrics::Cell_Type& Cell, const TSML_Symmetry::SpaceGroup_Type& SpG, float H,
                           const Vec3f& d, TSML_Atoms::Mag_Atom_List_Type& Atoms, std::ostream* out = nullptr);

// M v exp(2 pi i phase), phase (in turns) read from the operator's real field.
std::array<std::complex<float>, 3> Magnetic_Op_Complex_Product(const Mag_Oper_Type& op,
                                                               const std::array<std::complex<float>, 3>& v);

} // namespace TSML_Mag_Structures
