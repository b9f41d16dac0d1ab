// A C++ port of the MINPACK-1 Levenberg-Marquardt least-squares routines, step for step, over the real
// type, so that the 4-byte form makes the same decisions as the single-precision Fortran library.
//
// Minpack Copyright Notice (1999) University of Chicago. All rights reserved.
// Redistribution and use in source and binary forms, with or without modification, are permitted
// provided that the following conditions are met: 1. Redistributions of source code must retain the
// above copyright notice, this list of conditions and the following disclaimer. 2. Redistributions in
// binary form must reproduce the above copyright notice, this list of conditions and the following
// disclaimer in the documentation and/or other materials provided with the distribution. 3. The end-user
// documentation included with the redistribution, if any, must include the following acknowledgment:
// "This product includes software developed by the University of Chicago, as Operator of Argonne
// National Laboratory." Alternately, this acknowledgment may appear in the software itself, if and
// wherever such third-party acknowledgments normally appear. 4. WARRANTY DISCLAIMER. THE SOFTWARE IS
// SUPPLIED "AS IS" WITHOUT WARRANTY OF ANY KIND. THE COPYRIGHT HOLDER, THE UNITED STATES, THE UNITED
// STATES DEPARTMENT OF ENERGY, AND THEIR EMPLOYEES: (1) DISCLAIM ANY WARRANTIES, EXPRESS OR IMPLIED,
// INCLUDING BUT NOT LIMITED TO ANY IMPLIED WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE,
// TITLE OR NON-INFRINGEMENT, (2) DO NOT ASSUME ANY LEGAL LIABILITY OR RESPONSIBILITY FOR THE ACCURACY,
// COMPLETENESS, OR USEFULNESS OF THE SOFTWARE, (3) DO NOT REPRESENT THAT USE OF THE SOFTWARE WOULD NOT
// INFRINGE PRIVATELY OWNED RIGHTS, (4) DO NOT WARRANT THAT THE SOFTWARE WILL FUNCTION UNINTERRUPTED, THAT
// IT IS ERROR-FREE OR THAT ANY ERRORS WILL BE CORRECTED. 5. LIMITATION OF LIABILITY. IN NO EVENT WILL THE
// COPYRIGHT HOLDER, THE UNITED STATES, THE UNITED STATES DEPARTMENT OF ENERGY, OR THEIR EMPLOYEES: BE
// LIABLE FOR ANY INDIRECT, INCIDENTAL, CONSEQUENTIAL, SPECIAL OR PUNITIVE DAMAGES OF ANY KIND OR NATURE,
// INCLUDING BUT NOT LIMITED TO LOSS OF PROFITS OR LOSS OF DATA, FOR ANY REASON WHATSOEVER, WHETHER SUCH
// LIABILITY IS ASSERTED ON THE BASIS OF CONTRACT, TORT (INCLUDING NEGLIGENCE OR STRICT LIABILITY), OR
// OTHERWISE, EVEN IF ANY OF SAID PARTIES HAS BEEN WARNED OF THE POSSIBILITY OF SUCH LOSS OR DAMAGES.
// Argonne National Laboratory. MINPACK project. March 1980. Burton S. Garbow, Kenneth E. Hillstrom,
// Jorge J. More.
#include "lsq/minpack.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/vector_matrix.hpp"

namespace TSML_Optimization_LSQ {

namespace {

// Adapts a raw pointer and count to the span form of the norm. A count of zero or less gives an
// empty span, as happens for the column tail below the last row.
template <class Real> Real enorm(int n, const Real* x) {
    return TSML_Maths::Euclidean_Norm<Real>(n, std::span<const Real>(x, n > 0 ? std::size_t(n) : 0));
}
// MINPACK's machine constants (spmpar, dpmpar). In single precision the published IEEE values are the
// float epsilon and smallest normal exactly; the double routines carry them as 12-digit decimals, and the
// double form keeps those so that it takes the same steps as the published library.
template <class Real> struct Machine;
template <> struct Machine<float> {
    static float epsilon() { return std::numeric_limits<float>::epsilon(); }
    static float dwarf() { return std::numeric_limits<float>::min(); }
};
template <> struct Machine<double> {
    static double epsilon() { return 2.22044604926E-16; }
    static double dwarf() { return 2.22507385852E-308; }
};

// std::fmax and std::fmin return the other operand when one is not a number, so a NaN does not
// pass through a bound or a running maximum.
template <class Real> Real amax1(Real a, Real b) { return std::fmax(a, b); }
template <class Real> Real amin1(Real a, Real b) { return std::fmin(a, b); }

// Column-major access, 1-based as the published routines index.
template <class Real> struct Col_Major {
    Real* p;
    std::ptrdiff_t ld;
    // With ld = 10, element (2, 3) is at offset 1 + 2 * 10 = 21.
    Real& operator()(int i, int j) const { return p[(i - 1) + (j - 1) * ld]; }
    Real* col(int i, int j) const { return &(*this)(i, j); }
};
template <class Real> Col_Major<Real> cm(Tessera::MatrixView<Real> a) { return {a.data, a.col_stride}; }

// The routines walk down columns through raw pointers, so neighbouring rows must be adjacent in
// memory and the column stride must cover m rows. A row-major view is refused.
template <class Real> bool column_major_fits(Tessera::MatrixView<Real> a, int m, int n) {
    return a.data != nullptr && a.row_stride == 1 && a.rows >= m && a.cols >= n && a.col_stride >= m;
}

// The two kernels differ only in how the Jacobian is formed and in the model's argument list.
template <class Real> struct Der_Model {
    Lm_Der_Function<Real> fcn;
    Tessera::MatrixView<Real> fjac;
    int m, n;
    // iflag tells the model what is wanted: 1 for residuals, 0 for a progress call, and 2, set for
    // the Jacobian call, for derivatives. The model must leave fjac alone unless iflag is 2,
    // because lm_iterate keeps the R factor there between trial steps.
    void residuals(std::span<const Real> x, std::span<Real> f, int& iflag) const {
        fcn(m, n, x, f, fjac.block(0, 0, m, n), iflag);
    }
};
template <class Real> struct Dif_Model {
    Lm_Dif_Function<Real> fcn;
    int m, n;
    void residuals(std::span<const Real> x, std::span<Real> f, int& iflag) const { fcn(m, n, x, f, iflag); }
};

// The outer loop forms and factors a Jacobian; the inner loop tries steps within the bound delta
// until one is good enough, without a new Jacobian. x and fvec change only when a step is
// accepted. info must be 0 on entry, since any other value ends the loop at the first gradient
// test. A negative iflag from the model stops the fit at once.
template <class Real, class Model, class Jacobian>
void lm_iterate(const Model& model, Jacobian jacobian, int m, int n, std::span<Real> x, std::span<Real> fvec,
                Tessera::MatrixView<Real> fjac_view, Real ftol, Real xtol, Real gtol, int maxfev, int mode,
                Real factor, int nprint, int& info, int& nfev, std::span<int> ipvt, Lm_Workspace<Real>& w) {
    const Real one = 1, p1 = Real(1.0E-1f), p5 = Real(5.0E-1f), p25 = Real(2.5E-1f), p75 = Real(7.5E-1f),
               p0001 = Real(1.0E-4f), zero = 0;
    const Real epsmch = Machine<Real>::epsilon();
    int iflag = 0;
    Real actred, delta = 0, dirder, fnorm, fnorm1, gnorm, par, pnorm, prered, ratio, sum, temp, temp1, temp2,
                 xnorm = 0;
    // Must come before the pointers below are taken, because growing a vector can move its
    // storage.
    w.reserve(m, n);
    Real *diag = w.diag.data(), *qtf = w.qtf.data(), *wa1 = w.wa1.data(), *wa2 = w.wa2.data(),
         *wa3 = w.wa3.data(), *wa4 = w.wa4.data();
    const auto fjac = cm(fjac_view);
    auto X = [&](int j) -> Real& { return x[j - 1]; };
    auto call_progress = [&] {
        iflag = 0;
        model.residuals(std::span<const Real>(x.data(), n), fvec.first(m), iflag);
    };

    iflag = 1;
    model.residuals(std::span<const Real>(x.data(), n), fvec.first(m), iflag);
    nfev = 1;
    if (iflag < 0) goto done;
    fnorm = enorm(m, fvec.data());
    par = zero;
    {
        int iter = 1;
        for (;;) {
            iflag = 2;
            jacobian(iflag);
            if (iflag < 0) goto done;
            if (nprint > 0) {
                iflag = 0;
                // With nprint = 5 the progress call falls on iterations 1, 6, 11 and so on.
                if ((iter - 1) % nprint == 0) call_progress();
                if (iflag < 0) goto done;
            }
            // Leaves the strict upper triangle of R and the Householder vectors in fjac, the
            // diagonal of R in wa1, and the norms of the unfactored columns in wa2, indexed by
            // original column.
            qrfac<Real>(m, n, fjac_view.block(0, 0, m, n), true, ipvt, std::span<Real>(wa1, n),
                        std::span<Real>(wa2, n), std::span<Real>(wa3, n));
            if (iter == 1) {
                if (mode != 2) {
                    // A zero column would give a zero scale, and lmpar divides by diag, so such a
                    // scale becomes one.
                    for (int j = 1; j <= n; ++j) {
                        diag[j - 1] = wa2[j - 1];
                        if (wa2[j - 1] == zero) diag[j - 1] = one;
                    }
                }
                for (int j = 1; j <= n; ++j) wa3[j - 1] = diag[j - 1] * X(j);
                xnorm = enorm(n, wa3);
                // The first bound is relative to the scaled start: factor 100 and a norm of 2 give
                // 200. A start at the origin would give no room to move, so delta is then factor
                // itself.
                delta = factor * xnorm;
                if (delta == zero) delta = factor;
            }
            for (int i = 1; i <= m; ++i) wa4[i - 1] = fvec[i - 1];
            // Applies the stored Householder reflections to a copy of fvec, which gives the first
            // n elements of Q transposed times fvec. The diagonal of R goes into fjac(j, j) only
            // after reflection j was used, because until then that place holds the head of its
            // vector.
            for (int j = 1; j <= n; ++j) {
                if (fjac(j, j) != zero) {
                    sum = zero;
                    for (int i = j; i <= m; ++i) sum = sum + fjac(i, j) * wa4[i - 1];
                    temp = -sum / fjac(j, j);
                    for (int i = j; i <= m; ++i) wa4[i - 1] = wa4[i - 1] + fjac(i, j) * temp;
                }
                fjac(j, j) = wa1[j - 1];
                qtf[j - 1] = wa4[j - 1];
            }
            gnorm = zero;
            // gnorm is the largest cosine, in absolute value, of the angle between the residual
            // vector and a column of the Jacobian. With all residuals zero it stays 0, so the fit
            // ends with info 4 and the divisions by fnorm further down are not reached.
            if (fnorm != zero) {
                for (int j = 1; j <= n; ++j) {
                    const int l = ipvt[j - 1];
                    if (wa2[l - 1] == zero) continue;
                    sum = zero;
                    for (int i = 1; i <= j; ++i) sum = sum + fjac(i, j) * (qtf[i - 1] / fnorm);
                    gnorm = amax1(gnorm, std::fabs(sum / wa2[l - 1]));
                }
            }
            if (gnorm <= gtol) info = 4;
            if (info != 0) goto done;
            // The scales can grow but not shrink, so a column that becomes small for a while does
            // not loosen the bound on its parameter.
            if (mode != 2)
                for (int j = 1; j <= n; ++j) diag[j - 1] = amax1(diag[j - 1], wa2[j - 1]);
            for (;;) {
                // par goes in as the first guess and comes out as the value used, carried from
                // step to step. The diagonals of R in fjac survive the call, so a rejected step
                // can repeat it with a smaller delta.
                lmpar<Real>(n, fjac_view.block(0, 0, m, n), ipvt, std::span<const Real>(diag, n),
                            std::span<const Real>(qtf, n), delta, par, std::span<Real>(wa1, n),
                            std::span<Real>(wa2, n), std::span<Real>(wa3, n), std::span<Real>(wa4, m));
                // lmpar solves for J * x = fvec, so the step that lowers the residuals is its
                // negative. The trial point goes to wa2, leaving x intact.
                for (int j = 1; j <= n; ++j) {
                    wa1[j - 1] = -wa1[j - 1];
                    wa2[j - 1] = X(j) + wa1[j - 1];
                    wa3[j - 1] = diag[j - 1] * wa1[j - 1];
                }
                pnorm = enorm(n, wa3);
                // The starting bound is only a guess; the length of the first step brings it down
                // to the scale of the problem.
                if (iter == 1) delta = amin1(delta, pnorm);
                iflag = 1;
                model.residuals(std::span<const Real>(wa2, n), std::span<Real>(wa4, m), iflag);
                nfev = nfev + 1;
                if (iflag < 0) goto done;
                fnorm1 = enorm(m, wa4);
                // The relative drop in the sum of squares: norms 2 and then 1 give 1 - 0.25 =
                // 0.75. A norm that grew tenfold or more counts as -1 without being squared, which
                // avoids overflow.
                actred = -one;
                if (p1 * fnorm1 < fnorm) {
                    const Real t = fnorm1 / fnorm;
                    actred = one - t * t;
                }
                // Forms R times the permuted step. Its norm equals that of J times the step,
                // because Q does not change lengths, so the prediction needs no further model
                // call.
                for (int j = 1; j <= n; ++j) {
                    wa3[j - 1] = zero;
                    const int l = ipvt[j - 1];
                    temp = wa1[l - 1];
                    for (int i = 1; i <= j; ++i) wa3[i - 1] = wa3[i - 1] + fjac(i, j) * temp;
                }
                temp1 = enorm(n, wa3) / fnorm;
                temp2 = (std::sqrt(par) * pnorm) / fnorm;
                // The drop that the linear model promises, against which the real one is measured.
                // dirder is the scaled directional derivative and is used to choose how far to
                // shrink the bound.
                prered = temp1 * temp1 + temp2 * temp2 / p5;
                dirder = -(temp1 * temp1 + temp2 * temp2);
                ratio = zero;
                if (prered != zero) ratio = actred / prered;
                // A poor step shrinks the bound and raises par by the same factor. If the sum of
                // squares did not rise, the factor is 0.5; otherwise it comes from a parabola:
                // dirder = -0.5 and actred = -0.5 give -0.25 / -0.75, about 0.33. It is not
                // allowed below 0.1.
                if (ratio <= p25) {
                    if (actred >= zero) temp = p5;
                    if (actred < zero) temp = p5 * dirder / (dirder + p5 * actred);
                    if (p1 * fnorm1 >= fnorm || temp < p1) temp = p1;
                    // The bound is first cut to ten step lengths: delta = 4, pnorm = 0.2 and temp
                    // = 0.5 give 0.5 * 2 = 1.
                    delta = temp * amin1(delta, pnorm / p1);
                    par = par / temp;
                } else if (par == zero || ratio >= p75) {
                    // A very good step, or a full Gauss-Newton step, sets the bound to twice the
                    // step length and halves par. For a ratio between 0.25 and 0.75 with nonzero
                    // par, both stay as they are.
                    delta = pnorm / p5;
                    par = p5 * par;
                }
                // Even a small part of the promised drop is enough to accept. wa2 is reused for
                // the scaled x, and iter counts accepted steps only, so the first-iteration
                // branches can run again after a rejection.
                if (ratio >= p0001) {
                    for (int j = 1; j <= n; ++j) {
                        X(j) = wa2[j - 1];
                        wa2[j - 1] = diag[j - 1] * X(j);
                    }
                    for (int i = 1; i <= m; ++i) fvec[i - 1] = wa4[i - 1];
                    xnorm = enorm(n, wa2);
                    fnorm = fnorm1;
                    iter = iter + 1;
                }
                // The order matters: info 2 overwrites info 1, and the third test then turns 2
                // into 3 when both conditions hold. The factor on ratio refuses convergence when
                // the real drop was more than twice the predicted one.
                if (std::fabs(actred) <= ftol && prered <= ftol && p5 * ratio <= one) info = 1;
                if (delta <= xtol * xnorm) info = 2;
                if (std::fabs(actred) <= ftol && prered <= ftol && p5 * ratio <= one && info == 2) info = 3;
                if (info != 0) goto done;
                // These stops mean that a limit was reached: 5 for model calls, 6 to 8 for
                // tolerances finer than the arithmetic can resolve. When several hold, the last
                // one wins.
                if (nfev >= maxfev) info = 5;
                if (std::fabs(actred) <= epsmch && prered <= epsmch && p5 * ratio <= one) info = 6;
                if (delta <= epsmch * xnorm) info = 7;
                if (gnorm <= epsmch) info = 8;
                if (info != 0) goto done;
                // Leaving the inner loop leads to a new Jacobian at the accepted point. Otherwise
                // lmpar runs again on the same factorization.
                if (ratio >= p0001) break;
            }
        }
    }
done:
    // A stop asked for by the model is reported as its own negative code in place of info.
    if (iflag < 0) info = iflag;
    iflag = 0;
    // The closing progress call sees the last accepted x and fvec, not a rejected trial.
    if (nprint > 0) model.residuals(std::span<const Real>(x.data(), n), fvec.first(m), iflag);
}

// Runs before any model call. With mode 2 the caller supplies the scales in w.diag, so they must
// already exist and be positive; in other modes diag is filled during the first iteration.
template <class Real>
bool improper(int m, int n, std::span<Real> x, std::span<Real> fvec, std::span<int> ipvt, Real ftol, Real xtol,
              Real gtol, int maxfev, int mode, Real factor, const Lm_Workspace<Real>& w) {
    const Real zero = 0;
    if (n <= 0 || m < n || ftol < zero || xtol < zero || gtol < zero || maxfev <= 0 || factor <= zero) return true;
    if (x.size() < std::size_t(n) || fvec.size() < std::size_t(m) || ipvt.size() < std::size_t(n)) return true;
    if (mode == 2) {
        if (w.diag.size() < std::size_t(n)) return true;
        for (int j = 0; j < n; ++j)
            if (w.diag[j] <= zero) return true;
    }
    return false;
}

} // namespace

// Vectors only grow and keep their contents, so scales put in diag for mode 2 survive and a
// workspace can serve fits of different sizes. Their size may exceed the current m or n.
template <class Real> void Lm_Workspace<Real>::reserve(int m, int n) {
    const auto grow = [](std::vector<Real>& v, int k) {
        if (k > 0 && v.size() < std::size_t(k)) v.resize(static_cast<std::size_t>(k));
    };
    grow(diag, n);
    grow(qtf, n);
    grow(wa1, n);
    grow(wa2, n);
    grow(wa3, n);
    grow(wa4, m);
}

// Householder QR with optional column pivoting. On return the strict upper triangle of a holds R,
// the lower trapezoid holds the reflection vectors, and rdiag holds the diagonal of R, for which a
// has no room. ipvt[j - 1] is the original number of the column now at place j. ipvt is written
// only with pivot on.
template <class Real>
void qrfac(int m, int n, Tessera::MatrixView<Real> a_view, bool pivot, std::span<int> ipvt, std::span<Real> rdiag,
           std::span<Real> acnorm, std::span<Real> wa) {
    const Real one = 1, p05 = Real(5.0E-2f), zero = 0;
    const Real epsmch = Machine<Real>::epsilon();
    const auto a = cm(a_view);
    for (int j = 1; j <= n; ++j) {
        acnorm[j - 1] = enorm(m, a.col(1, j));
        rdiag[j - 1] = acnorm[j - 1];
        // wa remembers the norm at its last full computation, against which the loss of accuracy
        // in the updated rdiag is judged below.
        wa[j - 1] = rdiag[j - 1];
        if (pivot) ipvt[j - 1] = j;
    }
    const int minmn = std::min(m, n);
    for (int j = 1; j <= minmn; ++j) {
        if (pivot) {
            // The column with the largest remaining norm comes next, so the diagonal of R falls in
            // size and rank loss shows at its end. On a tie the earlier column stays.
            int kmax = j;
            for (int k = j; k <= n; ++k)
                if (rdiag[k - 1] > rdiag[kmax - 1]) kmax = k;
            if (kmax != j) {
                for (int i = 1; i <= m; ++i) std::swap(a(i, j), a(i, kmax));
                // Only the displaced column needs its norms moved; those of the chosen one are
                // recomputed or overwritten in this pass.
                rdiag[kmax - 1] = rdiag[j - 1];
                wa[kmax - 1] = wa[j - 1];
                std::swap(ipvt[j - 1], ipvt[kmax - 1]);
            }
        }
        Real ajnorm = enorm(m - j + 1, a.col(j, j));
        if (ajnorm != zero) {
            // Giving ajnorm the sign of the pivot makes the scaled pivot non-negative, so adding
            // one cannot cancel. For the column (3, 4), ajnorm is 5, the vector becomes (1.6, 0.8)
            // and the diagonal of R is -5.
            if (a(j, j) < zero) ajnorm = -ajnorm;
            for (int i = j; i <= m; ++i) a(i, j) = a(i, j) / ajnorm;
            a(j, j) = a(j, j) + one;
            // Applies the reflection to the columns on the right. a(j, j) is at least one here, so
            // the division is sound.
            for (int k = j + 1; k <= n; ++k) {
                Real sum = zero;
                for (int i = j; i <= m; ++i) sum = sum + a(i, j) * a(i, k);
                Real temp = sum / a(j, j);
                for (int i = j; i <= m; ++i) a(i, k) = a(i, k) - temp * a(i, j);
                if (!pivot || rdiag[k - 1] == zero) continue;
                // Row j has left the remaining part of column k, so its norm is reduced without a
                // new sum: a ratio of 0.6 leaves 0.8 of it.
                temp = a(j, k) / rdiag[k - 1];
                rdiag[k - 1] = rdiag[k - 1] * std::sqrt(amax1(zero, one - temp * temp));
                const Real q = rdiag[k - 1] / wa[k - 1];
                // Repeated reductions lose digits. Once the norm is tiny beside the last full one,
                // it is summed afresh from the rows below j.
                if (p05 * (q * q) > epsmch) continue;
                rdiag[k - 1] = enorm(m - j, a.col(j + 1, k));
                wa[k - 1] = rdiag[k - 1];
            }
        }
        rdiag[j - 1] = -ajnorm;
    }
}

// Solves the least-squares system made of R and the extra diagonal rows diag, given the
// factorization from qrfac. The rows of diag are rotated into R, giving a triangular S. On return
// the upper triangle of r is unchanged, the strict lower triangle holds S transposed, and sdiag
// holds the diagonal of S. lmpar relies on all three.
template <class Real>
void qrsolv(int n, Tessera::MatrixView<Real> r_view, std::span<const int> ipvt, std::span<const Real> diag,
            std::span<const Real> qtb, std::span<Real> x, std::span<Real> sdiag, std::span<Real> wa) {
    const Real p5 = Real(5.0E-1f), p25 = Real(2.5E-1f), zero = 0;
    const auto r = cm(r_view);
    // The work is done in a copy of R in the lower triangle, with the diagonal saved in x, so that
    // R can serve the next value of par.
    for (int j = 1; j <= n; ++j) {
        for (int i = j; i <= n; ++i) r(i, j) = r(j, i);
        x[j - 1] = r(j, j);
        wa[j - 1] = qtb[j - 1];
    }
    for (int j = 1; j <= n; ++j) {
        const int l = ipvt[j - 1];
        // A zero scale adds no row, so there is nothing to rotate away.
        if (diag[l - 1] != zero) {
            for (int k = j; k <= n; ++k) sdiag[k - 1] = zero;
            sdiag[j - 1] = diag[l - 1];
            Real qtbpj = zero;
            for (int k = j; k <= n; ++k) {
                if (sdiag[k - 1] == zero) continue;
                Real cs, sn;
                // The smaller element is divided by the larger, so the square cannot overflow. For
                // r = 4 and sdiag = 3, tn is 0.75, cs is 0.8 and sn is 0.6, and the new diagonal
                // is 3.2 + 1.8 = 5.
                if (std::fabs(r(k, k)) >= std::fabs(sdiag[k - 1])) {
                    const Real tn = sdiag[k - 1] / r(k, k);
                    cs = p5 / std::sqrt(p25 + p25 * (tn * tn));
                    sn = cs * tn;
                } else {
                    const Real ct = r(k, k) / sdiag[k - 1];
                    sn = p5 / std::sqrt(p25 + p25 * (ct * ct));
                    cs = sn * ct;
                }
                r(k, k) = cs * r(k, k) + sn * sdiag[k - 1];
                // The right-hand side takes the same rotation; qtbpj is the element belonging to
                // the added row and starts at zero.
                Real temp = cs * wa[k - 1] + sn * qtbpj;
                qtbpj = -sn * wa[k - 1] + cs * qtbpj;
                wa[k - 1] = temp;
                // Rotating column k fills the added row further right, and the next values of k
                // remove that fill.
                for (int i = k + 1; i <= n; ++i) {
                    temp = cs * r(i, k) + sn * sdiag[i - 1];
                    sdiag[i - 1] = -sn * r(i, k) + cs * sdiag[i - 1];
                    r(i, k) = temp;
                }
            }
        }
        // The diagonal of S moves out to sdiag and the saved diagonal of R goes back into place.
        sdiag[j - 1] = r(j, j);
        r(j, j) = x[j - 1];
    }
    // From the first zero on the diagonal onwards the solution is set to zero, which gives a
    // least-squares answer where S is singular and avoids dividing by zero.
    int nsing = n;
    for (int j = 1; j <= n; ++j) {
        if (sdiag[j - 1] == zero && nsing == n) nsing = j - 1;
        if (nsing < n) wa[j - 1] = zero;
    }
    // Back substitution from the last usable row; r(i, j) with i > j is an element of S
    // transposed.
    for (int k = 1; k <= nsing; ++k) {
        const int j = nsing - k + 1;
        Real sum = zero;
        for (int i = j + 1; i <= nsing; ++i) sum = sum + r(i, j) * wa[i - 1];
        wa[j - 1] = (wa[j - 1] - sum) / sdiag[j - 1];
    }
    // Undoes the column pivoting, so x is in the caller's parameter order.
    for (int j = 1; j <= n; ++j) x[ipvt[j - 1] - 1] = wa[j - 1];
}

// Finds par such that the scaled step is as long as delta, within a tenth, or par = 0 if the
// undamped step already fits. delta and the elements of diag must be positive, because both are
// used as divisors. par enters as a starting guess.
template <class Real>
void lmpar(int n, Tessera::MatrixView<Real> r_view, std::span<const int> ipvt, std::span<const Real> diag,
           std::span<const Real> qtb, Real delta, Real& par, std::span<Real> x, std::span<Real> sdiag,
           std::span<Real> wa1, std::span<Real> wa2) {
    const Real p1 = Real(1.0E-1f), p001 = Real(1.0E-3f), zero = 0;
    const Real dwarf = Machine<Real>::dwarf();
    const auto r = cm(r_view);
    // First the Gauss-Newton step: the unknowns from the first zero diagonal of R onwards are set
    // to zero, and the rest are solved backwards column by column.
    int nsing = n;
    for (int j = 1; j <= n; ++j) {
        wa1[j - 1] = qtb[j - 1];
        if (r(j, j) == zero && nsing == n) nsing = j - 1;
        if (nsing < n) wa1[j - 1] = zero;
    }
    for (int k = 1; k <= nsing; ++k) {
        const int j = nsing - k + 1;
        wa1[j - 1] = wa1[j - 1] / r(j, j);
        const Real temp = wa1[j - 1];
        for (int i = 1; i <= j - 1; ++i) wa1[i - 1] = wa1[i - 1] - r(i, j) * temp;
    }
    for (int j = 1; j <= n; ++j) x[ipvt[j - 1] - 1] = wa1[j - 1];
    int iter = 0;
    for (int j = 1; j <= n; ++j) wa2[j - 1] = diag[j - 1] * x[j - 1];
    Real dxnorm = enorm(n, wa2.data());
    Real fp = dxnorm - delta;
    // fp is the excess of the step length over the bound. With delta = 2, a step up to 2.2 long is
    // taken as it is.
    if (fp > p1 * delta) {
        Real parl = zero;
        // With full rank, a Newton step from par = 0 gives a lower bound for the root. For a
        // singular R that step does not exist, so the bound stays zero.
        if (nsing >= n) {
            for (int j = 1; j <= n; ++j) {
                const int l = ipvt[j - 1];
                wa1[j - 1] = diag[l - 1] * (wa2[l - 1] / dxnorm);
            }
            for (int j = 1; j <= n; ++j) {
                Real sum = zero;
                for (int i = 1; i <= j - 1; ++i) sum = sum + r(i, j) * wa1[i - 1];
                wa1[j - 1] = (wa1[j - 1] - sum) / r(j, j);
            }
            const Real temp = enorm(n, wa1.data());
            parl = ((fp / delta) / temp) / temp;
        }
        // The scaled gradient divided by delta is an upper bound for par.
        for (int j = 1; j <= n; ++j) {
            Real sum = zero;
            for (int i = 1; i <= j; ++i) sum = sum + r(i, j) * qtb[i - 1];
            const int l = ipvt[j - 1];
            wa1[j - 1] = sum / diag[l - 1];
        }
        const Real gnorm = enorm(n, wa1.data());
        Real paru = gnorm / delta;
        // A zero gradient norm would close the interval at zero, so the smallest normal number
        // keeps the upper bound positive.
        if (paru == zero) paru = dwarf / amin1(delta, p1);
        // The guess from the previous call is brought into the interval; if that gives zero, a
        // ratio of gradient to step length starts the search.
        par = amax1(par, parl);
        par = amin1(par, paru);
        if (par == zero) par = gnorm / dxnorm;
        for (;;) {
            iter = iter + 1;
            if (par == zero) par = amax1(dwarf, p001 * paru);
            Real temp = std::sqrt(par);
            for (int j = 1; j <= n; ++j) wa1[j - 1] = temp * diag[j - 1];
            // Damping is done by adding rows of sqrt(par) * diag to R. wa2 is scratch in this
            // call, so the scaled step is recomputed right after it.
            qrsolv<Real>(n, r_view, ipvt, std::span<const Real>(wa1.data(), n), qtb, x, sdiag, wa2);
            for (int j = 1; j <= n; ++j) wa2[j - 1] = diag[j - 1] * x[j - 1];
            dxnorm = enorm(n, wa2.data());
            temp = fp;
            fp = dxnorm - delta;
            // Ends within a tenth of the bound, or after ten rounds. The middle case covers a zero
            // lower bound with a step that was already too short and did not get longer, where no
            // positive root is to be expected.
            if (std::fabs(fp) <= p1 * delta || (parl == zero && fp <= temp && temp < zero) || iter == 10) break;
            for (int j = 1; j <= n; ++j) {
                const int l = ipvt[j - 1];
                wa1[j - 1] = diag[l - 1] * (wa2[l - 1] / dxnorm);
            }
            // Forward substitution with S transposed, which qrsolv left in the lower triangle of r
            // and in sdiag. The norm of the result gives the slope for the Newton correction.
            for (int j = 1; j <= n; ++j) {
                wa1[j - 1] = wa1[j - 1] / sdiag[j - 1];
                temp = wa1[j - 1];
                for (int i = j + 1; i <= n; ++i) wa1[i - 1] = wa1[i - 1] - r(i, j) * temp;
            }
            temp = enorm(n, wa1.data());
            const Real parc = ((fp / delta) / temp) / temp;
            // A step that is too long means par was too small, so par becomes the lower bound; one
            // that is too short makes it the upper bound.
            if (fp > zero) parl = amax1(parl, par);
            if (fp < zero) paru = amin1(paru, par);
            par = amax1(parl, par + parc);
        }
    }
    // iter is still zero only when the Gauss-Newton step was taken, whatever guess par came in
    // with.
    if (iter == 0) par = zero;
}

// Forward differences, one model call per parameter. fvec must hold the residuals at the unshifted
// x. x is used in place, with one element shifted at a time. A negative iflag stops the loop.
template <class Real>
void fdjac2(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<const Real> fvec,
            Tessera::MatrixView<Real> fjac_view, int& iflag, Real epsfcn, std::span<Real> wa) {
    const Real zero = 0;
    const Real epsmch = Machine<Real>::epsilon();
    // epsfcn is the relative error of the model values, and the machine epsilon is its floor. In
    // single precision epsfcn = 0 gives about 3.45E-4, so x = 2 is shifted by about 6.9E-4.
    const Real eps = std::sqrt(amax1(epsfcn, epsmch));
    const auto fjac = cm(fjac_view);
    for (int j = 1; j <= n; ++j) {
        const Real temp = x[j - 1];
        Real h = eps * std::fabs(temp);
        // A parameter at zero has no size to scale by, so it takes the step eps itself.
        if (h == zero) h = eps;
        x[j - 1] = temp + h;
        fcn(m, n, std::span<const Real>(x.data(), n), wa.first(m), iflag);
        if (iflag < 0) return;
        x[j - 1] = temp;
        for (int i = 1; i <= m; ++i) fjac(i, j) = (wa[i - 1] - fvec[i - 1]) / h;
    }
}

template <class Real>
void lmder(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
           Tessera::MatrixView<Real> fjac, Real ftol, Real xtol, Real gtol, int maxfev, int mode, Real factor,
           int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt, Lm_Workspace<Real>& work) {
    // Cleared before the checks, so improper input returns with info 0 and no model call made.
    info = 0;
    nfev = 0;
    njev = 0;
    if (improper(m, n, x, fvec, ipvt, ftol, xtol, gtol, maxfev, mode, factor, work) ||
        !column_major_fits(fjac, m, n))
        return;
    const Der_Model<Real> model{fcn, fjac, m, n};
    // The model gets iflag = 2 from lm_iterate and the current fvec, which it must leave
    // unchanged, since the step is computed from it.
    auto jacobian = [&](int& iflag) {
        fcn(m, n, std::span<const Real>(x.data(), n), fvec.first(m), fjac.block(0, 0, m, n), iflag);
        njev = njev + 1;
    };
    lm_iterate<Real>(model, jacobian, m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info,
                     nfev, ipvt, work);
}

template <class Real>
void lmder(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
           Tessera::MatrixView<Real> fjac, Real ftol, Real xtol, Real gtol, int maxfev, int mode, Real factor,
           int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt) {
    // The fresh workspace has no scales in diag, so mode 2 is refused here as improper input; it
    // needs the form with a workspace.
    Lm_Workspace<Real> work;
    lmder<Real>(fcn, m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, njev, ipvt,
                work);
}

template <class Real>
void lmdif(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real ftol, Real xtol,
           Real gtol, int maxfev, Real epsfcn, int mode, Real factor, int nprint, int& info, int& nfev,
           Tessera::MatrixView<Real> fjac, std::span<int> ipvt, Lm_Workspace<Real>& work) {
    info = 0;
    nfev = 0;
    if (improper(m, n, x, fvec, ipvt, ftol, xtol, gtol, maxfev, mode, factor, work) ||
        !column_major_fits(fjac, m, n))
        return;
    const Dif_Model<Real> model{fcn, m, n};
    work.reserve(m, n);
    auto jacobian = [&](int& iflag) {
        // wa4 is free at this point: lm_iterate refills it from fvec after each Jacobian.
        fdjac2<Real>(fcn, m, n, x, std::span<const Real>(fvec.data(), m), fjac, iflag, epsfcn,
                     std::span<Real>(work.wa4.data(), m));
        // The n calls made for the differences count towards maxfev, unlike the Jacobian calls of
        // lmder.
        nfev = nfev + n;
    };
    lm_iterate<Real>(model, jacobian, m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info,
                     nfev, ipvt, work);
}

template <class Real>
void lmdif(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real ftol, Real xtol,
           Real gtol, int maxfev, Real epsfcn, int mode, Real factor, int nprint, int& info, int& nfev,
           Tessera::MatrixView<Real> fjac, std::span<int> ipvt) {
    // As in lmder, mode 2 needs the form that takes a workspace, because this one starts without
    // scales.
    Lm_Workspace<Real> work;
    lmdif<Real>(fcn, m, n, x, fvec, ftol, xtol, gtol, maxfev, epsfcn, mode, factor, nprint, info, nfev, fjac, ipvt,
                work);
}

template <class Real>
void lmder1(Lm_Der_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec,
            Tessera::MatrixView<Real> fjac, Real tol, int& info, std::span<int> ipvt, int nprint) {
    info = 0;
    if (n <= 0 || m < n || tol < Real(0)) return;
    int nfev = 0, njev = 0;
    // tol serves as both ftol and xtol, and gtol is 0. The call limit grows with the problem:
    // three parameters allow 400 calls.
    lmder<Real>(fcn, m, n, x, fvec, fjac, tol, tol, Real(0), 100 * (n + 1), 1, Real(100), nprint, info, nfev, njev,
                ipvt);
    // With gtol = 0, a gradient that is zero only to machine accuracy ends as 8; callers of the
    // short form see it as the ordinary gradient result 4.
    if (info == 8) info = 4;
}

template <class Real>
void lmdif1(Lm_Dif_Function<Real> fcn, int m, int n, std::span<Real> x, std::span<Real> fvec, Real tol, int& info,
            std::span<int> ipvt, int nprint) {
    info = 0;
    if (n <= 0 || m < n || tol < Real(0)) return;
    int nfev = 0;
    Tessera::Matrix<Real> fjac(n, m); // row-major n x m is column-major m x n
    // The limit is twice that of lmder1, 800 calls for three parameters, because the differences
    // use up calls too. epsfcn = 0 selects the machine epsilon.
    lmdif<Real>(fcn, m, n, x, fvec, tol, tol, Real(0), 200 * (n + 1), Real(0), 1, Real(100), nprint, info, nfev,
                Tessera::col_major(fjac.data.data(), m, n), ipvt);
    if (info == 8) info = 4;
}

// The templates are defined in a source file, so every form that other units link against must be
// instantiated here. A changed signature has to be repeated in this list.
#define TESSERA_MINPACK_FORMS(Real)                                                                                \
    template struct Lm_Workspace<Real>;                                                                            \
    template void lmder<Real>(Lm_Der_Function<Real>, int, int, std::span<Real>, std::span<Real>,                   \
                              Tessera::MatrixView<Real>, Real, Real, Real, int, int, Real, int, int&, int&, int&,  \
                              std::span<int>, Lm_Workspace<Real>&);                                                \
    template void lmder<Real>(Lm_Der_Function<Real>, int, int, std::span<Real>, std::span<Real>,                   \
                              Tessera::MatrixView<Real>, Real, Real, Real, int, int, Real, int, int&, int&, int&,  \
                              std::span<int>);                                                                     \
    template void lmdif<Real>(Lm_Dif_Function<Real>, int, int, std::span<Real>, std::span<Real>, Real, Real, Real, \
                              int, Real, int, Real, int, int&, int&, Tessera::MatrixView<Real>, std::span<int>,    \
                              Lm_Workspace<Real>&);                                                                \
    template void lmdif<Real>(Lm_Dif_Function<Real>, int, int, std::span<Real>, std::span<Real>, Real, Real, Real, \
                              int, Real, int, Real, int, int&, int&, Tessera::MatrixView<Real>, std::span<int>);   \
    template void lmder1<Real>(Lm_Der_Function<Real>, int, int, std::span<Real>, std::span<Real>,                  \
                               Tessera::MatrixView<Real>, Real, int&, std::span<int>, int);                        \
    template void lmdif1<Real>(Lm_Dif_Function<Real>, int, int, std::span<Real>, std::span<Real>, Real, int&,      \
                               std::span<int>, int);                                                               \
    template void fdjac2<Real>(Lm_Dif_Function<Real>, int, int, std::span<Real>, std::span<const Real>,            \
                               Tessera::MatrixView<Real>, int&, Real, std::span<Real>);                            \
    template void qrfac<Real>(int, int, Tessera::MatrixView<Real>, bool, std::span<int>, std::span<Real>,          \
                              std::span<Real>, std::span<Real>);                                                   \
    template void qrsolv<Real>(int, Tessera::MatrixView<Real>, std::span<const int>, std::span<const Real>,        \
                               std::span<const Real>, std::span<Real>, std::span<Real>, std::span<Real>);          \
    template void lmpar<Real>(int, Tessera::MatrixView<Real>, std::span<const int>, std::span<const Real>,         \
                              std::span<const Real>, Real, Real&, std::span<Real>, std::span<Real>,                \
                              std::span<Real>, std::span<Real>);

// Another real type would need its own line here and its own Machine specialization.
TESSERA_MINPACK_FORMS(float)
TESSERA_MINPACK_FORMS(double)

} // namespace TSML_Optimization_LSQ
