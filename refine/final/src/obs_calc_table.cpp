// The table of every point of a pattern on the listing: abscissa, observed and calculated counts and
// the variance, in blocks of 240 points laid out as four columns of 60 lines, then the points left over.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

void Write_Obs_Calc_Table(Engine_State& st, int p) {
    const int u = Run_Unit::Listing;
    const auto& D = st.Dyn;
    const int uni = st.Pat.Uni(p);
    const char* title = uni == 1   ? "T.O.F.   YOBS    YCALC VARIANCE "
                        : uni == 2 ? "Energy   YOBS    YCALC VARIANCE "
                                   : "2THETA   YOBS    YCALC VARIANCE ";
    const std::string header = "1 " + std::string(title) + title + title + title;
    const char* format = uni == 1 || uni == 2 ? "(4(1X,F7.0,3F8.0))" : "(4(1X,F7.3,3F8.0))";
    const int N = std::max(0, std::min(st.Pat.NPTS(p), D.Y.extent(1)));
    // One line of the points i0, i0 + 60, ... (count of them).
    std::vector<Tessera::Format_Value> v;
    auto line = [&](int i0, int count) {
        v.clear();
        for (int g = 0; g < count; ++g) {
            const int i = i0 + 60 * g;
            v.insert(v.end(), {D.TXV(i, p), D.Y(i, p), D.YC(i, p), D.VAR(i, p)});
        }
        const auto r = Tessera::write_format(format, std::span<const Tessera::Format_Value>(v));
        Tessera::write_record(u, r.records.empty() ? std::string() : r.records.front());
    };
    const int B = N / 240, R = N - 240 * B;
    for (int b = 1; b <= B; ++b) {
        Tessera::write_record(u, header);
        for (int k = 1; k <= 60; ++k) line(240 * (b - 1) + k, 4);
        Tessera::write_record(u, "");
    }
    if (B == 0) {
        Tessera::write_record(u, header);
        Tessera::write_record(u, " ");
    }
    if (R == 0) return;
    Tessera::write_record(u, "");
    Tessera::write_record(u, header);
    const int n = R / 60, r = R - 60 * n;
    for (int k = 1; k <= 60; ++k) {
        const int groups = k <= r ? n + 1 : n;
        if (groups == 0)
            Tessera::write_record(u, "");
        else
            line(240 * B + k, groups);
    }
}

} // namespace refine
