// Shared steps of the Levenberg-Marquardt drivers.
#include "lm_common.hpp"

#include <cmath>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/vector_matrix.hpp"

namespace TSML_Optimization_LSQ::detail {

std::string Improper_Input_Message(int n, int m, float tolerance) {
    return Tessera::format("(2a,i5,a,i5,a,f10.7)",
                           {"Improper input parameters in LM-optimization (n,m,tol):",
                            " nb of free (refined) parameters: ", n, ", number of observations: ", m,
                            ", tolerance: ", tolerance});
}

bool Improper_Counts(int n, int m, float tolerance) {
    // The tolerance test is negated on purpose: any comparison with NaN is false, so tolerance < 0
    // would let a NaN through.
    return n < 1 || n > m || n > Max_Fit_Parameters || !(tolerance >= 0.0f);
}

// With numbered codes each of 1..n must occur, and several parameters may share one. With
// sequential codes only the number of nonzero codes matters. For n = 2 the codes 1, 0, 2, 1 are
// proper when numbered, but improper when sequential, as three are nonzero.
bool Improper_List(const Fit_Parameters_Type& p, int n) {
    const int np = p.param_count;
    if (np < 0 || np > Max_Fit_Parameters) return true;
    const std::size_t need = std::size_t(np);
    if (p.values.size() < need || p.sigmas.size() < need || p.codes.size() < need || p.names.size() < need)
        return true;
    if (p.numbered_codes && p.multipliers.size() < need) return true;
    int nonzero = 0;
    // One element more than n, so that a code indexes it directly; element 0 stays unused.
    std::vector<char> seen(std::size_t(n) + 1, 0);
    for (int j = 0; j < np; ++j) {
        const int c = p.codes[j];
        // This must come before seen is written, since a numbered code above n would index past
        // its end.
        if (c < 0 || (p.numbered_codes && c > n)) return true;
        if (c != 0) {
            ++nonzero;
            if (p.numbered_codes) seen[std::size_t(c)] = 1;
        }
    }
    if (p.numbered_codes) {
        for (int i = 1; i <= n; ++i)
            if (!seen[std::size_t(i)]) return true;
        return false;
    }
    return nonzero != n;
}

// The outputs are set before the check, so a refused call still leaves defined values: chi2 at
// 1.0E35 and converged false.
bool Begin_Fit(int m, Fit_Conditions_Type& c, const Fit_Parameters_Type* p, float& chi2, std::string& message) {
    chi2 = 1.0E35f;
    c.converged = false;
    message.clear();
    // The counts are checked first because Improper_List sizes an array from n and relies on n
    // being at least 1.
    if (Improper_Counts(c.free_count, m, c.tolerance) || (p && Improper_List(*p, c.free_count))) {
        message = Improper_Input_Message(c.free_count, m, c.tolerance);
        return false;
    }
    return true;
}

// fjac points into fjac_store, so fjac_store must stay declared before it in the struct: members
// are initialised in declaration order. The zero pivots let Curvature_From_Factor recognise that
// no factorisation took place.
Fit_Work::Fit_Work(int m, int n)
    : x(static_cast<std::size_t>(n), 0.0f), sigma(static_cast<std::size_t>(n), 0.0f),
      fvec(static_cast<std::size_t>(m), 0.0f), ipvt(static_cast<std::size_t>(n), 0), fjac_store(n, m),
      fjac(Tessera::col_major(fjac_store.data.data(), m, n)) {} // row-major n x m is column-major m x n

void Fit_Work::read_list(const Fit_Parameters_Type& p, int n, Fit_Module_State& s) {
    // begin_fit has to come first, because Read_Free_Vector writes into Free_Names without growing
    // it.
    s.begin_fit(n, p.param_count);
    Read_Free_Vector(p, n, x, s.Free_Names);
    xstart = x;
}

void Copy_Residuals(int m, std::span<const float> fvec, std::span<float> residuals) {
    // An empty residuals span means that the caller wants none, and nothing is copied.
    for (int i = 0; i < m && i < int(residuals.size()) && i < int(fvec.size()); ++i) residuals[i] = fvec[i];
}

void Read_Free_Vector(const Fit_Parameters_Type& p, int n, std::span<float> x, std::vector<Parameter_Name>& names) {
    // When several parameters share code i, the first in the list supplies the start value and the
    // name. The others follow later through their multipliers in Write_Free_Vector.
    if (p.numbered_codes) {
        for (int i = 1; i <= n; ++i)
            for (int j = 0; j < p.param_count; ++j)
                if (p.codes[j] == i) {
                    x[i - 1] = p.values[j];
                    names[i - 1] = p.names[j];
                    break;
                }
        return;
    }
    // Sequential codes: the k-th parameter with a nonzero code is the k-th free one, whatever
    // number the code holds.
    int k = 0;
    for (int j = 0; j < p.param_count && k < n; ++j)
        if (p.codes[j] != 0) {
            x[k] = p.values[j];
            names[k] = p.names[j];
            ++k;
        }
}

void Write_Free_Vector(Fit_Parameters_Type& p, int n, std::span<const float> x, std::span<const float> xstart,
                       std::span<const float> sigma) {
    if (p.numbered_codes) {
        // values(j) = start value of j + multiplier x shift of its free parameter.
        for (int j = 0; j < p.param_count; ++j) {
            const int c = p.codes[j];
            if (c == 0) {
                p.sigmas[j] = 0.0f;
                continue;
            }
            // Applying the shift instead of x itself lets parameters with a common code keep their
            // own start values. With value 1.0, multiplier 0.5 and a free parameter going from 2.0
            // to 2.4, the result is 1.2.
            p.values[j] = p.values[j] + p.multipliers[j] * (x[c - 1] - xstart[c - 1]);
            p.sigmas[j] = std::fabs(p.multipliers[j]) * sigma[c - 1]; // an su is never negative
        }
        return;
    }
    int k = 0;
    for (int j = 0; j < p.param_count; ++j) {
        if (p.codes[j] == 0) {
            p.sigmas[j] = 0.0f;
            continue;
        }
        // Keeps x and sigma within n entries. A list that passed Improper_List has exactly n
        // nonzero codes and does not stop here.
        if (k >= n) break;
        p.values[j] = x[k];
        p.sigmas[j] = sigma[k];
        ++k;
    }
}

float Reduced_Chi2(int m, int n, std::span<const float> fvec) {
    const float f = TSML_Maths::Euclidean_Norm(m, fvec);
    // From 1.0E15 on the norm itself is returned, neither squared nor divided, which keeps f * f
    // below far inside the float range.
    if (f >= 1.0E15f) return f;
    return float(Tessera::Fit_Reduced_Chi2(double(f * f), m, n));
}

bool Curvature_From_Factor(Tessera::MatrixView<const float> fjac, std::span<const int> ipvt, int n,
                           Fit_Module_State& s) {
    bool factored = n > 0;
    // One pivot outside 1..n is enough to reject the factor, because the pivots are used as
    // indices below.
    for (int j = 0; j < n; ++j)
        if (ipvt[j] < 1 || ipvt[j] > n) factored = false;
    if (!factored) {
        // Both blocks are cleared so that no values from an earlier fit remain in the module
        // state.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) s.curv(i, j) = s.corr(i, j) = 0.0f;
        return false;
    }
    const Tessera::Matrix<float> r = TSML_Maths::Upper_Triangle(fjac, n);
    // (R^T R)(a, b) goes to (ipvt(a), ipvt(b)): P has column j = column ipvt(j) of the identity.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b <= a; ++b) {
            float sum = 0.0f;
            // R is upper triangular, so column b has nothing below row b and the sum can stop
            // there.
            for (int k = 0; k <= b; ++k) sum += r(k, a) * r(k, b);
            // The pivots count from 1. With ipvt = (2, 1), the element a = 1, b = 0 goes to row 0,
            // column 1, and its mirror image to row 1, column 0.
            const int ia = ipvt[a] - 1, ib = ipvt[b] - 1;
            s.curv(ia, ib) = sum;
            s.curv(ib, ia) = sum;
        }
    return true;
}

// Has to run after the sigmas are computed, as it overwrites them. The test is written so that a
// NaN on the diagonal is flagged too.
void Flag_Parameters_Without_Influence(int n, Fit_Module_State& s, std::span<float> sigma) {
    for (int i = 0; i < n; ++i) {
        if (s.curv(i, i) > 0.0f) continue;
        sigma[i] = 0.0f;
        Err_Lsq.set(Tessera::format("(a,i0,a)", {" => Free parameter #", i + 1,
                                                 " moves no residual: the data do not determine it and it has no "
                                                 "standard deviation"}));
    }
}

void Normalise_Curvature(int n, float ridge, std::span<float> d, Fit_Module_State& s) {
    // The substitute 1 avoids a division by zero. d is handed back because the caller needs it to
    // undo the scaling after the inversion.
    for (int i = 0; i < n; ++i) d[i] = s.curv(i, i) > 0.0f ? s.curv(i, i) : 1.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) s.corr(i, j) = s.curv(i, j) / std::sqrt(d[i] * d[j]);
    for (int i = 0; i < n; ++i) s.corr(i, i) = ridge;
}

// Codes 1 to 4 and 8 count as converged, 5 to 7 do not. With other codes both message and
// converged keep what they held, so a text set earlier by the driver survives.
void Info_Message(int info, Driver driver, float value, float tolerance, int maxfev, std::string& message,
                  bool& converged) {
    const char* label = driver == Driver::Tikhonov ? "Tikhonov regularization:" : "Initial Chi2:";
    // The number of blanks before the text depends on the driver; codes 1 and 2 have five in every
    // case.
    const char* lead4 = driver == Driver::Numeric ? "    " : "     ";
    switch (info) {
    case 1:
        converged = true;
        message = Tessera::format("(a,g12.5,a,e12.5)",
                                  {label, value,
                                   "     Convergence reached: The relative error in the sum of squares is at most ",
                                   tolerance});
        break;
    case 2:
        converged = true;
        message = Tessera::format(
            "(a,g12.5,a,e12.5)",
            {label, value, "     Convergence reached: The relative error between x and the solution is at most ",
             tolerance});
        break;
    case 3:
        converged = true;
        message = Tessera::format("(a,g12.5,a,e12.5)",
                                  {label, value,
                                   std::string(lead4) +
                                       "Convergence reached: The relative error in the sum of squares and the "
                                       "difference between x and the solution are both at most ",
                                   tolerance});
        break;
    case 4:
    case 8:
        converged = true;
        message = Tessera::format(
            "(a,g12.5,a)",
            {label, value,
             std::string(lead4) +
                 "Convergence reached: Residuals vector is orthogonal to the columns of the Jacobian to machine "
                 "precision"});
        break;
    case 5:
        converged = false;
        message = Tessera::format(
            "(a,i6)", {"Convergence NOT reached: Number of calls to model function with iflag=1 has reached ", maxfev});
        break;
    case 6:
        converged = false;
        message = Tessera::format("(a,e12.5,a)", {"Convergence NOT reached: Provided tolerance ", tolerance,
                                                  " is too small! No further reduction in the sum of squares is "
                                                  "possible"});
        break;
    case 7:
        converged = false;
        message = Tessera::format(
            "(a,e12.5,a)",
            {"Convergence NOT reached: Provided tolerance ", tolerance,
             driver == Driver::Tikhonov
                 ? " is too small! No further improvement in the approximate solution x seems to be possible"
                 : " is too small! No further improvement in the approximate solution x is possible"});
        break;
    default: // 0 and a stop by the model routine: the message stays as it is
        break;
    }
}

} // namespace TSML_Optimization_LSQ::detail
