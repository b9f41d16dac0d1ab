// The least-squares callback of the PDF refinement: standardised residuals of every pattern (rows of an
// inactive pattern stay 0) followed by each phase's distance and angle restraints at their place in the
// global lists (switched-off ones as 0 rows) and the torsion rows (0); its Jacobian; the best state kept
// in the model; the improvement lines. And the refinement run around it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "math/matrix_view.hpp"
#include "pdf/pdf_records.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace pdf {

// Rows of the residual vector: the points of every pattern, the restraints as the set-up counted them and
// the torsion restraints.
int PDF_Residual_Count(const PDF_Run& run);

// iflag 1: residuals at x into fvec; 2: the Jacobian of the current (best) state into fjac (m x n,
// column c-1 for code c); any other value nothing.
void PDF_Cost_Function(PDF_Run& run, int m, int n, std::span<const float> x, std::span<float> fvec,
                       Tessera::MatrixView<float> fjac, int& iflag);

// Restraints first..last (1-based) of the global lists on rows first_row.. (0-based): residual mode with
// fvec (the calculated values stored, the sum of squares into cost), Jacobian mode with fjac alone.
void Distance_Restraint_Terms(PDF_Run& run, int first, int last, int first_row, const TSML_Crystal_Metrics::Cell_Type& cell,
                              const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group,
                              std::span<float> fvec, float* cost, std::optional<Tessera::MatrixView<float>> fjac);
void Angle_Restraint_Terms(PDF_Run& run, int first, int last, int first_row, const TSML_Crystal_Metrics::Cell_Type& cell,
                           const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group,
                           std::span<float> fvec, float* cost, std::optional<Tessera::MatrixView<float>> fjac);

// What the main program does around the fit: without refinement the two messages and a model
// calculation; otherwise the driver on the code parser's values, the final values applied and the model
// calculated again. Returns the driver's Chi2 (0 without refinement); message gets the driver's text.
float Run_PDF_Refinement(PDF_Run& run, bool refine, std::string& message);

} // namespace pdf
