// LM_Der_Tikhonov: the model-Jacobian fit on a plain free vector; the final curvature matrix is inverted
// as it stands and, when singular, regularised through its singular values (up to four times).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/covariance_scale.hpp"
#include "lm_common.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq/minpack.hpp"
#include "math/lu.hpp"
#include "math/svd.hpp"

namespace TSML_Optimization_LSQ {

// Fits the free vector x in place with lmder, then turns the triangular factor left in fjac into
// standard deviations sx and a correlation matrix. Curvature_From_Factor puts the curvature matrix
// in the shared Lsq_State, and its inverse goes to the correlation block beside it, where a later
// listing finds it. A singular curvature matrix is rebuilt with raised singular values before the
// next try. Input refused by the first checks returns before the model is called.
void LM_Der_Tikhonov(Residual_Jacobian_Routine model, int m, Fit_Conditions_Type& conditions, std::span<float> x,
                     std::span<float> sx, float& chi2, bool /*option*/, std::string& message,
                     std::span<float> residuals) {
    using namespace detail;
    const int n = conditions.free_count;
    if (!Begin_Fit(m, conditions, nullptr, chi2, message)) return;
    if (int(x.size()) < n) {
        message = Improper_Input_Message(n, m, conditions.tolerance);
        return;
    }
    Fit_Module_State& s = Lsq_State;
    s.begin_fit(n, 0);

    Fit_Work work(m, n);
    auto& fvec = work.fvec;
    auto& ipvt = work.ipvt;
    const auto fjac = work.fjac;
    const auto xv = x.first(static_cast<std::size_t>(n));

    int iflag = 1;
    model(m, n, xv, fvec, fjac, iflag);
    // The limit is raised in the caller's own conditions: with n = 3 a limit below 15 becomes 400.
    if (conditions.max_evaluations < 5 * n) conditions.max_evaluations = 100 * (n + 1);

    int info = 0, nfev = 0, njev = 0;
    lmder<float>(model, m, n, xv, std::span<float>(fvec), fjac, conditions.tolerance, conditions.tolerance, 0.0f,
                 conditions.max_evaluations, 1, 100.0f, conditions.nprint, info, nfev, njev, ipvt);
    chi2 = Reduced_Chi2(m, n, fvec);
    // Zeros stay in sx if no curvature matrix can be formed, and in entries past n.
    std::fill(sx.begin(), sx.end(), 0.0f);
    float tau = 0.0f;

    if (Curvature_From_Factor(fjac, ipvt, n, s)) {
        const auto curv = s.curvature_block(n);
        const auto corr = s.correl_block(n);
        bool singular = false;
        TSML_Maths::Invert_Matrix(curv, corr, singular);
        if (singular) {
            Err_Lsq.set("Regularization (SVD,Tikhonov) of the final Curvature Matrix unsuccessfull (no standard "
                        "deviations) ...");
            Tessera::Matrix<float> u(n, n), v(n, n);
            std::vector<float> w(static_cast<std::size_t>(n));
            for (int attempt = 1; attempt <= 4 && singular; ++attempt) {
                // The SVD returns a factor in u, so each try needs a fresh copy of the curvature
                // matrix, which after a failed try already includes the earlier shifts.
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) u(i, j) = s.curv(i, j);
                TSML_Maths::SVDcmp_sp(u.view(), w, v.view());
                // Singular values 200 and 0 give tau = 0.0002 and become 200.0002 and 0.0002, so
                // the largest is at most about a million times the smallest.
                tau = 1.0E-6f * *std::max_element(w.begin(), w.end());
                for (float& wi : w) wi = wi + tau;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        float sum = 0.0f;
                        for (int k = 0; k < n; ++k) sum += u(i, k) * w[k] * v(j, k);
                        s.curv(i, j) = sum;
                    }
                TSML_Maths::Invert_Matrix(curv, corr, singular);
                if (!singular)
                    Err_Lsq.set("Regularization (SVD,Tikhonov) of the final Curvature Matrix OK! ... bigger "
                                "Standard Deviations");
            }
        }
        // d keeps the diagonal apart, because the normalisation below overwrites the diagonal of
        // corr while it is still needed as divisor. With d = 0.04 and 0.01, a covariance of 0.01
        // becomes 0.01 / 0.02 = 0.5.
        std::vector<float> d(static_cast<std::size_t>(n));
        if (!singular) {
            const float scale = float(Tessera::Covariance_Scale(chi2));
            for (int i = 0; i < n; ++i) {
                d[i] = s.corr(i, i);
                if (i < int(sx.size())) sx[i] = std::sqrt(std::fabs(d[i]) * scale);
            }
        } else {
            const float big = std::bit_cast<float>(std::uint32_t(0x47C34FF3u));
            for (int i = 0; i < n; ++i) {
                d[i] = s.corr(i, i) > 0.0f ? s.corr(i, i) : 1.0f;
                if (i < int(sx.size())) sx[i] = big;
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) s.corr(i, j) = s.corr(i, j) / std::sqrt(d[i] * d[j]);
    }
    Info_Message(info, Driver::Tikhonov, tau, conditions.tolerance, conditions.max_evaluations, message,
                 conditions.converged);
    Copy_Residuals(m, fvec, residuals);
}

} // namespace TSML_Optimization_LSQ
