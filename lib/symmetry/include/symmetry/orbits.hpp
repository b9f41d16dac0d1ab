// Orbits, multiplicities and stabilisers of positions under a space group, the lattice-vector test and
// the naming of a set of centring vectors. The atom lists, geometry and structure-factor code count and
// generate equivalent positions through these; none of them changes the group, and none touches the
// error state.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// True when v is integral, or v minus a centring vector of the letter is (A B C I R F in either case,
// Z upper case only with the working lattice of the group built last). The letter is compared as a
// whole text: "C" and "C " are the same, "CX" accepts integral vectors only, like P.
bool Is_Lattice_Vector(const Vec3f& v, std::string_view letter);
// The same with Z taken from the given working lattice instead of this thread's Work_State.
bool Is_Lattice_Vector(const Vec3f& v, std::string_view letter, const Symmetry_Work_State& State);
// The same against the group's own centring vectors (2..Lattice_Count), whatever its letter: a record
// never depends on which group was built last.
bool Is_Lattice_Vector(const Vec3f& v, const SpaceGroup_Type& group);

// Positions equivalent to x in one cell, compared within 0.001 whatever Global_Tolerance; leaves
// Global_Tolerance at its default value on return. One pass over the operators (the stabiliser).
int Site_Multiplicity(const Vec3f& x, const SpaceGroup_Type& group);
// Site_Multiplicity / Multiplicity in real arithmetic (Multiplicity of at least 1).
float Site_Occupancy_Fraction(const Vec3f& x, const SpaceGroup_Type& group);

// Distinct images of x, x itself first and unreduced. orbit (and Op_Numbers when given) are resized to
// Multiplicity entries; count tells how many are in use. Lattice merges images that differ by a
// centring vector; Centring lowers every coordinate of 0.5 or more by 1; No_Reduction keeps images
// unfolded.
void Orbit_Of_Point(const Vec3f& x, const SpaceGroup_Type& group, int& count, std::vector<Vec3f>& orbit,
                    std::vector<int>* Op_Numbers = nullptr, bool Lattice = false, bool Centring = false,
                    bool No_Reduction = false);

// The orbit of x (images folded, compared modulo the group's lattice, or whole translations only with
// Primitive) and its partition into the orbits of the subgroup whose 1-based operator numbers are
// listed (the list ends at its first 0). classes gets Multiplicity entries, 0 where no class was given.
void Orbit_Of_Point_Ops(const Vec3f& x, const SpaceGroup_Type& group, std::span<const int> Operator_List,
                        int& count, std::vector<Vec3f>& orbit, std::vector<int>& classes, bool Primitive = false);

// Operators (1-based numbers) that leave x fixed, each with the lattice translation L (components -1,
// 0, 1) such that R x + t + L = x; the identity first. Both outputs get Multiplicity entries, at least 1.
void Site_Stabilizer(const Vec3f& x, const SpaceGroup_Type& group, int& count, std::vector<int>& Operators,
                     std::vector<Vec3f>& Translations);

// Lattice letter P A B C I R F Z of count centring vectors given without the null vector (nearest
// twelfths, not reduced: (1/2,1/2,1) is no C vector).
void Lattice_Letter_Of_Vectors(int count, std::span<const Vec3f> vectors, char& letter);

} // namespace TSML_Symmetry
