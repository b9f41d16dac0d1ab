// The two records through which a caller states a fit (its conditions and its parameter list), the
// model-routine interfaces of the Levenberg-Marquardt drivers, and the capacity of a fit.
// All reals are 4-byte reals, as the module computes. Arrays are 0-based here; parameter and free
// numbers in codes, messages and listings are 1-based as the users see them.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lsq/function_ref.hpp"
#include "math/fixed_text.hpp"
#include "math/matrix_view.hpp"

namespace TSML_Optimization_LSQ {

// Largest number of parameters in a list and of free parameters in a fit.
inline constexpr int Max_Fit_Parameters = 3000;

using Parameter_Name = Tessera::FixedText<40>;

struct Fit_Conditions_Type {
    bool box_constraints = false;
    bool converged = false;   // written by every driver
    int corrmax = 50;         // listings print correlations (per cent) above it
    int function_calls = 0;   // kept by the caller's model routine
    int jacobian_calls = 0;   // kept by the caller's model routine
    int max_evaluations = 0;  // model evaluations (classical fits: cycles)
    int free_count = 0;       // number of free parameters
    int weighting = 0;        // classical fits: 1 takes weights 1/ycalc
    int nprint = 0;           // progress call every nprint iterations, 0 never
    float tolerance = 0.0f;   // ftol and xtol of the kernel
    float box_percent = 0.0f; // half-width of the box constraints, per cent of the start value
};

// All parameters of a model, fixed (code 0) and free. The vectors hold at least param_count entries.
struct Fit_Parameters_Type {
    int param_count = 0;
    bool numbered_codes = false;
    std::vector<float> multipliers;
    std::vector<float> values;
    std::vector<float> sigmas;
    std::vector<float> aux_values;
    std::vector<std::int16_t> codes;
    std::vector<Parameter_Name> names;

    Fit_Parameters_Type() = default;
    explicit Fit_Parameters_Type(int np) { resize(np); }
    // Sets param_count and sizes every vector to it (multipliers 1, the rest 0 and blank).
    void resize(int np);
};

// Model routines of the Levenberg-Marquardt drivers. fjac is the m x n Jacobian (column-major).
// iflag 1: residuals at x into fvec; 2: Jacobian into fjac; 0: progress call. iflag < 0 stops the fit.
using Residual_Jacobian_Routine =
    Function_Ref<void(int m, int n, std::span<const float> x, std::span<float> fvec, Tessera::MatrixView<float> fjac,
                      int& iflag)>;
// Residuals at x into fvec for any positive iflag (the Jacobian is formed by differences).
using Residual_Routine = Function_Ref<void(int m, int n, std::span<const float> x, std::span<float> fvec, int& iflag)>;

} // namespace TSML_Optimization_LSQ
