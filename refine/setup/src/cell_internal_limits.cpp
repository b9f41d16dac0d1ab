// Limits given for cell parameters turned into limits of the reciprocal-metric coefficients that the
// cycles refine in slots 6 to 11 (A = G*11, B = G*22, C = G*33, D = 2G*23, E = 2G*13, F = 2G*12).
// Every phase of every pattern is visited; a phase's cells start from its current cell, so that the
// parameters without limits keep their values, and each limit becomes the range of the two converted
// values (the off-diagonal terms do not grow monotonically with the angles).
#include <algorithm>
#include <array>
#include <set>

#include "cell/crystal_cell.hpp"
#include "refine/setup/cell_internal_limits.hpp"

namespace refine {

namespace {

float metric_term(const TSML_Crystal_Metrics::Cell_Type& c, int slot) {
    const auto& g = c.GR;
    switch (slot) {
    case 6: return g[0][0];
    case 7: return g[1][1];
    case 8: return g[2][2];
    case 9: return 2.0f * g[1][2];
    case 10: return 2.0f * g[0][2];
    default: return 2.0f * g[0][1];
    }
}

} // namespace

bool Cell_Internal_Limits(Engine_State& st) {
    auto& D = st.Dyn;
    const int patterns = std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT);
    const int phases = std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT);
    const int entries = std::clamp(st.Ctl.NRELL, 0, std::min(st.Dims.MaxPARAM, D.ILI.extent(1)));
    auto valid = [&](int k) { return k >= 1 && k <= st.Dims.MaxPARAM && k <= D.VLM1.extent(1); };
    bool found = false;
    std::set<int> converted; // a parameter shared by patterns is converted once
    for (int t = 1; t <= patterns; ++t)
        for (int p = 1; p <= phases; ++p) {
            std::array<float, 6> lower{}, upper{};
            for (int j = 0; j < 6; ++j) lower[j] = upper[j] = st.PP.Phase_Cell(p, j + 1, t);
            std::array<int, 6> entry_of{}; // the limit entry of each slot, 0 when none
            bool here = false;
            for (int n = 1; n <= entries; ++n) {
                const int k = D.ILI(n);
                if (!valid(k)) continue;
                for (int s = 6; s <= 11; ++s)
                    if (st.PP.Prof_Code(p, s, t) == k) {
                        here = true;
                        lower[s - 6] = D.VLM1(k);
                        upper[s - 6] = D.VLM2(k);
                        if (!entry_of[s - 6]) entry_of[s - 6] = n;
                    }
            }
            if (!here) continue;
            found = true;
            TSML_Crystal_Metrics::Cell_Type lo, hi;
            TSML_Crystal_Metrics::Set_Cell({lower[0], lower[1], lower[2]}, {lower[3], lower[4], lower[5]}, lo, "A");
            const bool lo_ok = !TSML_Crystal_Metrics::Err_Cell.Err_Flag;
            TSML_Crystal_Metrics::Set_Cell({upper[0], upper[1], upper[2]}, {upper[3], upper[4], upper[5]}, hi, "A");
            const bool hi_ok = !TSML_Crystal_Metrics::Err_Cell.Err_Flag;
            if (p <= st.Rec.Cell_Limit_Store.extent(2))
                for (int j = 0; j < 6; ++j) {
                    st.Rec.Cell_Limit_Store(2 * j + 1, p) = lower[j];
                    st.Rec.Cell_Limit_Store(2 * j + 2, p) = upper[j];
                }
            if (!lo_ok || !hi_ok) continue; // limits that make no cell stay as given
            for (int s = 6; s <= 11; ++s) {
                const int n = entry_of[s - 6];
                if (!n) continue;
                const int k = D.ILI(n);
                if (!converted.insert(k).second) continue;
                const float a = metric_term(hi, s), b = metric_term(lo, s);
                D.VLM1(k) = std::min(a, b);
                D.VLM2(k) = std::max(a, b);
            }
        }
    return found;
}

} // namespace refine
