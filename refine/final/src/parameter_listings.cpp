// The closing blocks of the listing on the refined parameters: the inverse matrix with the last
// shifts, the strongly correlated pairs, and every parameter with its final value and sigma.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"
#include "refine/listing/rigid_results.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

void put(const Tessera::Format_Result& r) {
    for (const auto& rec : r.records) Tessera::write_record(Run_Unit::Listing, rec);
}

std::string name20(const Engine_State& st, int k) {
    std::string s = st.Dyn.NAMPAR(k).str();
    s.resize(20, ' ');
    return s;
}

} // namespace

Listed_Covariance_Type Listed_Covariance(const Engine_State& st) {
    Listed_Covariance_Type r;
    const auto& R = st.Dyn.RJAC;
    const int n = std::min({st.Ctl.MAXS, R.allocated() ? R.extent(1) : 0, R.allocated() ? R.extent(2) : 0,
                            st.Dyn.VX.allocated() ? st.Dyn.VX.extent(1) : 0});
    if (n < 1) return r;
    r.n = n;
    const auto N = std::size_t(n);
    // J = d(listed) / d(refined) is the identity but for the rows of the cell parameters, held sparse:
    // V' = J V J^T then costs those rows and columns alone.
    std::vector<std::vector<std::pair<std::size_t, double>>> row(N);
    std::vector<std::size_t> cell_rows;
    const auto& PP = st.PP;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
            std::array<int, 6> code{};
            std::array<float, 6> coef{}, mult{};
            bool any = false;
            for (int s = 0; s < 6; ++s) {
                code[std::size_t(s)] = PP.Prof_Code(ph, Prof::Metric_A + s, p);
                coef[std::size_t(s)] = PP.Prof_Par(ph, Prof::Metric_A + s, p);
                mult[std::size_t(s)] = Item_Multiplier(PP.Prof_Mult(ph, Prof::Metric_A + s, p),
                                                       code[std::size_t(s)], st.Ctl.Codes_Split);
                any = any || (code[std::size_t(s)] > 0 && code[std::size_t(s)] <= n);
            }
            if (!any) continue;
            const auto Jc = Cell_Jacobian(coef);
            // The cell item each parameter is listed as: the last slot that holds it, a and c alone on
            // hexagonal axes (as the cycles record them).
            const int laue = st.Ph.LAUE_CLASS(ph);
            const bool hexagonal = laue >= 8 && laue <= 12;
            std::vector<std::pair<int, int>> listed;
            for (int s = 0; s < 6; ++s) {
                const int k = code[std::size_t(s)];
                if (k < 1 || k > n || (hexagonal && s != 0 && s != 2)) continue;
                auto it =
                    std::find_if(listed.begin(), listed.end(), [k](const auto& e) { return e.first == k; });
                if (it == listed.end())
                    listed.push_back({k, s});
                else
                    it->second = s;
            }
            for (const auto& [k, i] : listed) {
                const std::size_t q = std::size_t(k - 1);
                if (!row[q].empty()) continue; // listed already (a cell shared by two patterns)
                for (int s = 0; s < 6; ++s) {
                    const int j = code[std::size_t(s)];
                    if (j < 1 || j > n) continue;
                    const double d = Jc[std::size_t(i)][std::size_t(s)] * double(mult[std::size_t(s)]);
                    auto at = std::find_if(row[q].begin(), row[q].end(),
                                           [j](const auto& e) { return e.first == std::size_t(j - 1); });
                    if (at == row[q].end())
                        row[q].push_back({std::size_t(j - 1), d});
                    else
                        at->second += d;
                }
                if (row[q].empty()) row[q].push_back({q, 0.0});
                cell_rows.push_back(q);
            }
        }
    // J V: V with the cell rows replaced; then (J V) J^T: the cell columns replaced.
    std::vector<double> JV(N * N);
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < N; ++j) JV[i * N + j] = double(R(int(i) + 1, int(j) + 1));
    std::vector<double> rows(cell_rows.size() * N, 0.0);
    for (std::size_t c = 0; c < cell_rows.size(); ++c)
        for (const auto& [k, a] : row[cell_rows[c]])
            for (std::size_t j = 0; j < N; ++j) rows[c * N + j] += a * double(R(int(k) + 1, int(j) + 1));
    for (std::size_t c = 0; c < cell_rows.size(); ++c)
        std::copy(rows.begin() + std::ptrdiff_t(c * N), rows.begin() + std::ptrdiff_t((c + 1) * N),
                  JV.begin() + std::ptrdiff_t(cell_rows[c] * N));
    r.cov = JV;
    for (std::size_t c = 0; c < cell_rows.size(); ++c)
        for (std::size_t i = 0; i < N; ++i) {
            double v = 0.0;
            for (const auto& [k, a] : row[cell_rows[c]]) v += JV[i * N + k] * a;
            r.cov[i * N + cell_rows[c]] = v;
        }
    r.shift.assign(N, 0.0);
    for (std::size_t i = 0; i < N; ++i) r.shift[i] = double(st.Dyn.VX(int(i) + 1));
    for (std::size_t q : cell_rows) {
        double v = 0.0;
        for (const auto& [k, a] : row[q]) v += a * double(st.Dyn.VX(int(k) + 1));
        r.shift[q] = v;
    }
    return r;
}

void Write_Inverse_Matrix_Listing(Engine_State& st) {
    const int n = st.Ctl.MAXS;
    if (n < 1) return;
    const Listed_Covariance_Type V = Listed_Covariance(st);
    put(Tessera::write_format("(/,A,/)", {" ==> Inverse of the LSQ matrix and final list of shifts:"}));
    std::vector<Tessera::Format_Value> cols;
    for (int k = 1; k <= n; ++k) cols.emplace_back(k);
    put(Tessera::write_format("(4X,50I11)", std::span<const Tessera::Format_Value>(cols)));
    // Each row is the parameter number, its row of the matrix and its shift, whatever the count.
    for (int i = 1; i <= n; ++i) {
        std::string rec = Tessera::fmt_I(i, 4);
        rec.reserve(std::size_t(4 + 11 * n + 14));
        for (int j = 1; j <= n; ++j)
            rec += Tessera::fmt_G(i <= V.n && j <= V.n ? float(V.at(i, j)) : 0.0f, 11, 3);
        rec += Tessera::fmt_G(i <= V.n ? float(V.shift[std::size_t(i - 1)]) : 0.0f, 14, 3);
        Tessera::write_record(Run_Unit::Listing, rec);
    }
}

void Write_Correlation_Listing(Engine_State& st) {
    const int n = st.Ctl.MAXS;
    put(Tessera::write_format("(/,/,A)", {" => Parameters with Correlation greater that 50% ==>"}));
    const Listed_Covariance_Type V = Listed_Covariance(st);
    for (int i = 1; i < V.n; ++i)
        for (int j = i + 1; j <= std::min(n, V.n); ++j) {
            const double d = V.at(j, j) * V.at(i, i);
            if (d == 0.0) continue; // no sigma, no correlation
            const double s = d < 0.0 ? -1.0 : 1.0;
            const double c = 100.0 * V.at(i, j) * s / std::sqrt(std::fabs(d));
            if (!std::isfinite(c)) continue;
            const long long m = static_cast<long long>(c >= 0.0 ? c + 0.5 : c - 0.5);
            // Strong negative correlations matter as much as positive ones; m keeps its sign.
            if (m > 50 || m < -50)
                put(Tessera::write_format("(A,A,A,A,I4,A)", {" -> Correlation of parameter: ", name20(st, i),
                                                             "      with: ", name20(st, j) + "  -> ", m, "%"}));
        }
}

void Write_Symbolic_Names_Listing(Engine_State& st, bool annealing) {
    const std::string rule(annealing ? 87 : 65, '-');
    const char* title = annealing
                            ? " SYMBOLIC NAMES AND AVERAGE VALUES AND SIGMA OF PARAMETERS USED IN SIMULATED ANNEALING:"
                            : " SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:";
    put(Tessera::write_format("(/,5X,A)", {rule}));
    put(Tessera::write_format("(5X,A)", {title}));
    put(Tessera::write_format("(5X,A,/)", {rule}));
    for (int k = 1; k <= st.Ctl.MAXS; ++k) {
        // The rigid-group angles are held in radians and listed, as the control file and the cycles
        // list them, in degrees (the internal angles by the cycles' rule for their KIND and DEG).
        const std::string name = name20(st, k);
        float f = Rigid_Internal_Angle_Factor(st, k);
        for (const char* angle : {"ThRGB_", "PhRGB_", "ChRGB_"})
            if (name.rfind(angle, 0) == 0) f = 57.29577951308232f;
        put(Tessera::write_format("(5X,A,I4,A,A,G18.8,A,G18.8,A)",
                                  {" ->  Parameter number ", k, " : ", name, f * st.Dyn.VALX(k), "( +/-",
                                   f * st.Dyn.SVALX(k), " )"}));
    }
}

} // namespace refine
