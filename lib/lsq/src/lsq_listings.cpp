// The Levenberg-Marquardt fit listings and what they share with the classical fit's results listing.
#include "math/covariance_scale.hpp"
#include "lsq/lsq_listings.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "listing_common.hpp"
#include "math/output_file.hpp"

namespace TSML_Optimization_LSQ {

namespace detail {

// Writes the text listings of a finished fit: correlations, final parameters with deviations, Chi2
// and, for the Marquardt form, agreement factors and an optional file of observed and calculated
// points. The public writers first bring the shared correlation matrix to percent, with a
// Correl_Form telling what the fit left there, and then print from it. The conversion works in
// place and is marked in Lsq_State, so the fit must have run before, and the form given at the
// first call decides the result.
void Correl_To_Percent(int n, Correl_Form form, Fit_Module_State& s) {
    // Without the flag a second listing of the same fit would turn 0.5 into 50 and then into 5000.
    if (s.correl_in_percent) return;
    s.correl_in_percent = true;
    n = std::min(n, s.Correl.rows);
    if (form == Correl_Form::Correlations) {
        // The matrix is already normalised here, so only the factor 100 is missing. The upper
        // triangle is read and both are written, which leaves the matrix exactly symmetric.
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) s.corr(j, i) = s.corr(i, j) = 100.0f * s.corr(i, j);
        return;
    }
    // Undoes the scaling of the curvature matrix, giving covariances without the Chi2 factor, so
    // s.curv must still hold the matrix of this fit. An inverse element 2 with curvatures 4 and 25
    // becomes 2 / sqrt(100) = 0.2.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            s.corr(j, i) = s.corr(i, j) = s.corr(i, j) / std::sqrt(s.curv(i, i) * s.curv(j, j));
    if (form == Correl_Form::Inverse_Normalised) {
        // The loop writes 100 over each diagonal element as it reaches it, so the divisors are
        // copied first. With variances 1 and 0.16, the covariance 0.2 becomes 100 * 0.2 / 0.4 =
        // 50.
        std::vector<float> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) v[i] = s.corr(i, i);
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) s.corr(j, i) = s.corr(i, j) = 100.0f * s.corr(i, j) / std::sqrt(v[i] * v[j]);
        return;
    }
    // Row by row: every later diagonal element is still the covariance when row j uses it.
    for (int j = 0; j < n; ++j) {
        const float u = std::sqrt(s.corr(j, j));
        for (int k = j; k < n; ++k) s.corr(k, j) = s.corr(j, k) = s.corr(j, k) / u * 100.0f / std::sqrt(s.corr(k, k));
    }
}

// Expects Correl in percent already and compares it with corrmax in the same unit. Each pair is
// visited once, above the diagonal, so a fit with one parameter goes straight to the closing line.
void Write_Correlations(std::ostream& out, int n, int corrmax, const Fit_Module_State& s,
                        const std::function<std::string(int)>& name) {
    Put_Records(out, Tessera::write_format("(/,a,/)", {" => Correlation Matrix: "}));
    const float t = float(corrmax);
    int count = 0;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float rho = s.Correl(i, j);
            // A strong negative correlation ties two parameters as much as a positive one.
            if (!(std::fabs(rho) > t)) continue;
            ++count;
            // Rounding can push a value slightly past 100 percent; the clamp keeps the printed
            // number within -100 to 100, which fits the four-character field.
            const long long shown = std::llround(std::clamp(rho, -100.0f, 100.0f));
            if (rho > 0.0f)
                Put_Records(out, Tessera::write_format("(a,i4,a,i2,4a)", {"    Correlation:", shown, " > ", corrmax,
                                                                          "% for parameters:   ", name(i), " & ", name(j)}));
            else
                Put_Records(out, Tessera::write_format("(a,i4,a,i3,4a)", {"    Correlation:", shown, " < ", -corrmax,
                                                                          "% for parameters:   ", name(i), " & ", name(j)}));
        }
    if (count > 0)
        Put_Records(out, Tessera::write_format("(/,a,i3,a,i2,a)", {" => There are ", count,
                                                                   " values of Correlation > ", corrmax, "%"}));
    else
        Put_Records(out,
                    Tessera::write_format("(/,a,i2,a)", {" => There is no correlations greater than ", corrmax, "% "}));
}

void Write_Final_List_Header(std::ostream& out) {
    Put_Records(out, Tessera::write_format("(/,/,a,/,a,/)",
                                           {"      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS",
                                            "      --------------------------------------------------------"}));
}

std::vector<Final_List_Row> Parameter_Rows(const Fit_Parameters_Type& p) {
    // The shortest array sets the number of rows, so a list with too few names or sigmas loses its
    // tail instead of being read past the end.
    const int np = std::min({p.param_count, int(p.codes.size()), int(p.names.size()), int(p.values.size()),
                             int(p.sigmas.size())});
    std::vector<Final_List_Row> rows;
    // The number is the position in the full list, so fixed parameters leave gaps: codes 1, 0, 2
    // give rows numbered 1 and 3.
    for (int j = 0; j < np; ++j)
        if (p.codes[j] != 0) rows.push_back({p.names[j].str(), j + 1, p.values[j], p.sigmas[j]});
    return rows;
}

void Write_Parameter_Rows(std::ostream& out, std::span<const Final_List_Row> rows) {
    Put_Records(out, Tessera::write_format(
                         "(/,a,/)", {"    #   Parameter name                       No.(Model)         Final-Value   "
                                     "Standard Deviation"}));
    int k = 0;
    for (const Final_List_Row& r : rows) {
        std::string name = r.name;
        // Shorter names are padded to the width of a Parameter_Name so that the numbers line up; a
        // longer one is printed whole and moves its row to the right.
        if (name.size() < Parameter_Name().str().size()) name.resize(Parameter_Name().str().size(), ' ');
        Put_Records(out, Tessera::write_format("(i5,a,i6,2f20.5)", {++k, "    " + name, r.number, r.value, r.sigma}));
    }
}

void Write_Final_Chi2(std::ostream& out, float chi2) {
    Put_Records(out, Tessera::write_format("(/,a,g13.5)", {" => Final value of Chi2: ", chi2}));
}

// Every driver scales its deviations by the same factor (math/covariance_scale.hpp): say so when it is not 1.
void Write_Scaling_Note(std::ostream& out, float chi2) {
    if (Tessera::Covariance_Scale(chi2) > 1.0)
        Put_Records(out, Tessera::write_format("(a)", {" => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)"}));
}

void Write_Agreement(std::ostream& out, int m, int p, std::span<const float> y, std::span<const float> ycalc,
                     std::span<const float> w, float lambda) {
    m = std::min({m, int(y.size()), int(ycalc.size()), int(w.size())});
    // Sums run in double, so small terms are not lost against a large total. One point with y =
    // 10, ycalc = 9 and w = 0.25 adds 1 to sd, 0.25 to sw and 25 to swy.
    double sy = 0.0, sd = 0.0, sw = 0.0, swy = 0.0;
    for (int i = 0; i < m; ++i) {
        const double d = double(y[i]) - ycalc[i];
        sy += y[i];
        sd += std::fabs(d);
        sw += d * d * w[i];
        swy += double(w[i]) * y[i] * y[i];
    }
    // Rwp and Rexp over the weighted sum of y^2: with w = 1/sigma^2 neither depends on the unit of y.
    Put_Records(out, Tessera::write_format("(/,(3(a,f8.3)))", {"  Rfact= ", Tessera::Profile_R(sd, sy), "   Rwfact= ",
                                                               Tessera::Weighted_Profile_R(sw, swy), "   Rex= ",
                                                               Tessera::Expected_R(m, p, swy)}));
    Put_Records(out, Tessera::write_format("(/,a,f16.3)", {"  Final value of Marquardt F-Lambda = ", lambda}));
}

} // namespace detail

using namespace detail;

void Write_LSQ_Results(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                       std::span<const Final_List_Row> rows) {
    Fit_Module_State& s = Lsq_State;
    const int n = std::min(conditions.free_count, s.order);
    // This form suits a fit that leaves the inverse of the normalised curvature matrix in Correl,
    // as LM_Numeric_Fit does. It has to run before Write_Correlations, which expects percent.
    Correl_To_Percent(n, Correl_Form::Inverse_Normalised, s);
    Write_Correlations(unit, n, conditions.corrmax, s, [&](int k) { return s.Free_Names[k].str(); });
    Write_Final_List_Header(unit);
    Write_Parameter_Rows(unit, rows);
    Write_Final_Chi2(unit, chi2);
    Write_Scaling_Note(unit, chi2);
}

void Write_LSQ_Results(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                       const Fit_Parameters_Type& parameters) {
    Write_LSQ_Results(chi2, unit, conditions, Parameter_Rows(parameters));
}

bool Write_Marquardt_Results(float chi2, float flambda, int m, std::span<const float> x, std::span<const float> yobs,
                             std::span<const float> ycalc, std::span<const float> w, std::ostream& unit,
                             const Fit_Conditions_Type& conditions, const Fit_Parameters_Type& parameters,
                             const std::filesystem::path* fit_file) {
    Write_Agreement(unit, m, conditions.free_count, yobs, ycalc, w, flambda);
    Write_LSQ_Results(chi2, unit, conditions, parameters);
    // The listing itself is complete at this point; not asking for a file counts as success.
    if (fit_file == nullptr) return true;
    std::ostringstream f;
    Put_Records(f, Tessera::write_format("(a)", {"!        X             Y-obs          Y-calc           Sigma"}));
    const int k = std::min({m, int(x.size()), int(yobs.size()), int(ycalc.size()), int(w.size())});
    // The last column turns the weight back into a deviation: w = 0.25 gives 2.
    for (int i = 0; i < k; ++i)
        Put_Records(f, Tessera::write_format("(4f16.4)", {x[i], yobs[i], ycalc[i], std::sqrt(1.0f / w[i])}));
    const std::string name = fit_file->string();
    if (std::string why; !Tessera::write_whole_file(name, f.str(), why, false)) {
        unit << " => " << Tessera::output_error_message(name, why) << '\n';
        return false;
    }
    return true;
}

void Write_LSQ_Results_SVD(float chi2, std::ostream& unit, const Fit_Conditions_Type& conditions,
                           std::span<const float> x, std::span<const float> sx, std::span<const std::string> names) {
    Fit_Module_State& s = Lsq_State;
    const int n = std::min({conditions.free_count, s.order, int(x.size()), int(sx.size()), int(names.size())});
    // LM_Der_Tikhonov has already divided by the diagonal, so its matrix only needs the factor
    // 100.
    Correl_To_Percent(n, Correl_Form::Correlations, s);
    Write_Correlations(unit, n, conditions.corrmax, s, [&](int k) { return names[k]; });
    Write_Final_List_Header(unit);
    Put_Records(unit, Tessera::write_format(
                          "(/,a,/)", {"    Parameter name     No.(LSQ)         Final-Value   Standard Deviation"}));
    // Names come from the caller, since no parameter list is passed in; i + 1 is therefore a
    // position among the free values, not a number in the model.
    for (int i = 0; i < n; ++i)
        Put_Records(unit, Tessera::write_format("(a,i6,2f20.5)", {"    " + names[i], i + 1, x[i], sx[i]}));
    Write_Final_Chi2(unit, chi2);
    Put_Records(unit, Tessera::write_format(
                          "(a)", {" => Well-behaved LSQ-problems give Tikhonov regularization equal to zero "
                                  "(convergence status above)"}));
    Put_Records(unit, Tessera::write_format("(a)", {" => In ill-behaved LSQ-problems Tikhonov regularization is "
                                                    "selected equal to 10^-6*Maximum(Singular Value) in SVDecomposition"}));
    Write_Scaling_Note(unit, chi2);
}

} // namespace TSML_Optimization_LSQ
