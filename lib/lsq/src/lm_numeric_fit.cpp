// LM_Numeric_Fit: a Levenberg-Marquardt fit of a parameter list with forward-difference derivatives;
// standard deviations are still given, flagged as dubious, when the curvature matrix is singular.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "math/covariance_scale.hpp"
#include "lm_common.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq/minpack.hpp"
#include "math/fortran_format.hpp"
#include "math/lu.hpp"

namespace TSML_Optimization_LSQ {

namespace {
// Fits the free parameters of a list with lmdif, which differences the model itself, and writes
// values and deviations back to the list. The list is unpacked into the work vectors of Fit_Work,
// the fit runs on them, and Write_Free_Vector returns the result. In between, the curvature matrix
// is normalised and inverted within the shared Lsq_State, where a later listing can read it. With
// a stream in unit, the stages of this inversion are printed as they happen.
void put(std::ostream& out, const Tessera::Format_Result& r) {
    for (const std::string& line : r.records) out << line << '\n';
}
// One record of numbers under (100g10.3): a row of more than 100 values continues on the next line.
void put_row(std::ostream& out, const std::vector<Tessera::Format_Value>& row) {
    put(out, Tessera::write_format("(100g10.3)", row));
}
} // namespace

void LM_Numeric_Fit(Residual_Routine model, int m, Fit_Conditions_Type& conditions, Fit_Parameters_Type& parameters,
                    float& chi2, std::string& message, std::span<float> residuals, std::ostream* unit) {
    using namespace detail;
    const int n = conditions.free_count;
    if (!Begin_Fit(m, conditions, &parameters, chi2, message)) return;
    Fit_Module_State& s = Lsq_State;
    Fit_Work w(m, n);
    w.read_list(parameters, n, s);
    auto &x = w.x, &sigma = w.sigma, &fvec = w.fvec;
    auto& ipvt = w.ipvt;
    const auto fjac = w.fjac;
    int iflag = 1;
    model(m, n, x, fvec, iflag);
    // lmdif overwrites fvec, so Chi2 of the starting values has to be taken before it.
    const float chi2_start = Reduced_Chi2(m, n, fvec);
    // Each forward-difference Jacobian costs n model calls that count against this limit. With n =
    // 4 a limit below 20 becomes 1000.
    if (conditions.max_evaluations < 5 * n) conditions.max_evaluations = 200 * (n + 1);

    int info = 0, nfev = 0;
    lmdif<float>(model, m, n, std::span<float>(x), std::span<float>(fvec), conditions.tolerance,
                 conditions.tolerance, 0.0f, conditions.max_evaluations, 0.0f, 1, 100.0f, conditions.nprint, info,
                 nfev, fjac, ipvt);
    chi2 = Reduced_Chi2(m, n, fvec);

    if (Curvature_From_Factor(fjac, ipvt, n, s)) {
        std::vector<float> d(static_cast<std::size_t>(n));
        // The scaled matrix to invert is left in s.corr, and d keeps what the inverted diagonal is
        // divided by to get the deviations.
        Normalise_Curvature(n, std::bit_cast<float>(std::uint32_t(0x3F800347u)), d, s);
        std::vector<Tessera::Format_Value> row;
        if (unit) {
            std::ostream& out = *unit;
            put(out, Tessera::write_format("(a,i5,a,/)", {"  Output pseudo-Jacobian for ", n, " free parameters"}));
            // After lmdif the first n rows of fjac hold the triangular factor in their upper part,
            // not derivatives of the model.
            for (int i = 0; i < n; ++i) {
                row.clear();
                for (int j = 0; j < n; ++j) row.emplace_back(fjac(i, j));
                put_row(out, row);
            }
            put(out, Tessera::write_format("(/,a,i5,a,/)",
                                           {"  Diagonal of the calculated Curvature matrix for ", n, " free parameters"}));
            row.clear();
            for (int i = 0; i < n; ++i) row.emplace_back(s.curv(i, i));
            put_row(out, row);
            float cmax = s.corr(0, 0), cmin = s.corr(0, 0);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    cmax = std::max(cmax, s.corr(i, j));
                    cmin = std::min(cmin, s.corr(i, j));
                }
            put(out, Tessera::write_format("(a,g14.4)", {"  Maxvalue of Correl before inversion: ", cmax}));
            put(out, Tessera::write_format("(a,g14.4)", {"  Minvalue of Correl before inversion: ", cmin}));
        }
        bool singular = false;
        const auto block = s.correl_block(n);
        // Input and output are the same block, so the normalised matrix is gone after this; its
        // extremes have to be printed above.
        TSML_Maths::Invert_Matrix(block, block, singular);
        if (unit) {
            std::ostream& out = *unit;
            put(out, Tessera::write_format("(/,a,i5,a,/)",
                                           {"  Diagonal of the Inverse Correlation matrix for ", n, " free parameters"}));
            row.clear();
            for (int i = 0; i < n; ++i) row.emplace_back(s.corr(i, i));
            put_row(out, row);
            put(out, Tessera::write_format("(/,a,i5,a,/)", {"  Variances for ", n, " free parameters"}));
            row.clear();
            // These leave out the Chi2 factor, so they are not the squares of sigma when that
            // factor differs from 1.
            for (int i = 0; i < n; ++i) row.emplace_back(s.corr(i, i) / s.curv(i, i));
            put_row(out, row);
        }
        if (!singular) {
            const double f = Tessera::Covariance_Scale(chi2);
            // An inverse diagonal of 2 with d = 50 and a factor of 4 gives sqrt(0.04 * 4) = 0.4.
            for (int i = 0; i < n; ++i) sigma[i] = float(std::sqrt(std::fabs(s.corr(i, i) / d[i]) * f));
        } else {
            const float big = std::bit_cast<float>(std::uint32_t(0x47C34FF3u));
            // The fallback divides by the curvature itself and leaves out the Chi2 factor; a zero
            // or negative diagonal gets the fixed value big instead of a division.
            for (int i = 0; i < n; ++i)
                sigma[i] = s.curv(i, i) <= 0.0f ? big : std::sqrt(std::fabs(s.corr(i, i) / s.curv(i, i)));
            Err_Lsq.set(" => Singular Matrix at the end of LM_Der for calculating std deviations ... provided sigmas "
                        "are dubious!");
        }
        Flag_Parameters_Without_Influence(n, s, sigma);
    }
    // Runs even if no curvature matrix was formed, so the fitted values reach the list in either
    // case.
    Write_Free_Vector(parameters, n, x, w.xstart, sigma);
    Info_Message(info, Driver::Numeric, chi2_start, conditions.tolerance, conditions.max_evaluations, message,
                 conditions.converged);
    Copy_Residuals(m, fvec, residuals);
}

} // namespace TSML_Optimization_LSQ
