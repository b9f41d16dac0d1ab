// The pieces the fit listings share: the conversion of Correl into per cent, the correlation lines,
// the final parameter list and the agreement factors.
#pragma once

#include <functional>
#include <vector>
#include <ostream>
#include <span>
#include <string>

#include "lsq/fit_records.hpp"
#include "lsq/lsq_listings.hpp"
#include "lsq/fit_state.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Optimization_LSQ::detail {

inline void Put_Records(std::ostream& out, const Tessera::Format_Result& r) {
    for (const std::string& line : r.records) out << line << '\n';
}

// Correl holds: an inverse of the curvature matrix normalised by its diagonal (Inverse_Normalised, or
// Inverse_Rows for the classical fit's row-by-row form), or correlations already (Correlations).
enum class Correl_Form { Inverse_Normalised, Inverse_Rows, Correlations };
void Correl_To_Percent(int n, Correl_Form form, Fit_Module_State& s);

// Steps from " => Correlation Matrix: " to the count line; name(k) gives the k-th free name (0-based).
void Write_Correlations(std::ostream& out, int n, int corrmax, const Fit_Module_State& s,
                        const std::function<std::string(int)>& name);
void Write_Final_List_Header(std::ostream& out);
// The rows of the parameters whose code is not 0, by parameter number.
std::vector<Final_List_Row> Parameter_Rows(const Fit_Parameters_Type& p);
void Write_Parameter_Rows(std::ostream& out, std::span<const Final_List_Row> rows);
void Write_Final_Chi2(std::ostream& out, float chi2);
void Write_Scaling_Note(std::ostream& out, float chi2);
// The R-factor line and the lambda line.
void Write_Agreement(std::ostream& out, int m, int p, std::span<const float> y, std::span<const float> ycalc,
                     std::span<const float> w, float lambda);

} // namespace TSML_Optimization_LSQ::detail
