// The results listing of the classical Marquardt fit.
#include "lsq/marquardt_results.hpp"

#include <algorithm>

#include "listing_common.hpp"

namespace TSML_Optimization_LSQ {

// Lists a finished fit in a fixed order: agreement, correlations, final parameters, then Chi2 with
// its scaling note.
void Marquardt_Results(float chi2, float lambda, int n, std::span<const float> y, std::span<const float> ycalc,
                       std::span<const float> weights, std::ostream& lun, const Fit_Conditions_Type& conditions,
                       const Fit_Parameters_Type& parameters) {
    using namespace detail;
    Fit_Module_State& s = Lsq_State;
    // The order held in the shared state caps p, so the correlation listing stays within the
    // matrix of the last fit.
    const int p = std::min(conditions.free_count, s.order);
    Write_Agreement(lun, n, conditions.free_count, y, ycalc, weights, lambda);
    // Has to precede Write_Correlations, which takes its figures from the same state.
    Correl_To_Percent(p, Correl_Form::Inverse_Rows, s);
    Write_Correlations(lun, p, conditions.corrmax, s, [&](int k) { return s.Free_Names[k].str(); });
    Write_Final_List_Header(lun);
    Write_Parameter_Rows(lun, Parameter_Rows(parameters));
    Write_Final_Chi2(lun, chi2);
    Write_Scaling_Note(lun, chi2);
}

} // namespace TSML_Optimization_LSQ
