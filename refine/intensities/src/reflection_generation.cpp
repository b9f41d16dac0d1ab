// Reflection generation of a powder phase: the library gives the unique reflections, the engine
// expands, filters and stores them and computes each entry's profile quantities.
#include "refine/intensities/reflection_generation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/data/reflection_instrument.hpp"
#include "refine/intensities/preferred_orientation.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/intensities/reflection_sort.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"
#include "symmetry/construction.hpp"

namespace refine {

// A reflection of the library's lists starts with no indices, multiplicity, s or code: all zero bits.
template <> struct Zero_Bits_Default<TSML_Hkl_Tools::Hkl_Type> : std::true_type {};
// Starting from zero bits suits only a plain data type; giving Hkl_Type a member such as a string
// would stop the build here.
static_assert(std::is_trivially_copyable_v<TSML_Hkl_Tools::Hkl_Type>);

namespace {

using TSML_Hkl_Tools::Hkl_Type;
using Tessera::fmt_F;
using Tessera::fmt_I;

// The library's unique reflections between s1 and s2, at most `limit` of them (count: how many). The
// list is found in a buffer of zero pages sized by the limit, so that only the pages of the reflections
// found are written, and handed on at its length.
std::vector<Hkl_Type> Unique_Reflections(const TSML_Crystal_Metrics::Cell_Type& cell,
                                         const TSML_Symmetry::SpaceGroup_Type& group, float s1, float s2, int limit,
                                         int& count) {
    // The library is asked for room for at least one reflection even when the limit is zero or
    // negative.
    std::vector<Hkl_Type> found = TSML_Hkl_Tools::Refl_Unique_List(cell, group, true, s1, s2, std::max(1, limit));
    count = int(found.size());
    return found;
}

constexpr float Pi = 3.14159265f;

// Looks up phase p, counted from 1, in an optional per-phase list. An empty or short list gives
// the fallback, so callers need not size it.
int flag_at(std::span<const std::int32_t> s, int p, int otherwise) {
    return p >= 1 && std::size_t(p) <= s.size() ? s[std::size_t(p) - 1] : otherwise;
}

// The mean step of the pattern's abscissas.
float mean_step(const Engine_State& st, int c) {
    const auto& txv = st.Dyn.TXV;
    const int n = txv.allocated() ? std::min(st.Pat.NPTS(c), txv.extent(1)) : 0;
    if (n < 2 || c > txv.upper(2)) return st.Pat.STEP(c);
    // There are n - 1 intervals between n points: 101 points from 10 to 15 give 0.05. With fewer
    // than two points the nominal step is returned above.
    return (txv(n, c) - txv(1, c)) / float(n - 1);
}

// The centrosymmetric Laue symbol of a Laue class, for the lattice conditions of a magnetic phase.
const char* laue_symbol(std::string_view laue5) {
    // Classes are compared as whole five-character texts, trailing blanks included. Each symbol
    // starts with a blank because the caller puts the lattice letter in front, as in "I" + " m m
    // m".
    static constexpr std::pair<const char*, const char*> table[] = {
        {"-1   ", " -1"},     {"2/m  ", " 2/m"},    {"mmm  ", " m m m"},    {"4/m  ", " 4/m"},
        {"4/mmm", " 4/m m m"}, {"-3   ", " -3"},     {"-3m  ", " -3 m"},     {"6/m  ", " 6/m"},
        {"6/mmm", " 6/m m m"}, {"m-3  ", " m -3"},   {"m-3m ", " m - 3 m"}};
    for (const auto& [cls, sym] : table)
        if (laue5 == cls) return sym;
    // An unlisted class falls back to the lowest symmetry, which merges only h with -h.
    return " -1";
}

// Reports the limit in the listing if asked and in the messages, then stops. The callers do not
// test for a return and go on to write the next slot, so the last call must not come back.
void stop_too_many(Engine_State& st, const std::function<void(std::string_view)>& out, int max_reflx, int p, int c,
                   bool listing) {
    if (listing) out(fmt_I(max_reflx, 4) + "  Too many reflections");
    Write_Message_Line(st.Msg, " => Too many reflections for phase " + std::to_string(p) + " in pattern " +
                                   std::to_string(c) + ": the limit MaxREFLX is " + std::to_string(max_reflx));
    const int v[] = {max_reflx};
    Write_Message_Ints(st.Msg, " Too many reflections", v);
    Stop_Warning_Message(st.Msg, " Too many reflections ", 1);
}

} // namespace

// Works out the s range to search and the abscissa range to keep, in the pattern's own units. Here
// s is 1/(2d), so the largest d belongs to the smallest s. The factor rho is passed on to each
// entry for the first intensity estimate of a profile-matching phase.
Generation_Limits Reflection_Generation_Limits(const Engine_State& st, int c, int p) {
    const Pattern_Store& s = st.Pat;
    const auto& pr = st.PP.Prof_Par;
    Generation_Limits g;
    const float thmin = s.THMIN(c), thmax = s.THMAX(c);
    const float lam1 = s.Lambda1_2(1, c), lam2 = s.Lambda1_2(2, c);
    const float dlim = st.PP.Dlim(p, c);
    // A limit of 0.001 or less counts as not given.
    const bool user = dlim > 0.001f;
    const float vol = st.Ph.Phase_Metrics(p).Volume;
    const float delta = mean_step(st, c);
    switch (s.Uni(c)) {
    case 0: {
        // The floor keeps smin above zero when the pattern starts at or near zero angle, so dmax
        // stays finite.
        g.smin = std::max(TSML_Maths::Sin_Deg(thmin / 2.0f) / lam1, 0.001f);
        const float tt = thmax * Pi / 720.0f;
        const float tn = std::tan(tt), cs = std::cos(tt);
        float h2 = pr(p, Prof::U, c) * tn * tn + pr(p, Prof::V, c) * tn + pr(p, Prof::W, c) +
                   pr(p, Prof::GauSiz, c) / (cs * cs);
        // A negative or vanishing square becomes a tiny width instead of a NaN.
        float h = h2 < 1.0E-20f ? 1.0E-10f : std::sqrt(h2);
        if (st.PP.Npr(p, c) == 7) {
            float eta = 0.0f, ht = 0.0f;
            TCH_Fwhm_Eta(h, pr(p, Prof::X, c) * tn + pr(p, Prof::Y, c) / cs, ht, eta);
            h = ht;
        }
        // The range is stretched past thmax so that peaks centred just outside still contribute
        // their tails. A width of 0.2 with Wdt = 8 adds 3.2 degrees, and six times that when the
        // phase has propagation vectors.
        float e = h * s.Wdt(c) * 2.0f;
        if (st.Ph.Nvk(p) != 0) e *= 6.0f;
        if (lam1 < 0.5f) e *= 0.5f;
        if (lam1 > 2.5f) e *= 3.0f;
        // Profile-matching phases get no margin, so their range ends at the last point.
        if (std::abs(st.Ph.Jbt(p)) == 2) e = 0.0f;
        // The cap is 89.5 degrees in theta, the same bound as the 179 degrees for xmax, so the
        // sine keeps rising with the angle.
        g.smax = std::sin(std::min(thmax * Pi / 360.0f + e * Pi / 360.0f, 1.5620697f)) / lam1;
        g.xmin = thmin;
        g.xmax = std::min(thmax + e, 179.0f);
        // At one angle a longer wavelength reaches smaller s and a shorter one larger s, so the
        // second wavelength can only widen the range at one end.
        if (lam2 > lam1) g.smin *= lam1 / lam2;
        else if (lam2 > 0.0f && lam2 < lam1) g.smax *= lam1 / lam2;
        g.rho = delta * vol * 0.8772982f / (lam1 * lam1 * lam1);
        if (user) g.smax = std::min(g.smax, 0.5f / dlim);
        g.dmax = 0.5f / g.smin;
        g.dmin = 0.5f / g.smax;
        break;
    }
    case 1: {
        float t0 = thmin;
        // If the first excluded region covers the start of the pattern, the search starts from the
        // end of that region.
        if (s.Nex(c) >= 1 && s.LowT(1, c) <= t0 && t0 < s.HighT(1, c)) t0 = s.HighT(1, c);
        const float dtt1 = s.Dtt1_Eff(c);
        // For pattern profile 10 long d values follow the second calibration line, hence its own
        // constant for dmax.
        g.dmax = thmax / (s.Npr_Patt(c) == 10 ? s.Dtt1t_Eff(c) : dtt1);
        const float t = t0 / dtt1;
        // The lower d is moved down by a margin that grows with d: t = 0.45 gives 0.40 and t = 1.0
        // gives 0.85. Peaks rising just before the first point are thus found, and the floor of
        // 0.1 below keeps dmin positive.
        float dmin = t < 0.5f ? t - 0.05f : t < 0.6f ? t - 0.08f : t < 0.7f ? t - 0.1f : t - 0.15f;
        dmin = std::max(dmin, 0.1f);
        if (user) dmin = std::max(dmin, dlim);
        g.dmin = dmin;
        g.smin = 0.5f / g.dmax;
        g.smax = 0.5f / g.dmin;
        g.xmin = dtt1 * g.dmin;
        g.xmax = thmax;
        g.rho = delta * vol * 4.0f * Pi / dtt1;
        break;
    }
    case 2: {
        float e1 = thmax;
        const int nex = s.Nex(c);
        // Energy goes as 1/d, so an excluded region covering the upper end raises the smallest d
        // needed. The index is checked against the table before it is used.
        if (nex >= 1 && nex <= s.LowT.extent(1) && s.LowT(nex, c) < thmax && thmax < s.HighT(nex, c))
            e1 = s.LowT(nex, c);
        const float ste1 = s.Dtt1_Eff(c);
        g.dmax = ste1 / thmin;
        g.dmin = ste1 / e1;
        g.smin = 0.5f / g.dmax;
        g.smax = 0.5f / g.dmin;
        if (user && 0.5f / dlim < g.smax) g.smax = 0.5f / dlim;
        // Recomputed because the user's limit may have lowered smax.
        g.dmin = 0.5f / g.smax;
        g.xmin = thmin;
        g.xmax = thmax;
        g.rho = delta * vol * 4.0f * Pi / ste1;
        break;
    }
    case 3:
    case 4: {
        // Q is 4 pi s and 1/d is 2 s, so these factors bring both kinds of abscissa back to s.
        const float f = s.Uni(c) == 3 ? 4.0f * Pi : 2.0f;
        g.smin = thmin / f;
        g.smax = thmax / f;
        g.xmin = thmin;
        g.xmax = thmax;
        break;
    }
    default:
        break;
    }
    // A limit that is not a number (a zero constant or wavelength) generates nothing.
    if (!std::isfinite(g.smin) || !std::isfinite(g.smax)) g.smin = g.smax = 0.0f;
    if (!std::isfinite(g.rho)) g.rho = 0.0f;
    // These are limits in 1/d for the listing. They are taken before smin is cleared below, so the
    // listing shows the real lower limit.
    g.s_low = 2.0f * g.smin;
    g.s_high = 2.0f * g.smax;
    // Time-of-flight lists are generated from s = 0. Without propagation vectors, entries with
    // long d are then removed by the xmax test on position.
    if (s.Uni(c) == 1) g.smin = 0.0f;
    return g;
}

// Uses the engine's own hooks; call the longer form to replace them or to redirect the listing.
void Generate_Reflections(Engine_State& st, int pattern, int max_reflx, int phase) {
    Generate_Reflections(st, pattern, max_reflx, phase, Engine_Generation_Options(st));
}

// The hooks hold the state by reference, so the options must not outlive st. They see its values
// at the moment of each call, not those at the time the options were made.
Generation_Options Engine_Generation_Options(Engine_State& st) {
    // The resolution file's terms; a time-of-flight table of the shift alone is not applied.
    Generation_Options opt;
    opt.hooks.Irf_Reflection_Params = [&st](int k, int w, int n, float x, float a, float b, float c) {
        Irf_Reflection_Params(st, k, w, n, x, a, b, c);
    };
    opt.hooks.Irf_Table_Index = [&st](int k, int n, float d) {
        if (st.Pat.Irf_SigGam_Table(k) != 0 || st.Pat.Irf_AlfBet_Table(k) != 0) Irf_Table_Index(st, k, n, d);
    };
    // The phase's micro-structure models place and widen the entries as the cycle will.
    opt.hooks.STRAIN = [&st](int k, int n, const Vec3r& v, int ph, float inv_d2) {
        // The metric coefficients are asked for on each call instead of being captured once, and
        // the size and shift hooks do the same.
        return STRAIN(st, k, n, v, ph, inv_d2, Metric_Coefficients_Of(st, ph, k));
    };
    opt.hooks.Size_Broadening = [&st](int k, int n, int w, const Vec3r& v, int ph, float inv_d2) {
        return Size_Broadening(st, k, n, w, v, ph, inv_d2, Metric_Coefficients_Of(st, ph, k));
    };
    opt.hooks.Hkl_Shift = [&st](int k, int n, int w, const Vec3r& v, int ph, float arg, float inv_d2) {
        return Hkl_Shift(st, k, n, w, v, ph, arg, inv_d2, Metric_Coefficients_Of(st, ph, k));
    };
    opt.hooks.Pref_Orient = [&st](int k, int n, int ph, float x) { Pref_Orient_Entry(st, k, n, ph, x); };
    return opt;
}

// Appends the phase's reflections to the pattern's list after those of the lower-numbered phases,
// so phases must be generated in ascending order. Progenitors come from the library, are expanded
// with the propagation vectors, tested, and placed and stored one entry per wavelength. At the end
// Phase_Nref is set and the list sorted.
void Generate_Reflections(Engine_State& st, int pattern, int max_reflx, int phase, const Generation_Options& opt) {
    const int c = pattern, p = phase;
    // Without a listing function the text goes to output unit 7.
    const auto out = opt.listing ? opt.listing : std::function<void(std::string_view)>(
                                                     [](std::string_view t) { Tessera::write_record(7, t); });
    Phase_Store& ph = st.Ph;
    Pattern_Store& pat = st.Pat;
    Dynamic_Arrays& dy = st.Dyn;
    if (p < 1 || p > ph.Jbt.extent(1) || c < 1 || c > pat.Uni.extent(1)) return;

    // Offsets of the earlier phases.
    int first_atom = 1, n = 0, sp_offset = 0;
    // The list position, first atom and special-reflection offset of this phase are sums over the
    // phases before it. A negative count is taken as zero.
    for (int q = 1; q < p; ++q) {
        first_atom += ph.Nat(q);
        n += std::max(0, st.PP.Phase_Nref(q, c));
        sp_offset += std::max(0, st.PP.Nsp_Ref(q, c));
    }
    const int first_n = n;
    int top_blocks = 0; // integrated blocks from the top of the list
    for (int q = 1; q <= std::min(st.Ctl.NPHASE, st.PP.Nref_Total.extent(1)); ++q)
        top_blocks += std::max(0, st.PP.Nref_Total(q, c));
    // An unallocated or too small store gives no room, so the first entry to be stored stops the
    // run instead of writing outside the array.
    const int room = std::min(max_reflx, dy.REFS.allocated() && c <= dy.REFS.upper(3) ? dy.REFS.extent(1) : 0);

    const int nvk = std::max(0, std::min(ph.Nvk(p), ph.Prop_Vec.extent(2)));
    const bool augmented = ph.Nvk_Minus(p) == "Y";
    const bool eff = augmented && ph.Eff_Moment(p) != 0;
    // In this mode each entry's intensity factor is multiplied by the number of vectors, and
    // duplicate tolerates equal vectors, refusing only opposite ones.
    const float weight = eff ? float(nvk) : 1.0f;
    const float tol = eff ? 1.0E-5f : 1.0E-4f;
    const int ajbt = std::abs(ph.Jbt(p));
    // A phase of a magnetic-group kind whose group was never read (Isy 0) has its space group instead.
    const bool shub = ph.SHUB_INPUT(p) != 0 && ph.Isy(p) != 0;
    const int irf = st.PP.Irf(p, c);
    const float dlim = st.PP.Dlim(p, c);
    const bool user = dlim > 0.001f;

    // Symmetry used for the generation.
    TSML_Symmetry::SpaceGroup_Type group;
    const auto laue_line = [&](const TSML_Symmetry::SpaceGroup_Type& g) {
        out("");
        out(" => Laue symmetry " + std::string(g.Laue_Class.view()) + " will be used to generate HKL for pattern# " +
            fmt_I(c, 3));
    };
    if (ph.Isy(p) != 0 && !shub) {
        if (ajbt == 1 || ajbt == 5 || ajbt == 10) {
            const std::string sym = ph.Phase_SpG(p).trimmed();
            // A symbol such as "P 1" is replaced by "P -1" in the phase itself, not just for this
            // generation, so later readers of Phase_SpG see the centrosymmetric one. Only a
            // lattice letter followed by " 1" qualifies.
            if (sym.size() == 3 && sym.substr(1) == " 1" && std::string_view("PABCIFR").find(sym[0]) != std::string::npos)
                ph.Phase_SpG(p) = std::string(1, sym[0]) + " -1";
        }
        TSML_Symmetry::Set_SpaceGroup(ph.Phase_SpG(p).trimmed(), group);
        laue_line(group);
    } else if (flag_at(opt.Mag_Content, p, 0) == 1 && (ajbt == 10 || ajbt == 15)) {
        const auto& own = ph.Phase_SpaceGroup(p);
        // Just the lattice letter of the phase's own group is kept and joined to the Laue symbol,
        // so glide and screw absences do not remove magnetic reflections.
        TSML_Symmetry::Set_SpaceGroup(std::string(own.Lattice_Letter.view()) + laue_symbol(own.Laue_Class.view()), group);
        laue_line(group);
        out(" => Only Lattice reflection conditions are considered (magnetic phase)");
    } else if (shub) {
        out("");
        out(" => Full List of symmetry operators for the Shubnikov group " + ph.Msg_Phase(p).bns_symbol.trimmed() +
            " will be used to generate HKL for pattern# " + fmt_I(c, 3));
    } else {
        group = ph.Phase_SpaceGroup(p);
        laue_line(group);
    }

    // Limits and the library's unique reflections.
    Generation_Limits g = Reflection_Generation_Limits(st, c, p);
    const auto& cell = ph.Phase_Metrics(p);
    std::vector<Hkl_Type> uniq;
    int count = 0;
    if (shub) {
        // This call takes no lower limit, so reflections below smin are in the list and are
        // refused later by the s test in candidate.
        TSML_Hkl_Tools::Refl_Magnetic_Unique(cell, ph.Msg_Phase(p), g.smax, count, uniq);
    } else if (group.Ops.empty()) {
        Write_Message_Line(st.Msg, " => No symmetry operators for phase " + std::to_string(p) +
                                       ": no reflections generated for pattern " + std::to_string(c));
    } else if (g.smax > 0.0f) {
        uniq = Unique_Reflections(cell, group, g.smin, g.smax, max_reflx, count);
    }
    count = std::clamp(count, 0, int(uniq.size()));
    // Kept for the listing, because count grows below when progenitors outside the range are
    // added.
    const int reported = count;
    // A satellite inside the range may come from a progenitor outside it (beyond the Ewald sphere):
    // progenitors up to the limits widened by the longest vector follow the list, so that the entries
    // of the progenitors inside stay as they were; each satellite's own s decides.
    if (nvk != 0 && g.smax > 0.0f && (shub || !group.Ops.empty())) {
        float kmax = 0.0f;
        for (int j = 1; j <= nvk; ++j)
            kmax = std::max(kmax, TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(
                                      Vec3r{ph.Prop_Vec(p, j, 1), ph.Prop_Vec(p, j, 2), ph.Prop_Vec(p, j, 3)}, cell));
        // The slight excess covers rounding, so a satellite lying right at a limit does not lose
        // its progenitor.
        kmax = kmax * 1.001f + 1.0E-5f;
        // Adding k changes the length of h by at most the length of k. With smax = 0.50 and a
        // longest vector of 0.10, progenitors up to about 0.60 can have a satellite inside.
        const float lo = std::max(0.0f, g.smin - kmax), hi = g.smax + kmax;
        std::vector<Hkl_Type> wide;
        int nwide = 0;
        if (shub) {
            TSML_Hkl_Tools::Refl_Magnetic_Unique(cell, ph.Msg_Phase(p), hi, nwide, wide);
        } else {
            wide = Unique_Reflections(cell, group, lo, hi, max_reflx, nwide);
        }
        nwide = std::clamp(nwide, 0, int(wide.size()));
        for (int i = 0; i < nwide; ++i) {
            const Hkl_Type& r = wide[std::size_t(i)];
            // Skips what the first list already holds. For a Shubnikov group that list had no
            // lower limit, so only the upper one is tested.
            if ((shub || r.S >= g.smin) && r.S <= g.smax) continue;
            // Spare elements past count are overwritten before the list is lengthened, so the
            // valid entries stay contiguous from 0 to count - 1.
            if (count < int(uniq.size())) uniq[std::size_t(count)] = r;
            else uniq.push_back(r);
            ++count;
        }
    }
    out(" => Reflections generated between S(1/d)min:" + fmt_F(g.s_low, 8, 4) + " A-1 and S(1/d)max:" +
        fmt_F(g.s_high, 8, 4) + " A-1");
    out(" =>                                    dmax:" + fmt_F(g.dmax, 8, 4) + " A   and      dmin:" +
        fmt_F(g.dmin, 8, 4) + " A");
    out(" => The number of reflections generated is: " + fmt_I(reported, 6));
    out(" => The max. scatt. variable (gen.ref.) is: " + fmt_F(g.xmax, 14, 4));
    if (ph.Isy(p) != 0) {
        if (!shub && irf == 0) {
            out(" => A new file with relevant HKLs for the present model will be written");
            out("    because isym/=0");
            out("");
        }
        if (irf == -1) {
            out(" => (hkl) progenitors generated from space group symbol");
            out("     a file with hkl-satellites relevant to the present model");
            out("     will be written");
            out("");
        }
    }
    const int uni = pat.Uni(c);
    const float lam1 = pat.Lambda1_2(1, c), lam2 = pat.Lambda1_2(2, c);
    if (user) {
        out(" => Generation of reflections limited by user to d > dmin: " + fmt_F(dlim, 14, 6) + " Angstroms");
        if (uni == 0) {
            // The smallest d sets the largest angle: a wavelength of 1.5 and dlim = 1.5 give 2 *
            // asin(0.5) = 60 degrees.
            g.xmax = std::min(g.xmax, 2.0f * TSML_Maths::Asin_Deg(lam1 / (2.0f * dlim)));
            out("                                         2Theta(max) = " + fmt_F(g.xmax, 14, 6) + " degrees ");
        } else if (uni == 1) {
            // Flight time grows with d, so here the user's limit raises the lower end; for energy,
            // below, it cuts the upper end.
            g.xmin = std::max(g.xmin, dlim * pat.Dtt1_Eff(c));
            out("                                         T.O.F.(min) = " + fmt_F(g.xmin, 14, 6) + " micro-seconds ");
        } else if (uni == 2) {
            g.xmax = std::min(g.xmax, pat.Dtt1_Eff(c) / dlim);
            out("                                         Energy(max) = " + fmt_F(g.xmax, 14, 6) + " KeV ");
        }
    }

    // Expansion, filtering and the stores.
    const Profile_Pattern_Items pc = Profile_Pattern_Items_Of(st, c, p);
    const Profile_Phase_Items pp = Profile_Phase_Items_Of(st, c, p);
    const Lp_Pattern_Items lp = Lp_Items_Of(st, c);
    // A second wavelength counts only if it is nonzero and differs from the first; otherwise each
    // reflection would be stored twice at one position.
    const int nwave = (std::fabs(lam2) >= 0.001f && std::fabs(lam2 - lam1) >= 1.0E-6f) ? 2 : 1;
    const int layer_axis = ph.LAYER_AXIS(p), layer_order = ph.LAYER_ORDER(p);
    const bool layered = layer_axis >= 1 && layer_axis <= 3 && layer_order > 0;
    const int nsp = std::max(0, st.PP.Nsp_Ref(p, c));
    const auto& spref = st.Rec.SPREF_HKL;
    const int spec_first = flag_at(opt.Spec_Param_First, p, ph.FURTH_LAST(p));
    std::vector<Vec3r> accepted;
    bool zero_warned = false;

    const auto kvec = [&](int j) {
        return Vec3r{ph.Prop_Vec(p, j, 1), ph.Prop_Vec(p, j, 2), ph.Prop_Vec(p, j, 3)};
    };
    // One entry: indices of its progenitor, vector, multiplicity, vector number, further word.
    const auto store_entry = [&](const std::array<int, 3>& hkl, const Vec3r& v, float s, int mult, int j, int word) {
        // The test is on the full vector including k, so a satellite off the axis is not axial
        // even if its progenitor is.
        const bool axial = layered && v[std::size_t(layer_axis % 3)] == 0.0f && v[std::size_t((layer_axis + 1) % 3)] == 0.0f;
        // An axial entry whose index is a multiple of the order gets its intensity factor
        // multiplied by that order: with axis 3 and order 2, (0 0 4) counts twice. Non-multiples
        // are dropped in the main loop.
        const bool axial_multiple = axial && hkl[std::size_t(layer_axis - 1)] % layer_order == 0;
        for (int w = 1; w <= nwave; ++w) {
            // Checked before any write: the list keeps a reserve at the limit, must not run into
            // the blocks counted from its top, and must fit the allocated store.
            if (n > max_reflx - 2 || n + 1 + top_blocks > max_reflx || n + 1 > room)
                stop_too_many(st, out, max_reflx, p, c, true);
            Profile_Entry e;
            // The slot is provisional. The hooks need its number already, but n advances only
            // after the tests below, so a refused entry leaves its slot for the next one.
            e.n = n + 1;
            e.w = w;
            e.v = v;
            e.s = s;
            e.weight = weight;
            e.layer_mult = axial_multiple ? float(layer_order) : 1.0f;
            e.rho = g.rho;
            e.first_atom = first_atom;
            const Entry_Position pos = Reflection_Position(c, p, pc, e, opt.hooks);
            // Each wavelength is judged by itself, so a reflection may be kept for one and dropped
            // for the other.
            if (!pos.ok) continue;
            // With propagation vectors the position is not tested; the s limits in candidate
            // decide instead.
            if (nvk == 0 && (pos.x > g.xmax || pos.x < g.xmin)) continue;
            ++n;
            if (nvk != 0) {
                if (int(accepted.size()) >= max_reflx) stop_too_many(st, out, max_reflx, p, c, false);
                // Vectors are recorded only for phases with propagation vectors, once per stored
                // wavelength, and are what duplicate searches.
                accepted.push_back(v);
            }
            dy.MLT(n, c) = mult;
            dy.IREFS(n, c) = Reflection_Code(hkl[0], hkl[1], hkl[2], w, p);
            // This slot holds the magnetic code for Shubnikov progenitors and the propagation
            // vector number otherwise. Pure satellites pass -1 and so keep the vector number.
            dy.IHKL(n, c) = shub && word >= 0 ? word : j;
            dy.SPEC_REF(n, c) = L_False;
            dy.ICOD(n, c) = 0;
            if (nsp > 0 && spref.allocated() && p <= spref.extent(3) && c <= spref.extent(4)) {
                int match = 0;
                for (int m = 1; m <= std::min(nsp, spref.extent(2)); ++m) {
                    // The listed indices are stored as reals and are rounded before comparison;
                    // the fourth is the vector number. If several lines match, the last one wins.
                    if (Tessera::nint32(spref(1, m, p, c)) == hkl[0] && Tessera::nint32(spref(2, m, p, c)) == hkl[1] &&
                        Tessera::nint32(spref(3, m, p, c)) == hkl[2] && Tessera::nint32(spref(4, m, p, c)) == j)
                        match = m;
                }
                if (match > 0) {
                    dy.SPEC_REF(n, c) = L_True;
                    // Each special reflection owns five consecutive parameters. With spec_first =
                    // 100, two such reflections in earlier phases and match = 3, the code is 100 +
                    // 10 + 10 + 1 = 121.
                    dy.ICOD(n, c) = spec_first + 5 * sp_offset + 5 * (match - 1) + 1;
                }
            }
            e.n = n;
            // The store call must stay first in this condition: after the first warning a swapped
            // order would skip it, and the remaining entries would get no profile quantities. It
            // also has to follow the MLT assignment, since the intensity estimate reads the
            // multiplicity.
            if (!Store_Profile_Quantities(st, c, p, pc, pp, lp, e, pos, opt.hooks) && !zero_warned) {
                zero_warned = true;
                Write_Message_Line(st.Msg, " => Zero scale or correction in the intensity estimate of phase " +
                                               std::to_string(p));
            }
        }
    };
    // Compares v with each vector accepted so far, so the cost grows with the square of the list.
    // Opposite vectors always count as the same reflection; equal ones do so except in the eff
    // mode.
    const auto duplicate = [&](const Vec3r& v) {
        if (nvk == 0) return false;
        for (const Vec3r& a : accepted) {
            const bool same = std::fabs(v[0] - a[0]) < tol && std::fabs(v[1] - a[1]) < tol && std::fabs(v[2] - a[2]) < tol;
            const bool opp = std::fabs(v[0] + a[0]) < tol && std::fabs(v[1] + a[1]) < tol && std::fabs(v[2] + a[2]) < tol;
            if ((!eff && same) || opp) return true;
        }
        return false;
    };
    // Filters a progenitor or satellite by its own s, not that of its progenitor, before it is
    // stored.
    const auto candidate = [&](const std::array<int, 3>& hkl, const Vec3r& v, int mult, int j, int word) {
        if (duplicate(v)) return;
        const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(v, cell);
        if (s > g.smax || s < g.smin) return;
        store_entry(hkl, v, s, mult, j, word);
    };

    bool pure_done = false;
    for (int i = 0; i < count; ++i) {
        const Hkl_Type& r = uniq[std::size_t(i)];
        const auto& H = r.Hkl;
        // Larger indices are dropped before Reflection_Code receives them.
        if (std::abs(H[0]) > 127 || std::abs(H[1]) > 127 || std::abs(H[2]) > 127) continue;
        if (layered && H[std::size_t(layer_axis % 3)] == 0 && H[std::size_t((layer_axis + 1) % 3)] == 0 &&
            H[std::size_t(layer_axis - 1)] % layer_order != 0)
            continue;
        // The satellites of the origin, with indices 0 0 0, are added once, just before the first
        // progenitor that passes the tests above. If none passes, they are not added either.
        if (nvk != 0 && !pure_done) {
            pure_done = true;
            for (int j = 1; j <= nvk; ++j) {
                const Vec3r k = kvec(j);
                // A zero vector would mean the origin itself, which has no position.
                if (std::fabs(k[0]) + std::fabs(k[1]) + std::fabs(k[2]) < 1.0E-5f) continue;
                // Goes past candidate, so neither the s limits nor the duplicate test apply here.
                // The multiplicity is 2 when the vector stands for both k and -k, and 1 when the
                // vector set is augmented.
                store_entry({0, 0, 0}, k, TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(k, cell), augmented ? 1 : 2, j, -1);
            }
        }
        const Vec3r h{float(H[0]), float(H[1]), float(H[2])};
        const int word = shub ? r.Mag_Code : -1;
        // Number 0 is the progenitor itself. With Irf = -1 it is left out and just the satellites
        // are stored.
        for (int j = irf == -1 ? 1 : 0; j <= nvk; ++j) {
            const Vec3r k = j == 0 ? Vec3r{} : kvec(j);
            candidate(H, {h[0] + k[0], h[1] + k[1], h[2] + k[2]}, r.Mult, j, word);
        }
        // The h - k satellites are entered as k - h with negated indices: h = (1 0 0) and k = (0 0
        // 0.5) give (-1 0 0.5). Where this is opposite to an accepted vector, duplicate removes
        // it.
        for (int j = 1; j <= nvk; ++j) {
            const Vec3r k = kvec(j);
            candidate({-H[0], -H[1], -H[2]}, {k[0] - h[0], k[1] - h[1], k[2] - h[2]}, r.Mult, j, word);
        }
    }

    // The next phase's starting slot is computed from this number, so it must be set even when
    // nothing was generated.
    st.PP.Phase_Nref(p, c) = n - first_n;
    if (user) out(" => The effective number of generated reflections is: " + fmt_I(n - first_n, 8));
    Sort_Reflections(st, c, max_reflx, p);
}

} // namespace refine
