// Reflection generation for a simulation of integrated data: unique reflections and satellites of one
// phase, each phase after the earlier ones at the bottom and below their integrated blocks at the top,
// two slots per entry tested before every store.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing_text.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/intensities/reflection_sort.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"
#include "symmetry/construction.hpp"

namespace refine {

namespace {

using listing_text::fmt;
void out(const std::string& s) { Tessera::write_record(7, s); }
void put(const std::string& s) { listing_text::put(7, s); }

} // namespace

// The work has two stages: store() fills this phase's entries upward from slot G + 1, then, after
// the sort, the last loop copies them downward into the top block. The matrix ub is read column by
// column and affects nothing but GAM; a null ub leaves GAM at 1.
void Generate_SX_Reflections(Engine_State& st, int k, int max_reflx, int p, const float* ub) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    const auto& cell = st.Ph.Phase_Metrics(p);
    // The phase's own wavelength wins, then the pattern's single-crystal one, then the pattern's
    // first. The choice is written back when the phase had none, so later readers of Int_Lambda
    // see the value used here.
    const float lambda = PP.Int_Lambda(p, k) > 0.0f ? PP.Int_Lambda(p, k)
                         : st.Pat.SX_LAMBDA > 0.0f ? st.Pat.SX_LAMBDA
                                                  : st.Pat.Lambda1_2(1, k);
    if (PP.Int_Lambda(p, k) <= 0.0f) PP.Int_Lambda(p, k) = lambda;
    const float twopi = 6.2831855f;
    // THMIN and THMAX are 2theta in degrees, and twopi / 720 turns them into theta in radians: 60
    // degrees with lambda 1.5 gives sin(30) / 1.5 = 0.333. The floor of 0.001 keeps the dmax
    // report below from dividing by zero when THMIN is 0.
    float smin = std::max(std::sin(st.Pat.THMIN(k) * twopi / 720.0f) / lambda, 0.001f);
    float smax = std::sin(st.Pat.THMAX(k) * twopi / 720.0f) / lambda;
    const float dmin = PP.Dlim(p, k);
    if (dmin > 0.001f) {
        out(fmt("(a,f14.6,a)", {" => Generation of reflections limited by user to d > dmin: ", dmin, " Angstroms"}));
        // sinTheta/lambda is 1/(2d), so a limit of 1.25 Angstroms caps smax at 0.4; the limit can
        // narrow the angular range but not widen it.
        smax = std::min(smax, 0.5f / dmin);
    }
    // A phase given by its magnetic space group holds that group's symbol line, which names no space group:
    // its reflections come from the group's full list of operators, as for a powder pattern.
    const bool shub = st.Ph.SHUB_INPUT(p) != 0 && st.Ph.Isy(p) != 0;
    TSML_Symmetry::SpaceGroup_Type group = st.Ph.Phase_SpaceGroup(p);
    if (shub) {
        put(fmt("(/,a,a,a,i3)", {" => Full List of symmetry operators for the Shubnikov group ",
                                 st.Ph.Msg_Phase(p).bns_symbol.trimmed(), " will be used to generate HKL for pattern# ", k}));
    } else {
        if (st.Ph.Isy(p) != 0) TSML_Symmetry::Set_SpaceGroup(Tessera::trim_both(st.Ph.Phase_SpG(p).text), group);
        put(fmt("(/,a,a5,a,i3)", {" => Laue symmetry ", std::string(group.Laue_Class.text),
                                  " will be used to generate HKL for pattern# ", k}));
    }
    const int cap = std::max(1, TSML_Hkl_Tools::Refl_Max_Count(smax, cell.Volume, smin) + 16);
    std::vector<TSML_Hkl_Tools::Hkl_Type> uniq(static_cast<std::size_t>(cap));
    int N = 0;
    if (shub) {
        TSML_Hkl_Tools::Refl_Magnetic_Unique(cell, st.Ph.Msg_Phase(p), smax, N, uniq);
        // The magnetic generator takes no lower limit, so smin is applied here, and N is counted
        // again because the main loop indexes uniq with it.
        std::erase_if(uniq, [&](const TSML_Hkl_Tools::Hkl_Type& r) { return r.S < smin; });
        N = int(uniq.size());
    } else {
        TSML_Hkl_Tools::Refl_Unique_Array(cell, group, true, smin, smax, N, uniq);
    }
    out(fmt("(a,f8.4,a,f8.4,a)", {" => Reflections generated between S(1/d)min:", 2 * smin, " A-1 and S(1/d)max:", 2 * smax, " A-1"}));
    out(fmt("(a,f8.4,a,f8.4,a)", {" =>                                    dmax:", 0.5f / smin, " A   and      dmin:", 0.5f / smax, " A"}));
    out(fmt("(a,i6)", {" => The number of primary reflections generated is: ", N}));
    out(fmt("(a,f10.4)", {" => The maximum sinTheta/Lambda (gen.ref.) is: ", smax}));
    out(fmt("(a,f10.4)", {" => The wavelength used for getting limits is: ", lambda}));

    // Offsets: after the earlier phases' entries at the bottom, below their integrated blocks at the top.
    int G = 0, S = 0;
    // Both sums need the counts of phases 1 to p - 1, so phases have to be generated in ascending
    // order. With 100 entries in phase 1 and max_reflx 1000, phase 2 starts at slot 101 and its
    // top block starts at slot 900, going down.
    for (int i = 1; i < p; ++i) {
        G += std::max(0, PP.Phase_Nref(i, k));
        S += std::max(0, PP.Nref_Total(i, k));
    }
    const int nvk = st.Ph.Nvk(p);
    std::vector<TSML_Symmetry::Vec3f> listed;
    // M false means the propagation vectors themselves, taken around the origin, are still to be
    // stored; without vectors there is nothing to store first and M starts true.
    bool M = nvk == 0;
    int m = 0;
    auto too_many = [&]() {
        Write_Message_Ints(st.Msg, " Too many reflections", std::array{max_reflx});
        Stop_Warning_Message(st.Msg, " Too many reflections ", 1);
        throw Fatal_Stop(" Too many reflections ");
    };
    auto store = [&](const TSML_Symmetry::Vec3f& v, const std::array<int, 3>& hcode, int mult, int j, float s) {
        // The factor 2 counts the bottom entry and its later top copy: with G = S = 100 and m =
        // 49, the next store needs max_reflx of at least 300. This also keeps the two blocks of
        // the final copy from overlapping. The top block must fit beside the pattern's points
        // within MaxPOINT as well.
        if (G + S + 2 * (m + 1) > max_reflx || st.Pat.NPTS(k) + S + m + 1 > st.Dims.MaxPOINT) too_many();
        ++m;
        const int n = G + m;
        if (nvk != 0) listed.push_back(v);
        D.IREFS(n, k) = Reflection_Code(hcode[0], hcode[1], hcode[2], 1, p);
        D.MLT(n, k) = mult;
        D.IHKL(n, k) = j;
        for (int c = 1; c <= 6; ++c) D.REFS(n, c, k) = 0.0f;
        D.REFS(n, Refs::Stl, k) = s;
        // Beyond the reach of the wavelength asin has no value, so the position becomes 180.
        // Otherwise s = 0.25 with lambda = 2 gives asin(0.5) = 30, hence 60 degrees.
        D.REFS(n, Refs::Position, k) =
            std::fabs(s * lambda) < 1.0f ? 2.0f * TSML_Maths::Asin_Deg(s * lambda) : 180.0f;
        float gam = 1.0f;
        if (ub) {
            float z[3];
            for (int r = 0; r < 3; ++r) z[r] = ub[r] * v[0] + ub[r + 3] * v[1] + ub[r + 6] * v[2];
            const float zz = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
            // GAM is the squared sine of the angle between the rotated vector and the third axis:
            // 0 along that axis, 1 perpendicular to it. A zero vector keeps 1, which avoids 0/0.
            if (zz > 0.0f) gam = 1.0f - z[2] * z[2] / zz;
        }
        D.GAM(n, k) = gam;
    };
    for (int u = 0; u < N; ++u) {
        const auto& h = uniq[std::size_t(u)].Hkl;
        const bool z = h[0] == 0 || h[1] == 0 || h[2] == 0;
        // The body runs twice just for the first reflection of a phase with vectors: once with M
        // false for the pure vectors, then with M true for the reflection itself. M stays true
        // afterwards, so later reflections take one pass.
        for (;;) {
            const bool was_M = M;
            for (int sign : {1, -1}) {
                // Satellites around -h are tried when an index is zero and the phase has vectors.
                // The negative pass starts at j = 1, so the reflection -h itself is not stored.
                if (sign == -1 && !(z && nvk != 0 && M)) break;
                bool stop_pass = false;
                for (int j = (sign == 1 ? 0 : 1); j <= nvk && !stop_pass; ++j) {
                    TSML_Symmetry::Vec3f v{};
                    std::array<int, 3> hc{};
                    if (j == 0) {
                        if (!M) continue;
                        v = {float(sign * h[0]), float(sign * h[1]), float(sign * h[2])};
                        hc = {sign * h[0], sign * h[1], sign * h[2]};
                    } else if (M) {
                        for (int c = 0; c < 3; ++c) v[std::size_t(c)] = float(sign * h[std::size_t(c)]) + st.Ph.Prop_Vec(p, j, c + 1);
                        hc = {sign * h[0], sign * h[1], sign * h[2]};
                    } else {
                        for (int c = 0; c < 3; ++c) v[std::size_t(c)] = st.Ph.Prop_Vec(p, j, c + 1);
                        if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < 1.0e-5f) continue;
                        hc = {0, 0, 0};
                    }
                    if (M && nvk != 0) {
                        bool dup = false;
                        // Equivalents are sought among stored vectors alone, newest first, and the
                        // pure vectors count too. The list spans all reflections of the phase, so
                        // a satellite reached from two different parents is kept once.
                        for (auto it = listed.rbegin(); it != listed.rend() && !dup; ++it)
                            dup = TSML_Hkl_Tools::Refl_Equivalent_Real(v, *it, group);
                        if (dup) continue;
                    }
                    const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(v, cell);
                    // The range limits are not applied to the pure vectors, so a short propagation
                    // vector is kept even below smin.
                    if (M && (s > smax || s < smin)) continue;
                    // Irf of -1 drops the main reflections and leaves the satellites.
                    if (PP.Irf(p, k) == -1 && j == 0) continue;
                    // An entry tied to a reflection takes its parent's multiplicity; a pure vector
                    // counts 2, or 1 when Nvk_Minus is "Y".
                    const int mult = j == 0 || M ? uniq[std::size_t(u)].Mult : (st.Ph.Nvk_Minus(p) == "Y" ? 1 : 2);
                    // A magnetic-group phase without propagation vectors keeps the group's word (nuclear
                    // and/or magnetic) in IHKL, as its read intensities do: the joint kernel needs it.
                    store(v, hc, mult, shub && nvk == 0 ? uniq[std::size_t(u)].Mag_Code : j, s);
                }
            }
            if (was_M || M) break;
            M = true; // the pure vectors were stored once, now the reflection's own entries
        }
    }
    PP.Phase_Nref(p, k) = m;
    Sort_Reflections(st, k, max_reflx, p);
    for (int i = 1; i <= m; ++i) {
        // The copy runs in reverse, first sorted entry to the highest free slot, so it must follow
        // the sort. With G = S = 100 and max_reflx 1000, slot 101 goes to 900 and 102 to 899.
        const int from = G + i, to = max_reflx - S - i + 1;
        D.IREFS(to, k) = D.IREFS(from, k);
        for (int c = 1; c <= 4; ++c) D.REFS(to, c, k) = D.REFS(from, c, k);
        D.REFS(to, Refs::Re_Fn, k) = D.REFS(to, Refs::Im_Fn, k) = 0.0f;
        D.IHKL(to, k) = D.IHKL(from, k);
        D.GAM(to, k) = D.GAM(from, k);
        D.MLT(to, k) = D.MLT(from, k);
        // No measurement exists here, so the block gets a zero observation with a fixed nonzero
        // sigma.
        D.SIGM(to, k) = 0.1f;
        D.ICOD(to, k) = 1;
        D.FOBS(to, k) = 0.0f;
        D.IWW(to, k) = 0;
        // A simulation applies the phase's Becker-Coppens extinction as a refinement does.
        Single_Crystal_Terms(st, k, to, Becker_Coppens_Form(st.Ph.Ext_Model(p)), lambda, D.REFS(to, Refs::Stl, k),
                             cell.Volume);
    }
    out(fmt("(a,i6)", {" => The final number of reflections is: ", m}));
    // Nref_Total becomes part of S, and Phase_Nref part of G, when the next phase is generated.
    PP.Nref_Total(p, k) = PP.Nobs_Int(p, k) = m;
    PP.SumF(p, k) = PP.SumF2(p, k) = PP.SumF2w(p, k) = 1.0f;
}

void Generate_SX_Reflections(Engine_State& st, int max_reflx, int p, const float* ub) {
    Generate_SX_Reflections(st, 1, max_reflx, p, ub);
}

} // namespace refine
