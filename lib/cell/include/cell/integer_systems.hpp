// Solvers of small systems A v = t with an integer matrix (W - I of an operator) and a real right
// side, in parametric form: variable i is F(i) + M(i) p_K(i), with K(i) = 0 for a fixed variable and
// p_j the free parameter standing for variable j. The symmetry-element search uses the 3x3 solver.
// Error state: every function here resets Err_Math3D at entry.
#pragma once

#include <array>

#include "cell/vector3.hpp"

namespace TSML_Math3D {

using Vec2 = std::array<float, 2>;
using Vec2i = std::array<int, 2>;
using Mat2i = std::array<std::array<int, 2>, 2>;  // [equation][variable]
using Mat23i = std::array<std::array<int, 3>, 2>; // [equation][variable]

// Each solver resets Err_Math3D, sets F = 0, M = 1, K = 0, and on an inconsistency sets the error
// and returns with what had been filled in. The 2x2, 2x3 and 3x3 solvers then check every equation
// given, those their reductions set aside included, against the solution (within Tolerance_3D scaled
// by the row): a contradiction is the size's inconsistency message, the values filled in staying.
void Solve_Integer_System1x2(const Vec2i& a, float t, Vec2& F, Vec2& M, Vec2i& K);
void Solve_Integer_System1x3(const Vec3i& a, float t, Vec3& F, Vec3& M, Vec3i& K);
void Solve_Integer_System2x2(const Mat2i& a, const Vec2& t, Vec2& F, Vec2& M, Vec2i& K);
void Solve_Integer_System2x3(const Mat23i& a, const Vec2& t, Vec3& F, Vec3& M, Vec3i& K);
void Solve_Integer_System3(const Mat3i& a, const Vec3& t, Vec3& F, Vec3& M, Vec3i& K);

} // namespace TSML_Math3D
