// One-reflection operations: sin(theta)/lambda, products with matrices, Cartesian directions, equality,
// systematic absence, equivalence, multiplicity and equivalents (nuclear and magnetic groups), the
// parity test and the size estimate of a reflection range. All pure; reals compared within 2E-4.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "symmetry/magnetic_group_record.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Hkl_Tools {

using TSML_Crystal_Metrics::Cell_Type;
using TSML_Mag_Structures::Magnetic_Space_Group_Type;
using TSML_Symmetry::Rot3;
using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Vec3f;

// The fixed absolute tolerance of the reflection module (single precision).
inline constexpr float Refl_Tolerance = 2.0E-4f;

float Refl_Sin_Theta_Lambda(const Hkl3& h, const Cell_Type& cell);
float Vec_Sin_Theta_Lambda(const Vec3f& h, const Cell_Type& cell);

// h M with h a row vector: component j = sum over i of h(i) M(i, j).
Hkl3 Refl_Times_Matrix(const Hkl3& h, const Rot3& m);
Vec3f Refl_Times_Matrix_Real(const Vec3f& v, const Rot3& m);

// Unit Cartesian vector of the reciprocal vector; (0,0,0) for the zero vector.
Vec3f Refl_Cartesian_Unit(const Vec3f& h, const Cell_Type& cell);
Vec3f Refl_Cartesian_Unit_Int(const Hkl3& h, const Cell_Type& cell);

bool Refl_Same_Hkl(const Hkl3& a, const Hkl3& b);
bool Refl_Same_Real(const Vec3f& a, const Vec3f& b);

bool Refl_Is_Absent(const Hkl3& h, const SpaceGroup_Type& group);
bool Refl_Is_Absent_Real(const Vec3f& h, const SpaceGroup_Type& group);
bool Refl_Is_Absent_Mag(const Hkl3& h, const Magnetic_Space_Group_Type& group);

// A centre of symmetry off the origin (Centric_Code 0) counts as a centre here: reciprocal space
// does not see where the centre lies.
bool Refl_Equivalent(const Hkl3& h1, const Hkl3& h2, const SpaceGroup_Type& group,
                     std::optional<bool> friedel = std::nullopt);
bool Refl_Equivalent_Real(const Vec3f& h1, const Vec3f& h2, const SpaceGroup_Type& group,
                          std::optional<bool> friedel = std::nullopt);
bool Refl_Equivalent_Mag(const Hkl3& h1, const Hkl3& h2, const Magnetic_Space_Group_Type& group);

// Number of distinct equivalents; -h merged with h only under Friedel's law or a centre.
int Refl_Multiplicity(const Hkl3& h, const SpaceGroup_Type& group, bool friedel);
int Refl_Multiplicity_Real(const Vec3f& h, const SpaceGroup_Type& group, bool friedel);
int Refl_Multiplicity_Mag(const Hkl3& h, const Magnetic_Space_Group_Type& group);

// list is resized to 2 Op_Count entries (zeros beyond n); n is the number of equivalents listed,
// always equal to the multiplicity.
void Refl_Equivalents(const Hkl3& h, const SpaceGroup_Type& group, bool friedel, int& n, std::vector<Hkl3>& list);
void Refl_Equivalents_Real(const Vec3f& h, const SpaceGroup_Type& group, bool friedel, int& n,
                           std::vector<Vec3f>& list);

// True when count >= 2 and nint(2 v.h) is odd; the first three elements of v are used.
bool Refl_Forbidden_Parity(const Hkl3& h, std::span<const float> v, int count);

// Reciprocal-lattice points in the shell 2 smin..2 smax (1/d) with 5 % margin; divided by m/2 when m given.
int Refl_Max_Count(float smax, float volume, std::optional<float> smin = std::nullopt,
                   std::optional<int> m = std::nullopt);

} // namespace TSML_Hkl_Tools
