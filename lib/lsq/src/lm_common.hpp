// What the three Levenberg-Marquardt drivers share: the input checks, the free vector read from and
// written back into a parameter list, the reduced Chi2, the curvature matrix from the kernel's last QR
// factor and the messages of the info codes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "lsq/fit_records.hpp"
#include "lsq/fit_state.hpp"

namespace TSML_Optimization_LSQ::detail {

// The improper-input line of every driver.
std::string Improper_Input_Message(int n, int m, float tolerance);
// n < 1, n > m, a negative or NaN tolerance, or n beyond the capacity.
bool Improper_Counts(int n, int m, float tolerance);
// A list whose sizes, count or codes cannot describe n free parameters.
bool Improper_List(const Fit_Parameters_Type& p, int n);

// Free vector and Free_Names from the list (numbered or sequential codes).
void Read_Free_Vector(const Fit_Parameters_Type& p, int n, std::span<float> x, std::vector<Parameter_Name>& names);
// Values and sigmas back into the list; xstart is the free vector before the fit.
void Write_Free_Vector(Fit_Parameters_Type& p, int n, std::span<const float> x, std::span<const float> xstart,
                       std::span<const float> sigma);

float Reduced_Chi2(int m, int n, std::span<const float> fvec);

// Curvature = P R^T R P^T from the leading n x n block of fjac and the pivots. False (and both blocks
// cleared) when the kernel made no factorisation: the pivots are still all 0.
bool Curvature_From_Factor(Tessera::MatrixView<const float> fjac, std::span<const int> ipvt, int n,
                           Fit_Module_State& s);

// Correl = Curvature / sqrt(d(i) d(j)) with d(i) the positive diagonal (else 1), then diagonal := ridge.
void Normalise_Curvature(int n, float ridge, std::span<float> d, Fit_Module_State& s);
// A free parameter of zero curvature moves no residual: the unit diagonal the normalisation puts there
// would list a sigma near 1. Its sigma becomes 0 and the module's error names it.
void Flag_Parameters_Without_Influence(int n, Fit_Module_State& s, std::span<float> sigma);

// The start of every driver: chi2 1.0E35, converged false, message blank; then the input check (the
// list's too, when given), which sets the improper-input message and gives false.
bool Begin_Fit(int m, Fit_Conditions_Type& c, const Fit_Parameters_Type* p, float& chi2, std::string& message);
// The work arrays of one fit: free vector and its start copy, sigmas, residuals, pivots (0 until the
// kernel factorises) and the m x n Jacobian, column-major.
struct Fit_Work {
    std::vector<float> x, xstart, sigma, fvec;
    std::vector<int> ipvt;
    Tessera::Matrix<float> fjac_store;
    Tessera::MatrixView<float> fjac;
    Fit_Work(int m, int n);
    Fit_Work(const Fit_Work&) = delete; // fjac views its own storage
    Fit_Work& operator=(const Fit_Work&) = delete;
    // The free vector from the list (names into the module state), kept as the start values too.
    void read_list(const Fit_Parameters_Type& p, int n, Fit_Module_State& s);
};

// The final residuals into the caller's array, when one is given.
void Copy_Residuals(int m, std::span<const float> fvec, std::span<float> residuals);

enum class Driver { Der, Tikhonov, Numeric };
// Message and converged flag of an info code; value is the initial Chi2 (Tikhonov: tau).
void Info_Message(int info, Driver driver, float value, float tolerance, int maxfev, std::string& message,
                  bool& converged);

} // namespace TSML_Optimization_LSQ::detail
