// The normal equations of a least-squares cycle, from the finished accumulation to the damped shifts:
// the listings the Mat flag asks for, the linear restraints, the diagonal test, the Gauss-Jordan
// inversion in double precision, the variance-covariance scaling and the damping of oscillations.
#pragma once

#include "math/matrix_view.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Adds the linear restraints of the run (Rec.Linear_Restraint, the first Ctl.NLIN entries) to the upper
// triangle of RJAC and to VX with weight chi2 / sigma^2; stores each calculated value and returns
// the weighted sum of squared deviations (also kept in Rec.Sum_Linear_Restraints).
float Apply_Linear_Restraints(Engine_State& st, float chi2);

// A (n x n, any leading dimension) becomes its inverse and b the solution of A x = b; cond the
// condition number. Row-scaled Gauss-Jordan in double on copies that live for the call only. A pivot
// below 1.0E-40 writes the singular-matrix texts and stops (Fatal_Stop) when st is given; without st
// it throws Fatal_Stop with the stop text alone.
void Invert_Normal_Matrix(Tessera::MatrixView<float> A, float* b, int n, float& cond, Engine_State* st);
// The form without the engine (no listing of the singular pivot).
inline void Invert_Normal_Matrix(Tessera::MatrixView<float> A, float* b, int n, float& cond) {
    Invert_Normal_Matrix(A, b, n, cond, nullptr);
}

// Everything after the accumulation of cycle `cycle`: Mat listings, linear restraints (NLI > 0, with
// Rec.Chi2_Global), symmetrisation, the diagonal test, the inversion (Rec.Cond_Number), the covariance
// scaling by max(1, Chi2_Fit) and the damping against Rec.Prev_Shift. false: a singular parameter
// (texts written, nothing inverted). A singular pivot ends the program (Fatal_Stop).
bool Solve_Normal_Equations(Engine_State& st, int cycle);

} // namespace refine
