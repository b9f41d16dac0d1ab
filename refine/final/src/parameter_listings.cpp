// The closing blocks of the listing on the refined parameters: the inverse matrix with the last
// shifts, the strongly correlated pairs, and every parameter with its final value and sigma.
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"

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

void Write_Inverse_Matrix_Listing(Engine_State& st) {
    const int n = st.Ctl.MAXS;
    if (n < 1) return;
    put(Tessera::write_format("(/,A,/)", {" ==> Inverse of the LSQ matrix and final list of shifts:"}));
    std::vector<Tessera::Format_Value> cols;
    for (int k = 1; k <= n; ++k) cols.emplace_back(k);
    put(Tessera::write_format("(4X,50I11)", std::span<const Tessera::Format_Value>(cols)));
    // Each row is the parameter number, its row of the matrix and its shift, whatever the count.
    for (int i = 1; i <= n; ++i) {
        std::string rec = Tessera::fmt_I(i, 4);
        rec.reserve(std::size_t(4 + 11 * n + 14));
        for (int j = 1; j <= n; ++j) rec += Tessera::fmt_G(st.Dyn.RJAC(i, j), 11, 3);
        rec += Tessera::fmt_G(st.Dyn.VX(i), 14, 3);
        Tessera::write_record(Run_Unit::Listing, rec);
    }
}

void Write_Correlation_Listing(Engine_State& st) {
    const int n = st.Ctl.MAXS;
    put(Tessera::write_format("(/,/,A)", {" => Parameters with Correlation greater that 50% ==>"}));
    const auto& R = st.Dyn.RJAC;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const double d = double(R(j, j)) * double(R(i, i));
            if (d == 0.0) continue; // no sigma, no correlation
            const double s = d < 0.0 ? -1.0 : 1.0;
            const double c = 100.0 * double(R(i, j)) * s / std::sqrt(std::fabs(d));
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
        // list them, in degrees.
        const std::string name = name20(st, k);
        float f = 1.0f;
        for (const char* angle : {"ThRGB_", "PhRGB_", "ChRGB_"})
            if (name.rfind(angle, 0) == 0) f = 57.29577951308232f;
        put(Tessera::write_format("(5X,A,I4,A,A,G18.8,A,G18.8,A)",
                                  {" ->  Parameter number ", k, " : ", name, f * st.Dyn.VALX(k), "( +/-",
                                   f * st.Dyn.SVALX(k), " )"}));
    }
}

} // namespace refine
