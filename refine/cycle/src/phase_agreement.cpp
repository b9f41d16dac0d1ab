#include "refine/cycle/phase_agreement.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/point_loop.hpp"
#include "reflections/axial_divergence.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/reflection_shape.hpp"
#include "refine/intensities/intensity_agreement.hpp"
#include "refine/intensities/laue_agreement.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/point_position.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// The background of point i (the cycle's background reader).
float Background_Point(const Engine_State& st, int i, int n);

namespace {

constexpr int Out_Unit = 7;
constexpr float Rad = 57.29578f;
constexpr float Two_Ln2 = 1.3862944f;

void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}
std::string Line(std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    auto r = Tessera::write_format(format, values);
    return r.records.empty() ? std::string() : r.records.front();
}

// A report line on the screen and, when asked, on the listing.
void Report(const Engine_State& st, bool listing, const std::string& text) {
    Write_Message_Line(st.Msg, text);
    if (listing) Tessera::write_record(Out_Unit, text);
}

int Pattern_Reflections(const Engine_State& st, int n) {
    int total = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) total += st.PP.Phase_Nref(ph, n);
    return std::min(total, st.Dyn.REFS.extent(1));
}

// Sums of one phase in one pattern.
struct Phase_Sums {
    float iobs = 0, idif = 0, fobs = 0, fdif = 0;
    // The reflections profile matching gave a new intensity: sum Iobs and sum |Iobs - Icalc|.
    float updated = 0, change = 0;
};

// The abscissa interval point i of pattern n stands for; the last point takes the interval before it.
float Point_Width(const Engine_State& st, int n, int i, int npts) {
    const auto& x = st.Dyn.TXV;
    if (i < npts) return x(i + 1, n) - x(i, n);
    if (npts > 1) return x(npts, n) - x(npts - 1, n);
    return st.Pat.STEP(n);
}

// What the walk reads of each point of pattern n (element point - 1), formed once for all the
// reflections: the interval the point stands for, the calculated intensity, whether the observed
// share is taken (the calculated intensity not negligible) and then the observed less the background.
// With the points in increasing order, left_out(i) counts the points 1..i outside every reflection or
// excluded (element i), so that a window without such points is known at once.
} // namespace

// Column n of a pattern array by point: element i - 1 at [(i - 1) * step] (the arrays' own layout).
template <class A> struct Point_Column {
    decltype(&std::declval<A&>()(1, 1)) at;
    std::ptrdiff_t step;
    Point_Column(A& a, int n) : at(&a(1, n)), step(a.stride(1)) {}
    auto& operator[](std::size_t q) const { return at[std::ptrdiff_t(q) * step]; }
};

struct Walk_Points {
    std::vector<float> width, yc, net;
    std::vector<std::int32_t> share;
    std::vector<int> left_out;
    bool ascending = true;
    float ymax_cut = 0.0f;
    // with_values: the calculated intensities read now; else by values(), once YC is made.
    Walk_Points(const Engine_State& st, int n, bool with_values = true) {
        const auto& D = st.Dyn;
        const int npts = std::min(st.Pat.NPTS(n), D.TXV.extent(1));
        ymax_cut = 1.0e-6f * st.Pat.Ymax(n);
        const std::size_t m = std::size_t(std::max(npts, 0));
        width.resize(m);
        yc.resize(m);
        net.assign(m, 0.0f);
        share.assign(m, 0);
        left_out.assign(m + 1, 0);
        const int maxr = st.Dims.MaxREFLX;
        if (npts < 1) return;
        const Point_Column X(D.TXV, n);
        const Point_Column KR(D.KR, n);
        for (int i = 1; i <= npts; ++i) {
            const std::size_t q = std::size_t(i - 1);
            width[q] = i < npts ? X[q + 1] - X[q] : Point_Width(st, n, i, npts);
            const int kr = KR[q];
            left_out[q + 1] = left_out[q] + (kr == 0 || kr == maxr);
            if (i > 1 && !(X[q] > X[q - 1])) ascending = false;
        }
        if (with_values) values(st, n);
    }
    // The calculated intensities of every point from YC (the background as it is).
    void values(const Engine_State& st, int n) {
        const auto& D = st.Dyn;
        if (yc.empty()) return;
        const Point_Column YC(D.YC, n), Y(D.Y, n);
        for (std::size_t q = 0; q < yc.size(); ++q) {
            yc[q] = YC[q];
            share[q] = std::fabs(yc[q]) > ymax_cut && yc[q] != 0.0f;
            if (share[q]) net[q] = Y[q] - Background_Point(st, int(q) + 1, n);
        }
    }
    // Point q's calculated intensity changed to v (YC's new value there).
    void take(const Engine_State& st, int n, std::size_t q, float v) {
        yc[q] = v;
        const bool s = std::fabs(v) > ymax_cut && v != 0.0f;
        if (s && !share[q]) net[q] = st.Dyn.Y(int(q) + 1, n) - Background_Point(st, int(q) + 1, n);
        share[q] = s;
    }
    // Whether points first..last (1 <= first <= last <= the points) are all inside reflections, in
    // increasing order.
    bool whole(int first, int last) const {
        return ascending && left_out[std::size_t(last)] == left_out[std::size_t(first - 1)];
    }
};

namespace {

// The profile at the consecutive points first, first + 1, ... of a window.
struct Point_Run {
    int first = 0;
    std::span<const float> omega;
};

// The most points of a pattern whose profiles the last walk keeps, 12 bytes each.
constexpr std::size_t Walk_Room_Limit = std::size_t(2) << 20;

// Where a walk keeps the axial profiles it makes: its pattern's record, whose room the walk's threads
// take in turn.
struct Profile_Record {
    Engine_State::Walk_Profile_Work::Pattern* pattern = nullptr;
    std::atomic<std::size_t>* used = nullptr;
};

// The peak of reflection k of phase ph in pattern n and the points it reaches; apportions the observed
// intensity among the reflections and, for profile matching, rescales FF. The points' terms come from
// pts, made for the same pattern and state (needed by reflection alone).
// The most background parameters whose response the partition follows (a parameter beyond them keeps
// its own derivatives alone).
constexpr std::size_t Partition_Background_Terms = 16;

class Phase_Walk {
public:
    Phase_Walk(Engine_State& st, int n, Profile_Work& w, const Walk_Points* pts = nullptr,
               const Profile_Record& record = {})
        : st_(st), n_(n), w_(w), pts_(pts), record_(record) {}
    // The profile-matching reflections take their profiles from kept when it has them, else make and
    // keep them, and add the change of their intensities to kept's change of YC.
    void keep(Apportion_Shapes* kept) { kept_ = kept; }
    // Profile-matching reflection k of phase ph (with kept shapes): its shape kept and its calculated
    // profile added to YC.
    void profile(int k, int ph);

    void reflection(int k, int ph, Phase_Sums& sums);
    // How far a peak of reflection k of phase ph at X reaches to the left and right, and the first and
    // last points of that window.
    struct Window {
        float lower = 0, upper = 0;
        int first = 0, last = 0;
    };
    Window window(int k, int ph, float X) const {
        const float H = st_.Dyn.REFS(k, Refs::Fwhm, n_), wdt = st_.Pat.Wdt(n_);
        const int npr = st_.PP.Npr(ph, n_);
        float lower = wdt * H;
        float upper = npr == 11 ? wdt * st_.Dyn.HALFL(k, n_) : wdt * H;
        if (st_.Pat.Uni(n_) == 1 && npr != 7) {
            // The exponential tails of a time-of-flight peak, as far as the final pass reaches.
            const float alpha = st_.Dyn.REFS(k, Refs::Tof_Alpha, n_), beta = st_.Dyn.REFS(k, Refs::Tof_Beta, n_);
            const float tail_r = beta != 0.0f ? Two_Ln2 / beta : 0.0f;
            const float tail_l = npr == 13 ? tail_r : alpha != 0.0f ? Two_Ln2 / alpha : 0.0f;
            upper = wdt * (H + tail_r);
            lower = wdt * (H + tail_l);
        }
        return {lower, upper, point_index(X - lower), point_index(X + upper)};
    }

private:
    float pp(int ph, int slot) const { return st_.PP.Prof_Par(ph, slot, n_); }
    // The position of reflection k of phase ph (into X) and its window; for a reflection with kept
    // shapes, as the cycle's first pass placed it.
    Window place(int k, int ph, float& X, Apportion_Shapes* kept) const;
    // The shape of reflection k in kept_, made when it is not yet; false when it cannot be made.
    bool keep_shape(int k, int ph, float X, const Window& win);
    int point_index(float x) const;
    Engine_State& st_;
    int n_;
    Profile_Work& w_;
    const Walk_Points* pts_;
    Profile_Record record_;
    Apportion_Shapes* kept_ = nullptr;
};

int Phase_Walk::point_index(float x) const {
    const auto& P = st_.Pat;
    const int npts = std::min(P.NPTS(n_), st_.Dyn.TXV.extent(1));
    double i;
    if (P.Const_Step(n_) != 0 && P.STEP(n_) != 0.0f) {
        i = std::trunc(double(x - P.THMIN(n_)) / P.STEP(n_) + 1.5);
    } else {
        i = std::trunc(Variable_Step_Position(std::span<const float>(&st_.Dyn.TXV(1, n_), std::size_t(npts)), npts, x) + 0.5);
    }
    if (!(i >= 1.0)) return 1;
    return i > npts ? npts : int(i);
}

// The first-wavelength twin of second-wavelength reflection k of phase ph in pattern n when it comes
// earlier in the list, else 0.
int Earlier_Twin(const Engine_State& st, int n, int k, int ph) {
    const auto& D = st.Dyn;
    const Reflection_Code_Fields me = Unpack_Reflection_Code(D.IREFS(k, n));
    if (me.w != 2) return 0;
    for (int j = k - 1; j >= 1; --j) {
        const Reflection_Code_Fields o = Unpack_Reflection_Code(D.IREFS(j, n));
        if (o.phase == ph && o.h == me.h && o.k == me.k && o.l == me.l && D.IHKL(j, n) == D.IHKL(k, n)) return j;
    }
    return 0;
}

// The profile of reflection k at position X, point by point over its window: f(i, omega) with the
// asymmetry correction applied and the Wdt cut. False when the shape cannot be made (reported).
template <class F>
bool walk_points(Engine_State& st, int n, int ph, int k, float X, Profile_Work& w, int first, int last, F&& f,
                 const Profile_Record& record = {}, const Walk_Points* pts = nullptr) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const auto pp = [&](int slot) { return st.PP.Prof_Par(ph, slot, n); };
    const int npr = st.PP.Npr(ph, n);
    const float H = D.REFS(k, Refs::Fwhm, n);
    const float tt = D.REFS(k, Refs::Position, n);
    const float th = tt / (2.0f * Rad);
    const float wdt = P.Wdt(n);
    const bool asym = P.Uni(n) == 0 && tt <= P.AsyLim(n);
    Peak_Profile_State ps;
    ps.Asym_On = asym;
    ps.Peak_Pos = X;
    ps.Value_Only = true; // the walk reads omega alone
    float m = 0.0f;
    if (!Prepare_Reflection_Shape(st, ph, n, k, tt, H, ps, w, m)) {
        Tessera::write_record(Out_Unit, "");
        Put(Out_Unit, "(a,f6.2)", {" => Unacceptable M value in calculating Pearson VII function", m});
        Tessera::write_record(Out_Unit, "");
        Stop_Warning_Message(st.Msg, " Pearson VII M-value unacceptable!", 1);
        return false;
    }
    const float tan1 = std::tan(th), tan2 = std::tan(2.0f * th);
    const float a1 = pp(Prof::Asy1), a2 = pp(Prof::Asy2), a3 = pp(Prof::Asy3), a4 = pp(Prof::Asy4);
    // With all four coefficients zero the correction is 1 exactly: left out.
    const bool gauss_asym = asym && (a1 != 0.0f || a2 != 0.0f || a3 != 0.0f || a4 != 0.0f);
    auto corrected = [&](float delta, float omega) {
        if (gauss_asym) omega *= Gauss_Asymmetry_Correction(delta / H, tan1, tan2, a1, a2, a3, a4);
        return omega;
    };
    if ((npr == 7 || npr == 12) && asym) {
        // The axial-divergence shape: the peak prepared once, its value at every point of the window in
        // one call (what Profile_Value gives point by point).
        thread_local std::vector<int> at;
        thread_local std::vector<float> xs, values;
        thread_local TSML_Peak_Shapes::Axial_Peak peak;
        // The window's points: a window of consecutive points inside reflections is the run between
        // its first and last points within Wdt widths (the same points: the distance grows away from X
        // on either side), read in place; any other from the pattern's columns, into buffers sized once
        // for the window.
        const std::size_t span = last >= first && H > 0.0f ? std::size_t(last - first + 1) : 0;
        const float lim = wdt * wdt;
        const float* x_at = nullptr;
        std::size_t m = 0;
        int run = 0; // the first point of a run, 0 for points in at
        if (span > 0 && pts && first >= 1 && std::size_t(last) <= pts->width.size() && pts->whole(first, last)) {
            const auto within = [&](int i) {
                const float d = D.TXV(i, n) - X;
                const float q = d * d / (H * H);
                return !(q > lim);
            };
            int lo = first, hi = last;
            while (lo <= hi && !within(lo)) ++lo;
            while (hi >= lo && !within(hi)) --hi;
            if (hi < lo) return true;
            run = lo;
            m = std::size_t(hi - lo + 1);
            x_at = &D.TXV(lo, n);
        } else {
            if (at.size() < span) at.resize(span);
            if (xs.size() < span) xs.resize(span);
            m = span > 0 ? Window_Points(&D.KR(1, n), &D.TXV(1, n), first, last, st.Dims.MaxREFLX, X, H, H, lim,
                                         at.data(), xs.data())
                         : 0;
            x_at = xs.data();
        }
        if (m == 0) return true;
        TSML_Peak_Shapes::Axial_Peak_Prepare(peak, H, ps.Peak_S_L, ps.Peak_D_L, X, true, ps.Asym_Option != 0);
        if (values.size() < m) values.resize(m);
        TSML_Peak_Shapes::Axial_Peak_Values(peak, ps.Shape_Now, std::span<const float>(x_at, m),
                                            std::span<float>(values.data(), m));
        if (gauss_asym)
            for (std::size_t j = 0; j < m; ++j) values[j] = corrected(x_at[j] - X, values[j]);
        constexpr bool takes_run = std::is_invocable_v<F&, Point_Run>;
        if (run > 0 && (!takes_run || record.pattern)) {
            if (at.size() < m) at.resize(m);
            for (std::size_t j = 0; j < m; ++j) at[j] = run + int(j);
        }
        if (auto* r = record.pattern; r && std::size_t(k) < r->peaks.size()) {
            // A peak beyond the room made is left out (the final pass makes it again).
            if (const std::size_t at0 = record.used->fetch_add(m); at0 + m <= r->capacity) {
                std::copy_n(at.begin(), m, r->at.get() + at0);
                std::copy_n(x_at, m, r->x.get() + at0);
                std::copy_n(values.begin(), m, r->omega.get() + at0);
                r->peaks[std::size_t(k)] = {X, H, ps.Peak_S_L, ps.Peak_D_L, ps.Shape_Now, tt,
                                            ps.Asym_Option != 0, {a1, a2, a3, a4}, at0, m};
            }
        }
        if constexpr (takes_run)
            if (run > 0) {
                f(Point_Run{run, std::span<const float>(values.data(), m)});
                return true;
            }
        if constexpr (std::is_invocable_v<F&, std::span<const int>, std::span<const float>>)
            f(std::span<const int>(at.data(), m), std::span<const float>(values.data(), m));
        else
            for (std::size_t j = 0; j < m; ++j) f(at[j], values[j]);
        return true;
    }
    if ((npr == 7 || npr == 12) && !asym && H > 0.0f && std::isfinite(H) && last >= first) {
        // The pseudo-Voigt without asymmetry: the points the loop below would take (Window_Points
        // makes the same test), their values in one call, handed over in order.
        thread_local std::vector<int> at;
        thread_local std::vector<float> xs, values;
        const std::size_t span = std::size_t(last - first + 1);
        if (at.size() < span) at.resize(span);
        if (xs.size() < span) xs.resize(span);
        const std::size_t m = Window_Points(&D.KR(1, n), &D.TXV(1, n), first, last, st.Dims.MaxREFLX, X, H, H,
                                            wdt * wdt, at.data(), xs.data());
        if (m == 0) return true;
        if (values.size() < m) values.resize(m);
        TSML_Peak_Shapes::PseudoVoigt_Values(std::span<const float>(xs.data(), m), X, ps.Shape_Now, H,
                                             std::span<float>(values.data(), m));
        if constexpr (std::is_invocable_v<F&, std::span<const int>, std::span<const float>>)
            f(std::span<const int>(at.data(), m), std::span<const float>(values.data(), m));
        else
            for (std::size_t j = 0; j < m; ++j) f(at[j], values[j]);
        return true;
    }
    for (int i = first; i <= last; ++i) {
        const int kr = D.KR(i, n);
        if (kr == 0 || kr == st.Dims.MaxREFLX) continue;
        const float xi = D.TXV(i, n);
        const float delta = xi - X;
        const float hs = (npr == 11 && delta > 0.0f) ? ps.Fwhm_Right : H;
        if (!(hs > 0.0f)) continue;
        const float q = delta * delta / (hs * hs);
        if (q > wdt * wdt) continue;
        ps.Delta = delta;
        ps.Point_Pos = xi;
        f(i, corrected(delta, Profile_Value(w, ps, n, npr, q, X, st.Msg)));
    }
    return true;
}

// Keeps the points and profile values a walk hands over as the shape of reflection k.
struct Keep_Points {
    Apportion_Shapes& kept;
    int k;
    void add(int run, const int* at, std::span<const float> om) const {
        Apportion_Shapes::Peak& pk = kept.peaks[std::size_t(k)];
        if (!pk.made) {
            pk.at0 = kept.omega.size();
            pk.m = 0;
            pk.run = run;
            pk.made = true;
        }
        const std::size_t base = kept.at.size();
        kept.at.resize(base + om.size());
        int* to = kept.at.data() + base;
        if (at)
            std::copy_n(at, om.size(), to);
        else
            for (std::size_t j = 0; j < om.size(); ++j) to[j] = run + int(j);
        kept.omega.insert(kept.omega.end(), om.begin(), om.end());
        if (pk.m > 0 || run == 0) pk.run = 0; // a second piece: the points in at
        pk.m += om.size();
    }
    // A point at a time (the walk's point-by-point shapes): add's steps for one point.
    [[gnu::always_inline]] void operator()(int i, float omega) const {
        Apportion_Shapes::Peak& pk = kept.peaks[std::size_t(k)];
        if (!pk.made) {
            pk.at0 = kept.omega.size();
            pk.m = 0;
            pk.run = 0;
            pk.made = true;
        }
        kept.at.push_back(i);
        kept.omega.push_back(omega);
        pk.run = 0;
        ++pk.m;
    }
    void operator()(std::span<const int> at, std::span<const float> omega) const { add(0, at.data(), omega); }
    void operator()(Point_Run r) const { add(r.first, nullptr, r.omega); }
};

bool Phase_Walk::keep_shape(int k, int ph, float X, const Window& win) {
    Apportion_Shapes::Peak& pk = kept_->peaks[std::size_t(k)];
    if (pk.made) return true;
    const bool shaped = walk_points(st_, n_, ph, k, X, w_, win.first, win.last, Keep_Points{*kept_, k}, record_, pts_);
    kept_->peaks[std::size_t(k)].made = shaped;
    return shaped;
}

Phase_Walk::Window Phase_Walk::place(int k, int ph, float& X, Apportion_Shapes* kept) const {
    if (!kept) {
        X = Peak_Position(st_, n_, ph, k);
        return window(k, ph, X);
    }
    Apportion_Shapes::Peak& pk = kept->peaks[std::size_t(k)];
    if (!pk.placed) {
        pk.x = Peak_Position(st_, n_, ph, k);
        const Window w = window(k, ph, pk.x);
        pk.lower = w.lower;
        pk.upper = w.upper;
        pk.first = w.first;
        pk.last = w.last;
        pk.placed = true;
    }
    X = pk.x;
    return {pk.lower, pk.upper, pk.first, pk.last};
}

void Phase_Walk::profile(int k, int ph) {
    auto& D = st_.Dyn;
    float X = 0.0f;
    const Window win = place(k, ph, X, kept_);
    if (!keep_shape(k, ph, X, win)) return;
    const Apportion_Shapes::Peak& pk = kept_->peaks[std::size_t(k)];
    const float c = D.FF(k, n_) * D.CORR(k, n_) * pp(ph, Prof::Scale) * D.REFS(k, Refs::Intensity, n_);
    if (!std::isfinite(c)) return;
    const float* om = kept_->omega.data() + pk.at0;
    const int* at = kept_->at.data() + pk.at0;
    if (pk.run != 0 && D.YC.stride(1) == 1)
        Walk_Run_Add(&D.YC(pk.run, n_), om, c, pk.m);
    else
        for (std::size_t j = 0; j < pk.m; ++j) D.YC(at[j], n_) += c * om[j];
}

void Phase_Walk::reflection(int k, int ph, Phase_Sums& sums) {
    auto& D = st_.Dyn;
    const auto& P = st_.Pat;
    const int n = n_;
    // Kept shapes: this reflection's, made now when the pass is the cycle's first; whatever way the
    // reflection leaves, its change of intensity enters the change of YC.
    Apportion_Shapes* const kept =
        kept_ && std::abs(st_.Ph.Jbt(ph)) == 2 && std::size_t(k) < kept_->peaks.size() ? kept_ : nullptr;
    // Position and extent.
    float X = 0.0f;
    const Window win = place(k, ph, X, kept);
    const float lower = win.lower, upper = win.upper;
    struct Intensity_Change {
        Apportion_Shapes* kept;
        Engine_State& st;
        int k, n, ph;
        float ff0;
        ~Intensity_Change() {
            if (!kept) return;
            const auto& D = st.Dyn;
            const Apportion_Shapes::Peak& pk = kept->peaks[std::size_t(k)];
            const float dff = D.FF(k, n) - ff0;
            if (!pk.made || dff == 0.0f) return;
            const float c = dff * D.CORR(k, n) * st.PP.Prof_Par(ph, Prof::Scale, n) * D.REFS(k, Refs::Intensity, n);
            if (!std::isfinite(c)) return;
            const float* om = kept->omega.data() + pk.at0;
            const int* at = kept->at.data() + pk.at0;
            if (pk.run != 0)
                Walk_Run_Add(kept->change.data() + (pk.run - 1), om, c, pk.m);
            else
                for (std::size_t j = 0; j < pk.m; ++j) kept->change[std::size_t(at[j] - 1)] += c * om[j];
        }
    } const change{kept, st_, k, n, ph, D.FF(k, n)};

    // Excluded regions: with Dum 3 the whole extent counts, otherwise the position alone. Profile
    // matching has no observed share for such a reflection and lists none for the next run, which
    // then has no such reflection: it takes no intensity here either (its tails would otherwise keep
    // whatever it started with on the points beside the region). A second-wavelength reflection
    // keeps its twin's.
    const float f = st_.Ctl.IDUM == 3 ? 1.0f : 0.0f;
    const int nex = std::min(P.Nex(n), P.LowT.extent(1));
    for (int r = 1; r <= nex; ++r)
        if (X >= P.LowT(r, n) - f * lower && X <= P.HighT(r, n) + f * upper) {
            if (std::abs(st_.Ph.Jbt(ph)) == 2) {
                const int twin = Earlier_Twin(st_, n, k, ph);
                D.FF(k, n) = twin > 0 ? D.FF(twin, n) : 0.0f;
                if (kept) {
                    keep_shape(k, ph, X, win);
                    kept->peaks[std::size_t(k)].excluded = true;
                }
            }
            return;
        }

    const int npts = std::min(P.NPTS(n), D.TXV.extent(1));
    if (npts < 1) return;
    const int first = win.first, last = win.last;
    std::optional<Walk_Points> own; // a walk given no terms makes them
    if (!pts_ || pts_->width.size() != std::size_t(npts)) own.emplace(st_, n);
    const Walk_Points& t = own ? *own : *pts_;

    float T = 0.0f, U = 0.0f;
    // One point's terms; a whole window's at once from locals (the sums stay in registers).
    const auto add = [&t](int i, float omega, float& sT, float& sU) {
        const std::size_t q = std::size_t(i - 1);
        const float wi = omega * t.width[q];
        if (!std::isfinite(wi)) return;
        sT += wi;
        if (t.share[q])
            sU += wi * t.net[q] / t.yc[q];
        else
            sU += wi;
    };
    struct Sum_Points {
        decltype(add)& one;
        float &T, &U;
        void operator()(int i, float omega) const { one(i, omega, T, U); }
        void operator()(std::span<const int> at, std::span<const float> omega) const {
            float sT = T, sU = U;
            for (std::size_t j = 0; j < at.size(); ++j) one(at[j], omega[j], sT, sU);
            T = sT;
            U = sU;
        }
        // A run of points: the terms of add from the columns in place, in lanes.
        const Walk_Points& t;
        void operator()(Point_Run r) const {
            const std::size_t q0 = std::size_t(r.first - 1);
            Walk_Run_Sums(r.omega.data(), t.width.data() + q0, t.net.data() + q0, t.yc.data() + q0,
                          t.share.data() + q0, r.omega.size(), T, U);
        }
    };
    bool shaped = true;
    const Sum_Points sum{add, T, U, t};
    if (kept && kept->peaks[std::size_t(k)].made) {
        // The shape the cycle's first pass made, handed over as that walk handed it.
        const Apportion_Shapes::Peak& pk = kept->peaks[std::size_t(k)];
        const std::span<const float> om(kept->omega.data() + pk.at0, pk.m);
        if (pk.run != 0)
            sum(Point_Run{pk.run, om});
        else
            sum(std::span<const int>(kept->at.data() + pk.at0, pk.m), om);
    } else if (kept) {
        struct Sum_And_Keep {
            const Sum_Points& sum;
            Keep_Points keep;
            void operator()(int i, float omega) const {
                sum(i, omega);
                keep(i, omega);
            }
            void operator()(std::span<const int> at, std::span<const float> omega) const {
                sum(at, omega);
                keep(at, omega);
            }
            void operator()(Point_Run r) const {
                sum(r);
                keep(r);
            }
        };
        shaped = walk_points(st_, n, ph, k, X, w_, first, last, Sum_And_Keep{sum, Keep_Points{*kept, k}}, record_, &t);
        kept->peaks[std::size_t(k)].made = shaped;
    } else {
        shaped = walk_points(st_, n, ph, k, X, w_, first, last, sum, record_, &t);
    }
    if (!shaped) return;

    // Intensities and structure-factor moduli of the reflection.
    const float scale = pp(ph, Prof::Scale);
    const float K = D.FF(k, n) * D.CORR(k, n) * scale * D.REFS(k, Refs::Intensity, n);
    float icalc = K * T;
    const float iobs = std::max(1.0e-8f, K * U);
    float rho = 1.0f;
    if (!(icalc > 1.0e-8f))
        icalc = 1.0e-8f;
    else
        rho = iobs / icalc;
    const float lsc = D.REFS(k, Refs::Intensity, n) * scale;
    const float fobs = lsc != 0.0f ? std::sqrt(std::fabs(iobs / lsc)) : 0.0f;
    const float fcalc = lsc != 0.0f ? std::sqrt(std::fabs(icalc / lsc)) : 0.0f;
    if (std::isfinite(iobs) && std::isfinite(icalc) && std::isfinite(fobs) && std::isfinite(fcalc)) {
        sums.iobs += iobs;
        sums.idif += std::fabs(iobs - icalc);
        sums.fobs += fobs;
        sums.fdif += std::fabs(fobs - fcalc);
    }

    // Profile matching: the reflection takes the apportioned intensity; a second-wavelength reflection
    // takes the value of its first-wavelength twin when that comes earlier in the list.
    if (std::abs(st_.Ph.Jbt(ph)) != 2 || !std::isfinite(rho)) return;
    if (const int twin = Earlier_Twin(st_, n, k, ph); twin > 0) {
        D.FF(k, n) = D.FF(twin, n);
        return;
    }
    if (std::isfinite(iobs) && std::isfinite(icalc)) {
        sums.updated += iobs;
        sums.change += std::fabs(iobs - icalc);
    }
    D.FF(k, n) = rho * D.FF(k, n);
}

// Every reflection of phase ph in pattern n, in list order.
Phase_Sums Walk_Phase(const Engine_State& st, Phase_Walk& walk, int n, int ph) {
    Phase_Sums sums;
    const int nref = Pattern_Reflections(st, n);
    for (int k = 1; k <= nref; ++k)
        if (Unpack_Reflection_Code(st.Dyn.IREFS(k, n)).phase == ph) walk.reflection(k, ph, sums);
    return sums;
}

// Walk_Phase for a phase whose reflections do not change one another (no apportioned intensities)
// and whose shapes cannot fail: the reflections in chunks on up to `threads` threads, each with its
// own profile work, their sums added in list order as the single walk adds them.
Phase_Sums Walk_Phase_Threads(Engine_State& st, const Profile_Work& w, const Walk_Points& pts, int n, int ph,
                              int threads, Engine_State::Walk_Profile_Work::Pattern* record = nullptr) {
    const int nref = Pattern_Reflections(st, n);
    std::vector<int> mine;
    for (int k = 1; k <= nref; ++k)
        if (Unpack_Reflection_Code(st.Dyn.IREFS(k, n)).phase == ph) mine.push_back(k);
    // About a window of points for each reflection.
    const double step = st.Pat.STEP(n) > 0.0f ? st.Pat.STEP(n) : 1.0;
    double work = 0.0;
    for (const int k : mine) work += 2.0 * st.Pat.Wdt(n) * std::fabs(st.Dyn.REFS(k, Refs::Fwhm, n)) / step;
    constexpr std::size_t Per_Chunk = 4; // small, so that the heavy peaks of low angle spread over the threads
    const int chunks = int((mine.size() + Per_Chunk - 1) / Per_Chunk);
    std::vector<Phase_Sums> each(mine.size());
    const int T = Work_Threads(work, chunks, threads);
    // One copy of the shapes per thread, made by the thread at its first chunk (a copy holds the
    // numerical profile's tables: made on the calling thread, the copies took longer than the walk).
    std::vector<std::unique_ptr<Profile_Work>> own(static_cast<std::size_t>(T));
    std::atomic<std::size_t> used{record ? record->used : 0};
    Run_Chunks(chunks, T, [&](int c, int t) {
        std::unique_ptr<Profile_Work>& shapes = own[std::size_t(t)];
        if (!shapes) shapes = std::make_unique<Profile_Work>(w);
        Phase_Walk walk(st, n, *shapes, &pts, Profile_Record{record, &used});
        const std::size_t e = std::min(mine.size(), std::size_t(c + 1) * Per_Chunk);
        for (std::size_t q = std::size_t(c) * Per_Chunk; q < e; ++q) walk.reflection(mine[q], ph, each[q]);
    });
    if (record) record->used = std::min(used.load(), record->capacity);
    Phase_Sums sums;
    for (const Phase_Sums& r : each) {
        sums.iobs += r.iobs;
        sums.idif += r.idif;
        sums.fobs += r.fobs;
        sums.fdif += r.fdif;
    }
    return sums;
}

// A profile-matching phase that takes its intensities from the observed profile of pattern n.
bool Apportioned(const Engine_State& st, int n, int ph) {
    return std::abs(st.Ph.Jbt(ph)) == 2 && st.PP.Contrib(ph, n) != 0 && std::abs(st.PP.Irf(ph, n)) != 4;
}

} // namespace

void Reflection_Point_Profile(Engine_State& st, int n, int ph, int k, Profile_Work& w,
                              const std::function<void(int, float)>& f) {
    const auto& P = st.Pat;
    const int npts = std::min(P.NPTS(n), st.Dyn.TXV.extent(1));
    if (npts < 1) return;
    const float X = Peak_Position(st, n, ph, k);
    const auto win = Phase_Walk(st, n, w).window(k, ph, X);
    walk_points(st, n, ph, k, X, w, win.first, win.last, f);
}

void Phase_R_Factors(Engine_State& st, int mode, int pass) { Phase_R_Factors(st, mode, pass, nullptr); }

void Phase_R_Factors(Engine_State& st, int mode, int pass, const Profile_Work* shapes) {
    // pass: the cycle, handed to the agreement routines of integrated data, which report for themselves.
    const bool listing = (mode & 1) != 0;
    Profile_Work w = shapes ? *shapes : Profile_Work{};
    w.size(st.Dims.NPHT, st.Dims.NPATT);
    w.Num_Profile.load(st.Rec);
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        if (st.Pat.Patt_Flag(n) == 0) continue;
        const std::string head = Line("(a,i3)", {" => ---------> Pattern#", n});
        if (listing) {
            Tessera::write_record(Out_Unit, "");
            Tessera::write_record(Out_Unit, head);
        }
        Write_Message_Line(st.Msg, head);
        const Walk_Points pts(st, n);
        Phase_Walk walk(st, n, w, &pts);
        // The last cycle's walk keeps its profiles for the final pass (an earlier one's would only be
        // made again); they replace what an earlier walk kept.
        auto& kept = st.Walk_Profiles.patterns;
        if (kept.size() <= std::size_t(n)) kept.resize(std::size_t(n) + 1);
        auto& record = kept[std::size_t(n)];
        const int nref = std::max(Pattern_Reflections(st, n), 0);
        // Room for every reflection's window as the walk takes it (the points it may reach). A walk of
        // more points keeps nothing: the first touch of its room would cost about what making the
        // profiles again costs the final pass.
        std::size_t room = 0;
        if (pass == st.Ctl.NCY)
            for (int k = 1; k <= nref && room <= Walk_Room_Limit; ++k) {
                const int ph = Unpack_Reflection_Code(st.Dyn.IREFS(k, n)).phase;
                if (ph < 1 || ph > st.Ctl.NPHASE) continue;
                const auto win = walk.window(k, ph, Peak_Position(st, n, ph, k));
                if (win.last >= win.first) room += std::size_t(win.last - win.first + 1);
            }
        const bool keep = room > 0 && room <= Walk_Room_Limit;
        record.peaks.assign(keep ? std::size_t(nref) + 1 : 0, {});
        record.used = 0;
        if (keep && record.capacity < room) {
            record.at = std::make_unique_for_overwrite<int[]>(room);
            record.x = std::make_unique_for_overwrite<float[]>(room);
            record.omega = std::make_unique_for_overwrite<float[]>(room);
            record.capacity = room;
        }
        for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
            const bool contributes = st.PP.Contrib(ph, n) != 0;
            // Integrated data of the phase report through their own agreement routines.
            if ((std::abs(st.PP.Irf(ph, n)) == 4 && contributes) || st.Ctl.ICRYG == 4) {
                if (st.Pat.Uni(n) != 10) Intensity_R_Factors(st, n, ph, 0, pass);
                else Laue_R_Factors(st, n, ph, 0, pass);
                continue;
            }
            if (!contributes || st.Pat.Uni(n) != 0) continue;
            const bool alone = std::abs(st.Ph.Jbt(ph)) != 2 && st.PP.Npr(ph, n) != 6;
            const Phase_Sums sums =
                alone ? Walk_Phase_Threads(st, w, pts, n, ph, Cycle_Threads(), keep ? &record : nullptr)
                      : Walk_Phase(st, walk, n, ph);
            const float rb = float(Tessera::Profile_R(sums.idif, sums.iobs));
            const float rf = float(Tessera::Profile_R(sums.fdif, sums.fobs));
            st.PP.R_Bragg(ph, n) = rb;
            Report(st, listing, Line("(a,i3)", {" => Phase:", ph}));
            const int jbt = std::abs(st.Ph.Jbt(ph));
            if (jbt == 1 || jbt == 5) {
                Report(st, listing, Line("(a,g10.3)", {" => Magnetic R-factor:", rb}));
            } else {
                Report(st, listing, Line("(a,g10.3)", {" =>    Bragg R-factor:", rb}));
                Report(st, listing, Line("(a,g10.3)", {" =>    RF-factor     :", rf}));
            }
        }
    }
}

bool Has_Profile_Matching(const Engine_State& st, int n) {
    if (st.Pat.Patt_Flag(n) == 0 || st.Pat.Uni(n) < 0 || st.Pat.Uni(n) > 2 || st.Ctl.ICRYG == 4) return false;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        if (Apportioned(st, n, ph)) return true;
    return false;
}

bool Profile_Matching_Only(const Engine_State& st, int n) {
    if (!Has_Profile_Matching(st, n)) return false;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        if (st.PP.Contrib(ph, n) != 0 && !Apportioned(st, n, ph)) return false;
    return true;
}

float Apportion_Profile_Matching(Engine_State& st, int n, Apportion_Shapes& kept, const Profile_Work* shapes) {
    if (!Has_Profile_Matching(st, n)) return 0.0f;
    // The shapes' working values once a cycle: what a reflection's shape sets it sets before reading.
    if (!kept.work) {
        kept.work = std::make_shared<Profile_Work>(shapes ? *shapes : Profile_Work{});
        kept.work->size(st.Dims.NPHT, st.Dims.NPATT);
        kept.work->Num_Profile.load(st.Rec);
    }
    Profile_Work& w = *kept.work;
    // The points' terms, made by the cycle's first pass (their calculated intensities once YC is made)
    // and kept by every pass as it changes YC.
    const bool first = !kept.points;
    if (first)
        kept.points = std::make_shared<Walk_Points>(st, n, !kept.make_profile);
    Walk_Points& pts = *kept.points;
    Phase_Walk walk(st, n, w, &pts);
    const std::size_t npts = pts.yc.size();
    const std::size_t nref = std::size_t(std::max(Pattern_Reflections(st, n), 0)) + 1;
    if (kept.peaks.size() != nref) {
        kept.peaks.assign(nref, {});
        kept.at.clear();
        kept.omega.clear();
        // Room for about two peaks at every point, so that the shapes seldom move while they grow.
        kept.at.reserve(2 * npts);
        kept.omega.reserve(2 * npts);
    }
    walk.keep(&kept);
    if (first && kept.make_profile) {
        // The calculated profile from the shapes: zero at every point outside the excluded regions
        // (as the point loop leaves the points between the reflections), the peaks added in list order.
        const int maxr = st.Dims.MaxREFLX;
        if (npts > 0) {
            const Point_Column KR(st.Dyn.KR, n);
            const Point_Column YC(st.Dyn.YC, n);
            for (std::size_t q = 0; q < npts; ++q)
                if (KR[q] != maxr) YC[q] = 0.0f;
        }
        const int nr = Pattern_Reflections(st, n);
        for (int k = 1; k <= nr; ++k) {
            const int ph = Unpack_Reflection_Code(st.Dyn.IREFS(k, n)).phase;
            if (ph >= 1 && ph <= st.Ctl.NPHASE && Apportioned(st, n, ph)) walk.profile(k, ph);
        }
    }
    if (first && kept.make_profile) pts.values(st, n);
    kept.change.assign(npts, 0.0f);
    float change = 0.0f;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph)
        if (Apportioned(st, n, ph)) {
            const Phase_Sums s = Walk_Phase(st, walk, n, ph);
            if (s.updated > 0.0f && std::isfinite(s.change)) change = std::max(change, s.change / s.updated);
        }
    if (npts > 0) {
        const Point_Column YC(st.Dyn.YC, n);
        for (std::size_t q = 0; q < npts; ++q)
            if (kept.change[q] != 0.0f) pts.take(st, n, q, YC[q] += kept.change[q]);
    }
    return change;
}

void Background_Response(Engine_State& st, int n, Apportion_Shapes& kept) {
    if (!kept.points) return;
    auto& held = st.Rec.Partition_Held;
    if (held.size() < std::size_t(n)) held.resize(std::size_t(n));
    auto& r = held[std::size_t(n - 1)];
    const int npar = std::max(0, st.Ctl.MAXS);
    r.Codes.clear();
    for (int s = Glb::Background_First; s <= st.Dims.NGL; ++s) {
        const int c = st.Pat.Glb_Code(s, n);
        if (c >= 1 && c <= npar && std::find(r.Codes.begin(), r.Codes.end(), c) == r.Codes.end() &&
            r.Codes.size() < Partition_Background_Terms)
            r.Codes.push_back(c);
    }
    const Walk_Points& t = *kept.points;
    const std::size_t npts = t.yc.size(), nb = r.Codes.size();
    r.Response.assign(npts * nb, 0.0f);
    if (nb == 0) return;
    // The apportioned intensity K U / T takes the counts above the background: per unit of background
    // parameter b, U changes by -sum(omega width phi_b / yc) over the shared points, and the peak at
    // point i by K omega_i / T times that. A reflection that takes another's value (a second-wavelength
    // twin) or none (excluded) follows no count.
    const auto& D = st.Dyn;
    const int nref = std::min(Pattern_Reflections(st, n), int(kept.peaks.size()) - 1);
    std::vector<int> follows;
    std::vector<char> read(npts, 0); // the points of those reflections' windows
    for (int k = 1; k <= nref; ++k) {
        const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        if (ph < 1 || ph > st.Ctl.NPHASE || !Apportioned(st, n, ph)) continue;
        const Apportion_Shapes::Peak& pk = kept.peaks[std::size_t(k)];
        if (!pk.made || pk.excluded || Earlier_Twin(st, n, k, ph) != 0) continue;
        follows.push_back(k);
        for (std::size_t j = 0; j < pk.m; ++j) read[std::size_t(kept.at[pk.at0 + j] - 1)] = 1;
    }
    // The background's basis at those points: made once a run where it depends on the point alone.
    const bool fixed = Background_Basis_Fixed(st, n);
    if (!fixed || r.Basis_Codes != r.Codes || r.Basis.size() != npts * nb || r.Basis_Made.size() != npts) {
        r.Basis.assign(npts * nb, 0.0f);
        r.Basis_Made.assign(npts, 0);
        r.Basis_Codes = r.Codes;
    }
    std::vector<float>& phi = r.Basis;
    Point_Work pw;
    pw.DERIV.assign(std::size_t(npar) + 1, 0.0f);
    for (int i = 1; i <= int(npts); ++i) {
        if (!read[std::size_t(i - 1)] || r.Basis_Made[std::size_t(i - 1)]) continue;
        std::fill(pw.DERIV.begin(), pw.DERIV.end(), 0.0f);
        Background_Derivatives(st, pw, i, n, st.Dyn.TXV(i, n), pw.DERIV.data() + 1);
        for (std::size_t b = 0; b < nb; ++b) phi[std::size_t(i - 1) * nb + b] = pw.DERIV[std::size_t(r.Codes[b])];
        r.Basis_Made[std::size_t(i - 1)] = fixed;
    }
    for (const int k : follows) {
        const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        const Apportion_Shapes::Peak& pk = kept.peaks[std::size_t(k)];
        const float* om = kept.omega.data() + pk.at0;
        const int* at = kept.at.data() + pk.at0;
        float T = 0.0f;
        for (std::size_t j = 0; j < pk.m; ++j)
            if (const float wi = om[j] * t.width[std::size_t(at[j] - 1)]; std::isfinite(wi)) T += wi;
        const float K = D.FF(k, n) * D.CORR(k, n) * st.PP.Prof_Par(ph, Prof::Scale, n) * D.REFS(k, Refs::Intensity, n);
        if (!(T > 0.0f) || !std::isfinite(K)) continue;
        double q[Partition_Background_Terms] = {};
        for (std::size_t j = 0; j < pk.m; ++j) {
            const std::size_t p = std::size_t(at[j] - 1);
            if (!t.share[p]) continue;
            const double f = double(om[j]) * t.width[p] / t.yc[p];
            if (!std::isfinite(f)) continue;
            for (std::size_t b = 0; b < nb; ++b) q[b] += f * phi[p * nb + b];
        }
        for (std::size_t j = 0; j < pk.m; ++j) {
            const double c = double(K) * om[j] / T;
            if (!std::isfinite(c)) continue;
            float* row = r.Response.data() + std::size_t(at[j] - 1) * nb;
            for (std::size_t b = 0; b < nb; ++b) row[b] += float(c * q[b]);
        }
    }
}

void Cell_Covariance(const Engine_State& st, int n, Cell_Cov_Matrix& cov, std::array<float, 6>& cell, int ph,
                     float* volume_sigma, Cell_Param_Covariance* cell_covariance) {
    const auto& PP = st.PP;
    const auto& R = st.Dyn.RJAC;
    const int lim = R.allocated() ? std::min(R.extent(1), R.extent(2)) : 0;
    // The coefficients' multipliers, not their codewords: the final output calls this after the codes
    // were joined back.
    std::array<float, 6> mult{};
    for (int a = 0; a < 6; ++a)
        mult[std::size_t(a)] = Item_Multiplier(PP.Prof_Mult(ph, Prof::Metric_A + a, n),
                                               PP.Prof_Code(ph, Prof::Metric_A + a, n), st.Ctl.Codes_Split);
    for (int a = 0; a < 6; ++a) {
        const int ca = PP.Prof_Code(ph, Prof::Metric_A + a, n);
        for (int b = 0; b < 6; ++b) {
            const int cb = PP.Prof_Code(ph, Prof::Metric_A + b, n);
            float v = 0.0f;
            if (ca > 0 && cb > 0 && ca <= lim && cb <= lim)
                v = mult[std::size_t(a)] * mult[std::size_t(b)] * R(std::min(ca, cb), std::max(ca, cb));
            cov[a][b] = std::isfinite(v) ? v : 0.0f;
        }
        cell[a] = PP.Prof_Par(ph, Prof::Metric_A + a, n);
    }
    Cell_Sigmas(cov, cell, 1.0f, volume_sigma, cell_covariance);
}

namespace {

// The reciprocal metric from A..F, the direct metric G as its inverse and dG/dp = -G (dG*/dp) G; the
// cell from G and the rows of its Jacobian by A..F (lengths in angstrom, angles in degrees). An angle
// whose cosine vanishes is 90 with a zero row. False when the metric cannot be inverted.
struct Cell_Derivatives {
    double G[3][3];
    double dG[6][3][3];
    double J[6][6] = {};
    std::array<float, 6> cell{};
    double det = 0.0;
};

constexpr int Coef_Row[6] = {0, 1, 2, 1, 0, 0}, Coef_Col[6] = {0, 1, 2, 2, 2, 1};

bool Cell_From_Coefficients(const std::array<float, 6>& coef, Cell_Derivatives& r) {
    const double A = coef[0], B = coef[1], C = coef[2], Dc = coef[3], E = coef[4], F = coef[5];
    const double gs[3][3] = {{A, F / 2, E / 2}, {F / 2, B, Dc / 2}, {E / 2, Dc / 2, C}};
    const double det = gs[0][0] * (gs[1][1] * gs[2][2] - gs[1][2] * gs[2][1]) -
                       gs[0][1] * (gs[1][0] * gs[2][2] - gs[1][2] * gs[2][0]) +
                       gs[0][2] * (gs[1][0] * gs[2][1] - gs[1][1] * gs[2][0]);
    r.det = det;
    if (det == 0.0 || !std::isfinite(det)) return false;
    auto& G = r.G;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            G[i][j] = (gs[i1][j1] * gs[i2][j2] - gs[i1][j2] * gs[i2][j1]) / det;
        }
    for (int p = 0; p < 6; ++p) {
        double Ep[3][3] = {};
        if (Coef_Row[p] == Coef_Col[p])
            Ep[Coef_Row[p]][Coef_Col[p]] = 1.0;
        else
            Ep[Coef_Row[p]][Coef_Col[p]] = Ep[Coef_Col[p]][Coef_Row[p]] = 0.5;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0.0;
                for (int l = 0; l < 3; ++l)
                    for (int m = 0; m < 3; ++m) s += G[i][l] * Ep[l][m] * G[m][j];
                r.dG[p][i][j] = -s;
            }
    }
    for (int i = 0; i < 3; ++i) {
        const double ai = std::sqrt(std::fabs(G[i][i]));
        r.cell[i] = float(ai);
        if (ai > 0.0)
            for (int p = 0; p < 6; ++p) r.J[i][p] = r.dG[p][i][i] / (2.0 * ai);
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const double den = G[j][j] * G[k][k];
        const double c2 = den != 0.0 ? G[j][k] * G[j][k] / den : 0.0;
        if (c2 > 1.0e-10) {
            double ang = std::atan(std::sqrt(std::fabs(1.0 - c2) / c2)) * 57.29577951308232;
            if (G[j][k] < 0.0) ang = 180.0 - ang;
            r.cell[3 + i] = float(ang);
            // d angle = -d cos / sin, and d cos = d(cos^2) / (2 cos).
            const double d = 2.0 * std::sqrt(std::fabs(c2 * (1.0 - c2)));
            if (d > 0.0)
                for (int p = 0; p < 6; ++p) {
                    const double h =
                        (2.0 * G[j][k] * r.dG[p][j][k] * den -
                         G[j][k] * G[j][k] * (r.dG[p][j][j] * G[k][k] + G[j][j] * r.dG[p][k][k])) /
                        (den * den);
                    r.J[3 + i][p] = (G[j][k] < 0.0 ? h : -h) / d * 57.29577951308232;
                }
        } else {
            r.cell[3 + i] = 90.0f;
        }
    }
    return true;
}

} // namespace

std::array<std::array<double, 6>, 6> Cell_Jacobian(const std::array<float, 6>& coef) {
    Cell_Derivatives r;
    std::array<std::array<double, 6>, 6> J{};
    if (!Cell_From_Coefficients(coef, r)) return J;
    for (int i = 0; i < 6; ++i)
        for (int p = 0; p < 6; ++p)
            J[std::size_t(i)][std::size_t(p)] = std::isfinite(r.J[i][p]) ? r.J[i][p] : 0.0;
    return J;
}

void Cell_Sigmas(Cell_Cov_Matrix& cov, std::array<float, 6>& coef, float scale, float* volume_sigma,
                 Cell_Param_Covariance* cell_covariance) {
    std::array<float, 6> sig{};
    if (volume_sigma) *volume_sigma = 0.0f;
    if (cell_covariance) *cell_covariance = {};
    Cell_Derivatives r;
    if (!Cell_From_Coefficients(coef, r)) {
        for (int i = 0; i < 6; ++i) cov[i][i] = 0.0f;
        coef = {};
        return;
    }
    std::array<float, 6> cell = r.cell;
    auto quad = [&](const double g[6]) {
        double s = 0.0;
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b) s += g[a] * double(cov[a][b]) * g[b];
        return std::max(0.0, double(scale) * s);
    };
    // V = det(G*)^(-1/2): dV/dp = -V tr(G dG*/dp) / 2, with every covariance of A..F (the coefficients
    // of a cubic or tetragonal cell are one parameter, so their errors are fully correlated).
    if (volume_sigma && r.det > 0.0) {
        const double vol = 1.0 / std::sqrt(r.det);
        double g[6];
        for (int p = 0; p < 6; ++p)
            g[p] =
                -0.5 * vol *
                (Coef_Row[p] == Coef_Col[p] ? r.G[Coef_Row[p]][Coef_Row[p]] : r.G[Coef_Row[p]][Coef_Col[p]]);
        const double s = std::sqrt(quad(g));
        *volume_sigma = std::isfinite(s) ? float(s) : 0.0f;
    }
    for (int i = 0; i < 6; ++i) {
        // An angle whose off-diagonal coefficient (D for alpha, E for beta, F for gamma) is fixed.
        if (i >= 3 && cov[i][i] <= 1.0e-30f)
            for (int p = 0; p < 6; ++p) r.J[i][p] = 0.0;
        const double s = std::sqrt(quad(r.J[i]));
        sig[i] = std::isfinite(s) ? float(s) : 0.0f;
    }
    if (cell_covariance)
        for (int a = 0; a < 6; ++a)
            for (int c = 0; c < 6; ++c) {
                double v = 0.0;
                for (int p = 0; p < 6; ++p)
                    for (int q = 0; q < 6; ++q) v += r.J[a][p] * double(cov[p][q]) * r.J[c][q];
                (*cell_covariance)[a][c] = std::isfinite(v) ? double(scale) * v : 0.0;
            }
    if (std::fabs(cell[0] - cell[1]) < 1.0e-9f) sig[0] = sig[1];
    for (int i = 0; i < 6; ++i) cov[i][i] = std::isfinite(sig[i]) ? sig[i] : 0.0f;
    coef = cell;
}

} // namespace refine
