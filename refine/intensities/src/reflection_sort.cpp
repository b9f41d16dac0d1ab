// The reflection sort: one index permutation by a stable sort on the positions, then every array of
// the list reordered through one scratch segment at a time.
#include "refine/intensities/reflection_sort.hpp"
#include "refine/state/slot_names.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace refine {

namespace {

// Reorders a(first + i, rest...) = old a(first + perm[i], rest...) for i = 0 .. count - 1.
template <class A, class... Rest>
void permute(A& a, std::span<const int> perm, int first, Rest... rest) {
    if (!a.allocated() || perm.empty()) return;
    using T = typename A::value_type;
    T* base = &a(first, rest...);
    std::vector<T> scratch(base, base + perm.size());
    for (std::size_t i = 0; i < perm.size(); ++i) base[i] = scratch[std::size_t(perm[i])];
}

} // namespace

void Sort_Reflection_Range(Dynamic_Arrays& dyn, int pattern, int first, int count, Reflection_Extra_Arrays* extra) {
    auto& refs = dyn.REFS;
    if (!refs.allocated() || pattern < refs.lower(3) || pattern > refs.upper(3)) return;
    first = std::max(first, refs.lower(1));
    count = std::min(count, refs.upper(1) - first + 1);
    if (count < 2) return;

    std::vector<int> perm(static_cast<std::size_t>(count));
    std::iota(perm.begin(), perm.end(), 0);
    const float* key = &refs(first, Refs::Position, pattern);
    // A strict weak order with every NaN after every number and NaNs equivalent among themselves.
    std::stable_sort(perm.begin(), perm.end(), [key](int a, int b) {
        const float ka = key[a], kb = key[b];
        if (std::isnan(ka)) return false;
        return std::isnan(kb) || ka < kb;
    });
    if (std::is_sorted(perm.begin(), perm.end())) return;

    const std::span<const int> p(perm);
    // Only arrays whose pattern column holds the range are moved (Code_ph has the pattern limit).
    const auto move = [&](auto& a) {
        if (a.allocated() && a.upper(1) >= first + count - 1 && pattern <= a.upper(2)) permute(a, p, first, pattern);
    };
    move(dyn.IREFS);
    for (int c = refs.lower(2); c <= refs.upper(2); ++c) permute(refs, p, first, c, pattern);
    move(dyn.MLT);
    move(dyn.IHKL);
    move(dyn.ICOD);
    move(dyn.SPEC_REF);
    move(dyn.GAM);
    move(dyn.HALFL);
    move(dyn.HALFG);
    move(dyn.GGI);
    move(dyn.CCI);
    move(dyn.SL_I);
    move(dyn.DL_I);
    move(dyn.ALFI);
    move(dyn.BETI);
    move(dyn.FF);
    move(dyn.CORR);
    move(dyn.ASFA);
    move(dyn.BSFA);
    move(dyn.FOBS);
    move(dyn.SIGM);
    move(dyn.PHASEN);
    move(dyn.Shift_Coeff);
    move(dyn.Fpp_Part);
    move(dyn.extraSXinfo);
    move(dyn.Code_ph);
    if (extra) {
        move(extra->Mag_Store);
    }
}

void Sort_Reflections(Dynamic_Arrays& dyn, std::span<const std::int32_t> phase_nref, int pattern, int n, int phase,
                      Reflection_Extra_Arrays* extra) {
    const int nph = int(phase_nref.size());
    long t = 0, m = 0;
    if (phase == 1000) {
        for (int j = 0; j < nph; ++j) m += std::max(0, phase_nref[std::size_t(j)]);
    } else {
        if (phase < 1 || phase > nph) return;
        for (int j = 0; j + 1 < phase; ++j) t += std::max(0, phase_nref[std::size_t(j)]);
        m = std::max(0, phase_nref[std::size_t(phase - 1)]);
    }
    if (m > n || t + m > (1L << 30)) return;
    Sort_Reflection_Range(dyn, pattern, int(t) + 1, int(m), extra);
}

void Sort_Reflections(Engine_State& st, int pattern, int n, int phase, Reflection_Extra_Arrays* extra) {
    auto& nref = st.PP.Phase_Nref;
    if (pattern < nref.lower(2) || pattern > nref.upper(2)) return;
    const int nph = std::clamp(st.Ctl.NPHASE, 0, nref.extent(1));
    Sort_Reflections(st.Dyn, std::span<const std::int32_t>(&nref(1, pattern), std::size_t(nph)), pattern, n, phase,
                     extra);
}

} // namespace refine
