// LM_Der: a Levenberg-Marquardt fit of a parameter list with the model's Jacobian, with standard
// deviations from the inverse of the normalised final curvature matrix.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/covariance_scale.hpp"
#include "lm_common.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq/minpack.hpp"
#include "math/fortran_format.hpp"
#include "math/lu.hpp"

namespace TSML_Optimization_LSQ {

void LM_Der(Residual_Jacobian_Routine model, int m, Fit_Conditions_Type& conditions, Fit_Parameters_Type& parameters,
            float& chi2, bool /*option*/, std::string& message, std::span<float> residuals) {
    using namespace detail;
    const int n = conditions.free_count;
    // On improper input the fit ends here, with the parameter list and the caller's residuals
    // unchanged.
    if (!Begin_Fit(m, conditions, &parameters, chi2, message)) return;
    Fit_Module_State& s = Lsq_State;
    Fit_Work w(m, n);
    w.read_list(parameters, n, s);
    auto &x = w.x, &sigma = w.sigma, &fvec = w.fvec;
    auto& ipvt = w.ipvt;
    const auto fjac = w.fjac;

    int iflag = 1;
    // An extra evaluation at the start values, made only for the initial Chi2 in the final
    // message. It is not part of the kernel's count nfev.
    model(m, n, x, fvec, fjac, iflag);
    const float chi2_start = Reduced_Chi2(m, n, fvec);

    int info = 0, nfev = 0, njev = 0;
    const int maxfev = conditions.max_evaluations;
    // One tolerance serves both as the limit for the sum of squares and as the limit for x; the
    // gradient test gets 0.
    lmder<float>(model, m, n, std::span<float>(x), std::span<float>(fvec), fjac, conditions.tolerance,
                 conditions.tolerance, 0.0f, maxfev, 1, 100.0f, conditions.nprint, info, nfev, njev, ipvt);
    chi2 = Reduced_Chi2(m, n, fvec);

    // Without a factorisation this block is skipped and the sigmas keep their initial 0.
    if (Curvature_From_Factor(fjac, ipvt, n, s)) {
        std::vector<float> d(static_cast<std::size_t>(n));
        // Giving the ridge by its bits fixes the exact float, with no rounding from a decimal
        // constant.
        Normalise_Curvature(n, std::bit_cast<float>(std::uint32_t(0x3F800054u)), d, s);
        bool singular = false;
        const auto block = s.correl_block(n);
        // The inversion works in place: afterwards Correl holds the inverse, no longer the
        // normalised curvature.
        TSML_Maths::Invert_Matrix(block, block, singular);
        if (!singular) {
            const double f = Tessera::Covariance_Scale(chi2);
            // Dividing by d[i] undoes the normalisation. An inverse element of 2 with d = 8 and a
            // scale of 1 gives sigma = sqrt(0.25) = 0.5.
            for (int i = 0; i < n; ++i) sigma[i] = float(std::sqrt(std::fabs(s.corr(i, i) / d[i]) * f));
        } else {
            for (int i = 0; i < n; ++i)
                if (s.corr(i, i) <= 0.0f) {
                    message = Tessera::format("(a,i3)", {"Final Singular Matrix!, problem with parameter #", i + 1});
                    // Info_Message leaves the text alone for code 0, so the singular matrix
                    // message reaches the caller.
                    info = 0;
                    break;
                }
            Err_Lsq.set(" Singular Matrix at the end of LM_Der for calculating std deviations ...");
        }
        Flag_Parameters_Without_Influence(n, s, sigma);
    }
    // The list is updated whether or not the fit converged; conditions.converged tells the two
    // cases apart.
    Write_Free_Vector(parameters, n, x, w.xstart, sigma);
    Info_Message(info, Driver::Der, chi2_start, conditions.tolerance, maxfev, message, conditions.converged);
    Copy_Residuals(m, fvec, residuals);
}

} // namespace TSML_Optimization_LSQ
