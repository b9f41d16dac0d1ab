// The MINPACK-1 least-squares routines (lmder, lmdif and their one-tolerance entries, with qrfac, lmpar,
// qrsolv and fdjac2) as a template over the real type, so that the fits run in 4-byte reals as the
// module's convergence tests, info codes and difference steps expect; the double form serves tests and
// callers that want it. enorm is TSML_Maths::Euclidean_Norm. Machine constants come from numeric_limits.
//
// Matrices are column-major views (row stride 1) of at least m x n; the model sees fjac as exactly m x n.
// Work arrays live in an Lm_Workspace (the forms without one make a local one): nothing is allocated
// inside the iteration. Indices in ipvt are 1-based, as MINPACK returns them.
// Error state: nothing here sets or resets an error state; failures are the info codes.
#pragma once

#include <span>
#include <vector>

#include "lsq/function_ref.hpp"
#include "math/matrix_view.hpp"

namespace TSML_Optimization_LSQ {

// iflag 1: residuals into fvec; 2: Jacobian into fjac; 0: progress call. Setting iflag < 0 stops the fit.
template <class Real>
using Lm_Der_Function =
    Function_Ref<void(int m, int n, std::span<const Real> x, std::span<Real> fvec, Tessera::MatrixView<Real> fjac,
                      int& iflag)>;
// Residuals into fvec for any positive iflag; 0 and negative as above.
template <class Real>
using Lm_Dif_Function = Function_Ref<void(int m, int n, std::span<const Real> x, std::span<Real> fvec, int& iflag)>;

// The scaling vector (read as input when mode is 2), qtf and MINPACK's four work arrays.
template <class Real> struct Lm_Workspace {
    std::vector<Real> diag, qtf, wa1, wa2, wa3, wa4;
    void reserve(int m, int n); // grows only
};

template <class Real>
void lmder(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
           Tessera::MatrixView<Real> fjac, Real ftol, Real xtol, Real gtol, int maxfev, int mode, Real factor,
           int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt, Lm_Workspace<Real>& work);
template <class Real>
void lmder(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
           Tessera::MatrixView<Real> fjac, Real ftol, Real xtol, Real gtol, int maxfev, int mode, Real factor,
           int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt);

template <class Real>
void lmdif(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real ftol, Real xtol,
           Real gtol, int maxfev, Real epsfcn, int mode, Real factor, int nprint, int& info, int& nfev,
           Tessera::MatrixView<Real> fjac, std::span<int> ipvt, Lm_Workspace<Real>& work);
template <class Real>
void lmdif(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real ftol, Real xtol,
           Real gtol, int maxfev, Real epsfcn, int mode, Real factor, int nprint, int& info, int& nfev,
           Tessera::MatrixView<Real> fjac, std::span<int> ipvt);

// One tolerance for ftol and xtol, gtol 0, mode 1, factor 100, maxfev 100(n+1) (lmdif1: 200(n+1));
// nprint is the report interval, 0 for none. info 8 is returned as 4.
template <class Real>
void lmder1(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
            Tessera::MatrixView<Real> fjac, Real tol, int& info, std::span<int> ipvt, int nprint = 0);
template <class Real>
void lmdif1(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real tol, int& info,
            std::span<int> ipvt, int nprint = 0);

// Forward-difference Jacobian at x (x is restored on return unless the model stops with iflag < 0).
template <class Real>
void fdjac2(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<const Real> fvec,
            Tessera::MatrixView<Real> fjac, int& iflag, Real epsfcn, std::span<Real> wa);

// QR factorisation with column pivoting (Householder); r (n x n, leading block of a) as MINPACK leaves it.
template <class Real>
void qrfac(int m, int n, Tessera::MatrixView<Real> a, bool pivot, std::span<int> ipvt, std::span<Real> rdiag,
           std::span<Real> acnorm, std::span<Real> wa);
// Solves the least-squares problem of R with the diagonal matrix D appended.
template <class Real>
void qrsolv(int n, Tessera::MatrixView<Real> r, std::span<const int> ipvt, std::span<const Real> diag,
            std::span<const Real> qtb, std::span<Real> x, std::span<Real> sdiag, std::span<Real> wa);
// The Levenberg-Marquardt parameter for the trust region delta.
template <class Real>
void lmpar(int n, Tessera::MatrixView<Real> r, std::span<const int> ipvt, std::span<const Real> diag,
           std::span<const Real> qtb, Real delta, Real& par, std::span<Real> x, std::span<Real> sdiag,
           std::span<Real> wa1, std::span<Real> wa2);

} // namespace TSML_Optimization_LSQ
