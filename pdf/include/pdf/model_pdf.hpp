// The model G(r) of every pattern from the current phases, with, on request, its analytic Jacobian with
// respect to the refined parameters: every column is the derivative of the model as it is calculated
// here and moved by Apply_PDF_State, phases and patterns accumulated, shared codes summed.
#pragma once

#include <span>

#include "math/matrix_view.hpp"
#include "pdf/pdf_records.hpp"

namespace pdf {

// Entries of the non-atomic list (1-based): j = 1..3 of pattern p, j = 1..11 of phase k (both 1-based).
inline int Pattern_Entry(int p, int j) { return 3 * (p - 1) + j; }
inline int Phase_Entry(const PDF_Run& run, int k, int j) {
    return 3 * static_cast<int>(run.Patterns.size()) + 11 * (k - 1) + j;
}
enum Phase_Entry_Kind { E_Fraction = 1, E_Delta1, E_Delta2, E_Cell_a, E_Cell_b, E_Cell_c, E_Cell_alpha, E_Cell_beta,
                        E_Cell_gamma, E_Size, E_Sharpf };
enum Pattern_Entry_Kind { E_Scale = 1, E_Qdamp, E_Qbroad };

// Points of all patterns (rows of the Jacobian); row off_p + k - 1 (0-based) is point k of pattern p.
int PDF_Point_Count(const PDF_Run& run);

// Gcal of every pattern, Gaussian_Count, the occupancy multipliers (site fractions) and the translation
// list. A supercell atom without a parent stops the program (Program_Stop).
void Calc_Model_PDF(PDF_Run& run);
// The same with the Jacobian added into J (rows >= PDF_Point_Count, column c-1 for refinement code c;
// the caller zeroes it). Codes outside 1..min(J.cols, Refinable_Count) take no part; a J of fewer rows is
// left alone.
void Calc_Model_PDF(PDF_Run& run, Tessera::MatrixView<float> J);

// The reciprocal-space cut-off at qmax of n values on a grid of the given step (length 2n - 1 transform).
void Apply_Qmax_Termination(std::span<float> values, float qmax, float step);

} // namespace pdf
