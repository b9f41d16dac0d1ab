/*
 * Runs the least-squares cycles: each one rebuilds the normal equations from all patterns, judges
 * chi2, solves for the shifts, applies them and tests for convergence. For a powder pattern, the
 * point loop lists the points to compute, cuts them into chunks of similar work and lets threads
 * evaluate them while the calling thread prepares the reflections in order. Chunks wait on a
 * shared count of finished reflections, and their partial sums are added in chunk order. The loop
 * only adds to RJAC, VX and the point counters, so the driver has to clear these before each pass.
 * Peak widths are also watched from cycle to cycle, to warn when windows ordered once have become
 * too narrow.
 */
#include "refine/cycle/cycle_driver.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/shift_step.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/intensities/integrated_simulation.hpp"
#include "refine/intensities/lorentz_factor.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/pattern_agreement.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/restraints.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/intensities/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "refine/listing/cycle_results.hpp"
#include "refine/run/run_files.hpp"

namespace refine {

namespace {

void list_line(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }
void screen(const Engine_State& st, std::string_view text) { Write_Message_Line(st.Msg, text); }
std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
std::string G(float v) { return Tessera::write_format("(G14.6)", {v}).records.at(0); }

// The agreement sums and all the powder passes below use this one test, so they leave out the same
// patterns.
bool powder_pattern(const Engine_State& st, int p) {
    return st.Pat.Patt_Flag(p) != 0 && !st.Pat.INT_FLAG(p) && st.Pat.Uni(p) != 10;
}

// Global chi2 of the powder patterns from their agreement sums; the divisor never falls below 1.
float global_chi2(Engine_State& st, int cycle, int marker, int npar, bool& warned) {
    const int npat = std::max(1, st.Ctl.Num_Patterns);
    float chi2 = 0.0f;
    st.Rec.WSS_Total = 0.0f;
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        if (!powder_pattern(st, p)) continue;
        Calc_Scor(st, p, cycle, marker);
        const float w = st.Pat.W_PAT(p) * st.Pat.Residual(p);
        // WSS_Total gathers the weighted residuals undivided, while chi2 divides each by its own
        // pattern's degrees of freedom.
        st.Rec.WSS_Total += w;
        // The parameters are shared evenly among all patterns, in integer division: 1000 points,
        // 21 parameters and 2 patterns give 1000 - 10 = 990.
        int div = st.Pat.Npts_Bragg(p) - npar / npat;
        if (div < 1) {
            // The caller keeps this flag through the run, so the warning appears once, for the
            // first pattern found short.
            if (!warned) {
                const std::string t =
                    " => WARNING: fewer points with reflections than refined parameters in pattern " + I(p, 3);
                list_line(t);
                screen(st, t);
            }
            warned = true;
            div = 1;
        }
        chi2 += w / float(div);
    }
    return chi2;
}

// Ias 0 orders the peak windows once, with the first cycle's widths: a peak that grows beyond them
// loses its tails while the fit may still report convergence. The widths at ordering, by pattern,
// and the largest growth found since.
struct Window_Watch {
    // Indexed by reflection number from 1, slot 0 being unused. It stays empty until widths are
    // recorded, which the driver takes as nothing to watch.
    std::vector<float> ordered;
    float growth = 0.0f;
    bool warned = false;
};

void record_window_widths(const Engine_State& st, int n, Window_Watch& w) {
    int N = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) N += st.PP.Phase_Nref(ph, n);
    // Keeps the reflection count of all phases within the rows REFS has, so the copy below can't
    // read past them.
    N = std::clamp(N, 0, st.Dyn.REFS.extent(1));
    w.ordered.assign(std::size_t(N) + 1, 0.0f);
    for (int r = 1; r <= N; ++r) w.ordered[std::size_t(r)] = st.Dyn.REFS(r, 1, n);
    w.growth = 1.0f;
}

// Compares the present widths with the recorded ones and returns the largest ratio, or 0 if no
// pair can be compared. The driver stores it over the previous value, so the warning at the end
// judges the last computed widths.
float window_growth(const Engine_State& st, int n, const Window_Watch& w) {
    float g = 0.0f;
    for (std::size_t r = 1; r < w.ordered.size(); ++r) {
        const float h0 = w.ordered[r], h = st.Dyn.REFS(int(r), 1, n);
        // A zero or non-finite width would make the ratio meaningless, so that reflection is
        // passed over.
        if (h0 > 0.0f && std::isfinite(h0) && std::isfinite(h)) g = std::max(g, h / h0);
    }
    return g;
}

// A peak ordered at width 0.20 triggers the warning at 0.31 (ratio 1.55) but not at 0.29 (1.45).
constexpr float Window_Growth_Limit = 1.5f;

void warn_window_growth(const Engine_State& st, int n, float growth, const char* when) {
    const std::string t = " => WARNING: pattern " + I(n, 3) + " (" + std::string(st.Pat.Dat_File(n).trimmed()) +
                          ")" + when + ": peaks up to" + Tessera::fmt_F(growth, 6, 2) +
                          " times as wide as when their windows were ordered (Ias 0 orders them in the first cycle"
                          " only), so their tails are cut: set Ias 1";
    list_line(t);
    screen(st, t);
}

} // namespace

// Takes the first source that gives an answer: the environment variable, the CPUs this process may
// run on, then the hardware's count. The result is at least 1.
int Cycle_Threads() {
    if (const char* e = std::getenv("CRVK_THREADS")) {
        char* end = nullptr;
        const long v = std::strtol(e, &end, 10);
        // The whole string has to be a number of at least 1: "8" is taken, while "8x", "0" or an
        // empty value falls through to the CPU count. Values above 1024 are cut to 1024.
        if (end != e && *end == '\0' && v >= 1) return int(std::min(v, 1024L));
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Prefix sums of the work of the computed points pts: a point costs one unit and one more per
// reflection reaching it.
std::vector<double> point_work(const Engine_State& st, int n, const std::vector<int>& pts) {
    const auto& D = st.Dyn;
    const int maxr = st.Dims.MaxREFLX;
    // One entry more than there are points: work[q] is the cost of all points before q and the
    // last entry is the total, also when pts is empty.
    std::vector<double> work(pts.size() + 1, 0.0);
    for (std::size_t q = 0; q < pts.size(); ++q) {
        const auto k = Decode_KR(D.KR(pts[q], n), maxr);
        // Reflections 5..7 make 3, so that point costs 4 units; a zero at either end means that no
        // reflection reaches it.
        const int refl = k.first != 0 && k.last != 0 ? std::max(0, k.last - k.first + 1) : 0;
        work[q + 1] = work[q] + 1.0 + refl;
    }
    return work;
}

// Returns K + 1 positions in the point list; chunk c covers cut[c] up to but not including cut[c +
// 1]. Nothing here looks at the number of threads, which the point loop relies on for results that
// don't depend on it.
std::vector<std::size_t> chunks_of(const std::vector<double>& work, int npar) {
    const std::size_t npts = work.size() - 1;
    // Enough work per chunk to pay for a thread, at most 32 chunks; a large pattern in up to 128
    // chunks, so that the last chunks taken keep many cores busy; their partial normal equations
    // kept within 256 MB.
    constexpr double Min_Chunk_Work = 2048.0, Big_Chunk_Work = 16384.0;
    constexpr int Max_Chunks = 32, Max_Big_Chunks = 128;
    // Estimated bytes of one chunk's accumulator, at 4 bytes a float. It grows with the square of
    // npar, so jobs with many parameters get fewer chunks.
    const double acc_bytes = 4.0 * (double(npar) + 16.0) * (double(npar) + 16.0 + 2.0 * Normal_Accumulator::Batch);
    const int by_memory = int(std::max(1.0, 256.0e6 / acc_bytes));
    const double total = work.back();
    const int small = std::clamp(int(total / Min_Chunk_Work), 1, Max_Chunks);
    const int big = int(std::min(double(Max_Big_Chunks), total / Big_Chunk_Work));
    // A total of 100000 units gives small = 32 (48 before the cap) and big = 6, hence 32 chunks;
    // 1000000 units give big = 61, hence 61, as long as the memory bound allows it. The inner max
    // keeps the upper limit at 1 or more.
    const int K = std::clamp(std::max(small, big), 1, std::max(1, std::min(Max_Big_Chunks, by_memory)));
    // Filling with npts sets the closing boundary, as the loop below assigns only the inner ones.
    std::vector<std::size_t> cut(std::size_t(K) + 1, npts);
    cut[0] = 0;
    std::size_t q = 0;
    for (int c = 1; c < K; ++c) {
        // Each boundary falls at the first point where the work done reaches c/K of the total. q
        // never moves back, so the cuts can't cross; a very costly point may leave a neighbouring
        // chunk empty.
        const double target = total * double(c) / double(K);
        while (q < npts && work[q] < target) ++q;
        cut[std::size_t(c)] = q;
    }
    return cut;
}

} // namespace

std::vector<std::size_t> Point_Chunks(const Engine_State& st, int n, const std::vector<int>& pts, int npar) {
    return chunks_of(point_work(st, n, pts), npar);
}

// Must run before Prepare_Axial_Peak for the pattern: it sets the number of peaks and clears their
// flags, so nothing prepared for an earlier pass is taken as valid.
void Begin_Axial_Peaks(const Engine_State& st, Reflection_Work& rw, int n, int nrefl) {
    rw.Axial_On.assign(std::size_t(std::max(nrefl, 0)), 0);
    if (st.Pat.Uni(n) != 0 || nrefl <= 0) return;
    // These arrays only grow, so storage is reused from pass to pass; Axial_On alone tells which
    // entries are current.
    if (rw.Axial.size() < std::size_t(nrefl)) rw.Axial.resize(std::size_t(nrefl));
    if (rw.Axial_Eta.size() < std::size_t(nrefl)) rw.Axial_Eta.resize(std::size_t(nrefl));
}

// Prepares peak k, counted from 1, once the reflection step has run for it, since it reads that
// peak's width and position. Any early return leaves the flag at 0, and the chunk pass then
// computes no profile for the peak.
void Prepare_Axial_Peak(const Engine_State& st, Reflection_Work& rw, int n, int k) {
    const auto& D = st.Dyn;
    if (st.Pat.Uni(n) != 0 || k < 1 || std::size_t(k) > rw.Axial_On.size() || rw.Axial.size() < rw.Axial_On.size())
        return;
    // The peaks whose profile is the axial-divergence shape with the asymmetry on, with the arguments
    // the constant-wavelength point step hands it (the step checks them before it reads a peak).
    const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
    if (ph < 1 || ph > 16) return;
    const int npr = st.PP.Npr(ph, n);
    const float H = D.REFS(k, Refs::Fwhm, n), tth = D.REFS(k, Refs::Position, n);
    // Written as a negated comparison so that a NaN position is rejected as well.
    if ((npr != 7 && npr != 12) || !(tth <= st.Pat.AsyLim(n))) return;
    const auto pp = [&](int slot) { return st.PP.Prof_Par(ph, slot, n); };
    const float S_L = D.SL_I(k, n) + pp(Prof::S_L);
    const float D_L = D.DL_I(k, n) + pp(Prof::D_L);
    TSML_Peak_Shapes::Axial_Peak_Prepare(rw.Axial[std::size_t(k - 1)], H, S_L, D_L, rw.Peak_Pos(k), true, false);
    // Type 7 takes the mixing value stored for the reflection; type 12 builds it from the width,
    // the position and a constant term.
    rw.Axial_Eta[std::size_t(k - 1)] = npr == 7 ? D.GAM(k, n) : pp(Prof::LorStr) * H + pp(Prof::X) * tth + pp(Prof::Shape1);
    // Set last, so a raised flag means that both the shape and its mixing value are filled in.
    rw.Axial_On[std::size_t(k - 1)] = 1;
}

namespace {

// The profiles of the prepared axial-divergence peaks at the chunk's points pts[q0..q1), each peak
// at all its points of the chunk in one call: the points it reaches within Wdt widths.
void axial_chunk_profiles(const Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int n,
                          const std::vector<int>& pts, std::size_t q0, std::size_t q1) {
    // Cleared before any return, because the work object is reused and ranges from an earlier
    // chunk would otherwise be read as this one's.
    pw.Axial_Ranges.clear();
    pw.Axial_Kmin = 0;
    if (rw.Axial_On.empty() || q0 >= q1) return;
    const auto& D = st.Dyn;
    const int maxr = st.Dims.MaxREFLX;
    const int nrefl = int(rw.Axial_On.size());
    // The bounds start crossed; if no point of the chunk has a reflection they stay so, and the
    // function leaves with no ranges.
    int kmin = nrefl + 1, kmax = 0;
    for (std::size_t q = q0; q < q1; ++q) {
        const auto k = Decode_KR(D.KR(pts[q], n), maxr);
        if (k.first == 0 || k.last == 0) continue;
        kmin = std::min(kmin, std::max(k.first, 1));
        kmax = std::max(kmax, std::min(k.last, nrefl));
    }
    if (kmin > kmax) return;
    pw.Axial_Kmin = kmin;
    // One range for each reflection from kmin to kmax, each starting empty with Lo above Hi, so
    // that min and max can widen it.
    pw.Axial_Ranges.assign(std::size_t(kmax - kmin + 1), Point_Work::Axial_Range{std::numeric_limits<int>::max(), -1, 0});
    for (std::size_t q = q0; q < q1; ++q) {
        const int i = pts[q];
        const auto k = Decode_KR(D.KR(i, n), maxr);
        if (k.first == 0 || k.last == 0) continue;
        for (int r = std::max(k.first, kmin); r <= std::min(k.last, kmax); ++r) {
            if (!rw.Axial_On[std::size_t(r - 1)]) continue;
            auto& a = pw.Axial_Ranges[std::size_t(r - kmin)];
            // Lo and Hi are point numbers, not positions in pts, so a range may also take in
            // points that were left out of pts.
            a.Lo = std::min(a.Lo, i);
            a.Hi = std::max(a.Hi, i);
        }
    }
    // The squared window spares a root and an absolute value: with Wdt 10 and a width of 0.2,
    // points up to 2.0 from the peak are kept.
    const float wdt2 = st.Pat.Wdt(n) * st.Pat.Wdt(n);
    std::size_t total = 0;
    for (std::size_t j = 0; j < pw.Axial_Ranges.size(); ++j) {
        auto& a = pw.Axial_Ranges[j];
        const int k = kmin + int(j);
        // Within the window as the point step tests it.
        const float H = D.REFS(k, Refs::Fwhm, n), pos = rw.Peak_Pos(k);
        const auto outside = [&](int i) {
            const float delta = D.TXV(i, n) - pos;
            return (delta / H) * (delta / H) > wdt2;
        };
        while (a.Lo <= a.Hi && outside(a.Lo)) ++a.Lo;
        while (a.Hi >= a.Lo && outside(a.Hi)) --a.Hi;
        // Covers peaks with no point inside the window and also those not prepared: their range
        // was still empty, so the trimming loops never read a point for it.
        if (a.Lo > a.Hi) {
            a = Point_Work::Axial_Range{};
            continue;
        }
        // Ranges are packed end to end in one buffer: lengths 5 and 3 get offsets 0 and 5, and the
        // value for point i lies at Offset + i - Lo.
        a.Offset = total;
        total += std::size_t(a.Hi - a.Lo + 1);
    }
    if (pw.Axial_Points.size() < total) pw.Axial_Points.resize(total);
    for (std::size_t j = 0; j < pw.Axial_Ranges.size(); ++j) {
        const auto& a = pw.Axial_Ranges[j];
        if (a.Lo > a.Hi) continue;
        const int k = kmin + int(j);
        const std::size_t m = std::size_t(a.Hi - a.Lo + 1);
        // The abscissae are passed as a plain span, which relies on the points of a pattern being
        // contiguous in TXV.
        TSML_Peak_Shapes::Axial_Peak_Profiles(rw.Axial[std::size_t(k - 1)], rw.Axial_Eta[std::size_t(k - 1)],
                                              std::span<const float>(&D.TXV(a.Lo, n), m),
                                              std::span(pw.Axial_Points.data() + a.Offset, m));
    }
}

} // namespace

Point_Loop_Steps CW_Steps() {
    using Reflection_Step = void (*)(Engine_State&, Reflection_Work&, int, int, int&, int&);
    // The cast selects the Calc_Reflections_CW with exactly this signature, the one the point loop
    // calls for each reflection.
    return {static_cast<Reflection_Step>(Calc_Reflections_CW), Profile_Normal_Matrix_CW};
}

// Computes one pattern and adds its contribution to RJAC and VX, returning the number of computed
// points whose variance is not usable. The caller must have ordered the reflections and cleared
// the sums and both point counters. An exception from the reflection step is passed on after the
// threads are done.
int Pattern_Point_Loop_CW(Engine_State& st, Cycle_Work& work, int n, int& errG, int& errL,
                          const Point_Loop_Steps& steps, int threads) {
    auto& D = st.Dyn;
    auto& P = st.Pat;
    const int maxr = st.Dims.MaxREFLX;
    const int npts = std::min(P.NPTS(n), D.KR.extent(1));
    const int npar = st.Ctl.MAXS;
    const bool back = bool(P.Back_Cycle(n));

    // Pass 1 (one thread): the points to compute and the reflections they need.
    std::vector<int> pts;
    pts.reserve(std::size_t(npts));
    int last_refl = 0, nonpos = 0;
    for (int i = 1; i <= npts; ++i) {
        const auto k = Decode_KR(D.KR(i, n), maxr);
        if (k.excluded) continue;
        ++P.Npts_Used(n);
        if (k.first != 0 && k.last != 0) {
            // A point that no reflection reaches is still computed when the background is
            // recomputed each cycle; otherwise its calculated value is set to 0 and it gets no
            // chunk work, though it stays counted in Npts_Used.
            ++P.Npts_Bragg(n);
            last_refl = std::max(last_refl, k.last);
        } else if (!back) {
            D.YC(i, n) = 0.0f;
            continue;
        }
        pts.push_back(i);
    }
    // Reflections beyond the last one that a computed point reads are neither stored nor
    // evaluated.
    work.Refl.size(npar, last_refl);
    Begin_Axial_Peaks(st, work.Refl, n, last_refl);

    // Pass 2: the points in chunks of about equal work (a point costs one profile evaluation per
    // reflection reaching it), taken by the threads as they come free. The chunks and the order in
    // which their partial sums enter the normal equations depend on the job alone, so the results
    // are the same on any number of threads.
    const std::vector<double> pt_work = point_work(st, n, pts);
    const std::vector<std::size_t> cut = chunks_of(pt_work, npar);
    const int K = int(cut.size()) - 1;
    // Grows only, so the chunks' buffers carry over to later passes; each chunk resets its own
    // before use.
    if (int(work.Points.size()) < K) work.Points.resize(std::size_t(K));
    // The reflection step (with the reflection's axial-divergence peak) runs on the calling thread,
    // in increasing order, while the other threads take chunks: a chunk starts once the last
    // reflection its points read is done.
    std::vector<int> need(std::size_t(std::max(K, 0)), 0);
    for (int c = 0; c < K; ++c)
        for (std::size_t q = cut[std::size_t(c)]; q < cut[std::size_t(c) + 1]; ++q) {
            const auto k = Decode_KR(D.KR(pts[q], n), maxr);
            if (k.first != 0 && k.last != 0) need[std::size_t(c)] = std::max(need[std::size_t(c)], k.last);
        }
    // Waiting chunks sleep; they are woken when the count passes one of the chunks' needs.
    std::vector<int> wake_at(need);
    std::sort(wake_at.begin(), wake_at.end());
    wake_at.erase(std::unique(wake_at.begin(), wake_at.end()), wake_at.end());
    // Number of the last finished reflection. It only rises, and all reflections up to it may be
    // read.
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr lead_fail;
    const auto reflections = [&] {
        try {
            std::size_t next = 0;
            for (int r = 1; r <= last_refl; ++r) {
                steps.reflection(st, work.Refl, r, n, errG, errL);
                Prepare_Axial_Peak(st, work.Refl, n, r);
                // The release store pairs with the acquire loads in the chunks: a thread that sees
                // r also sees everything written for reflections 1..r.
                done.store(r, std::memory_order_release);
                if (next < wake_at.size() && r >= wake_at[next]) {
                    while (next < wake_at.size() && r >= wake_at[next]) ++next;
                    done.notify_all();
                }
            }
        } catch (...) {
            // An exception is held here for the calling thread. The failed flag goes up before the
            // count is raised below, so a chunk that this wakes sees it and leaves without work.
            lead_fail = std::current_exception();
            failed.store(true);
        }
        // Reached on success and on failure alike. Without it, chunks still waiting after a
        // failure would sleep for ever.
        done.store(std::numeric_limits<int>::max(), std::memory_order_release);
        done.notify_all();
    };
    const Reflection_Work& rw = work.Refl;
    Run_Chunks_After(reflections, K, Work_Threads(pt_work.back(), K, threads), [&](int c, int) {
        // The count is read again after each wake, since a wake may have been meant for a chunk
        // with a smaller need.
        for (int d = done.load(std::memory_order_acquire); d < need[std::size_t(c)]; d = done.load(std::memory_order_acquire))
            done.wait(d, std::memory_order_acquire);
        if (failed.load()) return;
        Point_Work& pw = work.Points[std::size_t(c)];
        pw.reset(npar);
        // Must come before the point loop, which reads these profiles through the chunk's ranges.
        axial_chunk_profiles(st, rw, pw, n, pts, cut[std::size_t(c)], cut[std::size_t(c) + 1]);
        for (std::size_t q = cut[std::size_t(c)]; q < cut[std::size_t(c) + 1]; ++q) {
            const int i = pts[q];
            const auto k = Decode_KR(D.KR(i, n), maxr);
            // The profile step gets the point's reflection range through the work object, so it is
            // set anew for each point.
            pw.KR_First = k.first;
            pw.KR_Last = k.last;
            steps.profile(st, rw, pw, i, n, D.TXV(i, n));
        }
        pw.Acc.finish();
    });
    // Thrown before any partial sum is added, so a failed pass leaves RJAC and VX as they were.
    if (lead_fail) std::rethrow_exception(lead_fail);
    // Float addition depends on its order, so the sums are added by chunk number and not as the
    // threads finish.
    for (int c = 0; c < K; ++c) work.Points[std::size_t(c)].Acc.add_to(D.RJAC, D.VX);
    // Counted after the profile steps, which recompute the variances of weighting scheme 1.
    for (const int i : pts)
        if (!(D.VAR(i, n) > 0.0f) || !std::isfinite(D.VAR(i, n))) ++nonpos;
    return nonpos;
}

void Refinement_Cycles(Engine_State& st, int& status, int npar) { Refinement_Cycles(st, status, npar, Cycle_Options{}); }

// Drives the whole run. status is set to 1 only when chi2 diverges or the equations can't be
// solved, both of which return at once; otherwise it is left as the caller had it.
void Refinement_Cycles(Engine_State& st, int& status, int npar, const Cycle_Options& opt) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    auto& D = st.Dyn;
    const int npat = C.Num_Patterns;
    npar = std::clamp(npar, 0, st.Dims.MaxPARAM);
    // The point loop sizes its derivative rows by MAXS: a count beyond the arrays never reaches it.
    if (C.MAXS < 0 || C.MAXS > st.Dims.MaxPARAM)
        Stop_Warning_Message(st.Msg,
                             " => The number of refined parameters (" + std::to_string(C.MAXS) +
                                 ") is outside 0.." + std::to_string(st.Dims.MaxPARAM) + " (MaxPARAM)",
                             1);
    // Zero or a negative option means that the environment or the machine decides.
    const int threads = opt.threads > 0 ? opt.threads : Cycle_Threads();
    // The steps of each pattern: by its kind and calculation mode, unless the caller gives its own.
    const bool own_steps = opt.steps.reflection && opt.steps.profile;
    std::vector<Point_Loop_Steps> steps(std::size_t(std::max(npat, 0)) + 1);
    for (int p = 1; p <= npat; ++p) steps[std::size_t(p)] = own_steps ? opt.steps : Pattern_Steps(st, p);

    // Before the first cycle.
    const std::string control_line = "Control file *.pcr: " + Job_Code(P).trimmed();
    for (int p = 1; p <= npat; ++p)
        if (P.Patt_Flag(p) != 0) Set_Cycle_Background_Flags(st, p);
    for (int k = 1; k <= npar; ++k) st.Rec.Prev_Shift(k) = 0.0f;
    // Starting this high, the reference is sure to differ from the first chi2, so the test on the
    // change of chi2 can't report convergence in cycle 1.
    float chi2_ref = 1.0e38f, chi2_first = 1.0e38f;
    int marker = 0;
    bool neg_width = false, div_warned = false;
    std::vector<Window_Watch> windows(std::size_t(std::max(npat, 0)) + 1);
    st.Rec.Chi2_Initial = 0.0f;
    // The threads of the run's parallel passes, made at the first and kept to the last cycle.
    Cycle_Work work;
    // Declared after work, hence destroyed before it, so the pool it refers to outlives the scope.
    const Pool_Scope pool_scope(work.Pool);

    // The loop bound is read once, while the test for a user finish reads C.NCY anew.
    const int ncy = C.NCY;
    for (int c = 1; c <= ncy; ++c) {
        // Start of the cycle: the structure factors prepare their phases again.
        Clear_Sfac_Cycle_Flags(st);
        C.Cycle_Now = c;
        screen(st, "   ");
        screen(st, " ===================>>> CYCLE:" + I(c, 4));
        screen(st, "   ");
        screen(st, control_line);
        for (int p = 1; p <= npat; ++p)
            if (P.Patt_Flag(p) != 0) screen(st, "Pattern: " + P.Dat_File(p).trimmed());
        // Every pass below adds to these sums, so what the last cycle left, including its shifts
        // in VX, has to go first.
        for (int k = 1; k <= npar; ++k) {
            D.VX(k) = 0.0f;
            for (int j = 1; j <= npar; ++j) D.RJAC(j, k) = 0.0f;
        }

        // Powder patterns.
        if (C.ICRYG == 0) {
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p)) continue;
                // The intensity factors follow the cell that the last cycle refined.
                Refresh_Intensity_Factors(st, p);
                // With IASG 1 the reflections are ordered anew in each cycle and the windows
                // follow the widths; otherwise only once, and the widths of that moment are kept
                // for the growth check.
                if (c == 1 || C.IASG == 1) {
                    Order_Reflections(st, p, P.NPTS(p));
                    if (C.IASG != 1) record_window_widths(st, p, windows[std::size_t(p)]);
                }
                // The counters must start from 0 because the point loop increments them, and the
                // divisor of chi2 is built from Npts_Bragg.
                P.Npts_Used(p) = P.Npts_Bragg(p) = 0;
                // Done before any point loop, so the calculated profile meets the background of
                // the current parameters.
                if (P.Back_Cycle(p)) Recompute_Cycle_Background(st, p);
            }
            // Profile matching: the intensities are first apportioned from the observed profile under
            // this cycle's peaks and background, so that the equations see them and the calculated
            // profile together; a pass that lags one cycle behind lets the widths and the background
            // chase intensities made with the last cycle's values.
            bool apportioned = false;
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p) || P.Uni(p) != 0 || !Has_Profile_Matching(st, p)) continue;
                int errG = 0, errL = 0;
                Pattern_Point_Loop_CW(st, work, p, errG, errL, steps[std::size_t(p)], threads);
                Apportion_Profile_Matching(st, p);
                // The main pass counts the same points again; without this reset they would count
                // twice.
                P.Npts_Used(p) = P.Npts_Bragg(p) = 0;
                apportioned = true;
            }
            // The first pass also filled the normal equations, for all patterns together, so they
            // are cleared once after the last apportioning.
            if (apportioned)
                for (int k = 1; k <= npar; ++k) {
                    D.VX(k) = 0.0f;
                    for (int j = 1; j <= npar; ++j) D.RJAC(j, k) = 0.0f;
                }
            screen(st, "Calculation of Yi for all points + Normal Matrix & Vector...");
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p)) continue;
                Write_Message_Ints(st.Msg, "Calculation for pattern:", std::array{p});
                int errG = 0, errL = 0, nonpos = 0;
                // For other units no point loop is run, and nonpos and the error flags stay 0.
                if (P.Uni(p) >= 0 && P.Uni(p) <= 2)
                    nonpos = Pattern_Point_Loop_CW(st, work, p, errG, errL, steps[std::size_t(p)], threads);
                if (nonpos > 0)
                    list_line(" => WARNING: points with non-positive variance left out of the fit in pattern " + I(p, 3) +
                              ": " + I(nonpos, 8));
                // An empty list means that no widths were recorded for this pattern, so there is
                // nothing to compare with.
                if (Window_Watch& w = windows[std::size_t(p)]; C.IASG != 1 && !w.ordered.empty()) {
                    w.growth = window_growth(st, p, w);
                    if (w.growth > Window_Growth_Limit && !w.warned) {
                        warn_window_growth(st, p, w.growth, (" at cycle" + I(c, 4)).c_str());
                        w.warned = true;
                    }
                }
                if (errG != 0) {
                    Write_Message_Ints(st.Msg, " W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:", std::array{p});
                    screen(st, " The program continue ... but check FWHM parameters next run!");
                    neg_width = true;
                }
                if (errL != 0) {
                    Write_Message_Ints(st.Msg, " W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:", std::array{p});
                    screen(st, " The program continue ... but check FWHM parameters next run!");
                    neg_width = true;
                }
            }
        }

        // Integrated intensities: the calculation (or simulation) of each pattern, Laue data by their own.
        for (int p = 1; p <= npat; ++p) {
            if (Laue_Pattern(st, p)) Laue_Cycle_Pass(st, p, npar);
            if (Integrated_Pattern(st, p)) Integrated_Cycle_Pass(st, p, npar);
        }

        // A simulation makes one pass.
        if (std::abs(P.Job(1)) > 1 && P.Job(1) != 4) break;

        // Agreement of the cycle.
        if (npar > 0) screen(st, " Solving L.S. equations...");
        float chi2 = global_chi2(st, c, marker, npar, div_warned);
        for (int p = 1; p <= npat; ++p)
            if (Integrated_Pattern(st, p)) chi2 += Integrated_Cycle_Chi2(st, p, c, C.ISHOR == 0);
        for (int p = 1; p <= npat; ++p)
            if (Laue_Pattern(st, p)) chi2 += Laue_Cycle_Chi2(st, p, c);
        // Tested before the divergence check, because a comparison with NaN is false and would let
        // the cycle go on.
        if (!std::isfinite(chi2))
            Stop_Warning_Message(st.Msg, " => Non-finite chi2 at cycle " + I(c, 4) + ": check the data and the model", 1);
        st.Rec.Chi2_Global = chi2;

        // Divergence.
        if (c == 1) {
            if (st.Rec.Chi2_Initial < 1.0e-4f) st.Rec.Chi2_Initial = chi2;
            // Divergence is measured against the first cycle for the rest of the run: starting
            // from chi2 = 4, the run ends once chi2 exceeds 20000.
            chi2_first = chi2;
        } else if (chi2 > 5000.0f * chi2_first) {
            list_line(" ==> Strong DIVERGENCE!!, at cycle no.:" + I(c, 4));
            list_line("  -> Please, fix some parameters in order to determine the origin of divergence");
            list_line("  -> Check wrong box constraints, 0-initial values, etc");
            list_line(" => Chi2_Previous: " + G(chi2_first));
            list_line(" => Chi2__Current: " + G(chi2));
            screen(st, "==> Strong DIVERGENCE!!, at cycle no.:" + I(c, 4));
            screen(st, "==> Please, fix some parameters in order to determine the origin of divergence");
            screen(st, "==> Check wrong box constraints, 0-initial values, etc");
            Stop_Warning_Message(st.Msg, "Unrecoverable divergence!! ", 0);
            screen(st, "WARNING: Abnormal end, final calculations and writing...");
            status = 1;
            return;
        }

        // Restraints and solution.
        if (st.Rec.RESTRAINTS_FLAG) Distance_Angle_Restraints(st, chi2);
        // Checked before solving, while a bad sum can still be traced to its own parameter; the
        // solver mixes all rows.
        for (int k = 1; k <= npar; ++k)
            if (!std::isfinite(D.VX(k)) || !std::isfinite(D.RJAC(k, k)))
                Stop_Warning_Message(st.Msg, " => Non-finite normal equations for parameter " + D.NAMPAR(k).trimmed() +
                                                 " (no." + I(k, 4) + ") at cycle " + I(c, 4),
                                     1);
        // Replaces the sums by the solution: from here on VX holds the shifts, and the convergence
        // test takes its standard deviations from the diagonal of RJAC.
        if (!Solve_Normal_Equations(st, c)) {
            status = 1;
            return;
        }
        for (int k = 1; k <= npar; ++k)
            if (!std::isfinite(D.VX(k)) || !std::isfinite(D.RJAC(k, k)))
                Stop_Warning_Message(st.Msg, " => Non-finite shift of parameter " + D.NAMPAR(k).trimmed() + " (no." +
                                                 I(k, 4) + ") at cycle " + I(c, 4),
                                     1);

        // Results of the cycle.
        Write_Message_Ints(st.Msg, " Writing results for cycle", std::array{c});
        // The shifts are applied first, as the argument of the call, so the results are written
        // after the parameters have moved.
        Write_Cycle_Results(st, Apply_Shifts(st, c), marker);

        // Live plot and finish request (the console build has neither).
        const int ls2 = P.Ls2(1);
        if (ls2 == 4 || ls2 == -4) Update_Live_Plot(st.Msg, C.Cycle_Now);
        // Raising the cycle number past NCY is the signal that the user finish test below looks
        // for: with NCY 10 it becomes 11.
        if (ls2 == -4 && Check_Stop_Request(st.Msg)) C.Cycle_Now = C.NCY + 1;
        if (ls2 == 5) Write_Cycle_Viewer_Files(st);

        // User finish.
        if (C.NCY < C.Cycle_Now) {
            Write_Message_Ints(st.Msg, " Termination forced by user at cycle", std::array{c});
            screen(st, " The program proceeds with final calculations");
            break;
        }

        // Convergence.
        bool converged = false;
        // Without DIV_CHECK, a change of chi2 of 0.001 or less from the last reference ends the
        // run, whatever the size of the shifts.
        if (!C.DIV_CHECK) {
            if (std::fabs(chi2_ref - chi2) > 0.001f) chi2_ref = chi2;
            else converged = true;
        } else {
            // In this mode chi2 has to fall in every cycle; an equal or higher value stops the
            // run.
            if (C.IDUM == 2) {
                if (chi2_ref - chi2 > 0.0f) {
                    chi2_ref = chi2;
                } else {
                    Write_Message_Ints(st.Msg, " STOP at cycle", std::array{c});
                    screen(st, " because of divergence");
                    Stop_Warning_Message(st.Msg, " STOP because of divergence", 1);
                }
            }
            // With nothing to refine there is no shift to test, and one cycle is enough.
            if (npar < 1) {
                converged = true;
            } else {
                int kmax = 1;
                // Starts below any absolute value, so the first parameter is always taken; rsigned
                // keeps the sign for the message.
                float rmax = -1.0f, rsigned = 0.0f;
                for (int k = 1; k <= npar; ++k) {
                    // Shift relative to EPS standard deviations: EPS 0.1 and a diagonal of 0.04
                    // allow 0.02, so a shift of 0.03 gives 1.5 and another cycle. The floor of
                    // 1e-7 prevents a division by zero.
                    const float r = D.VX(k) / std::max(C.EPS * std::sqrt(std::fabs(D.RJAC(k, k))), 1.0e-7f);
                    if (std::fabs(r) > rmax) {
                        rmax = std::fabs(r);
                        rsigned = r;
                        kmax = k;
                    }
                }
                if (rmax > 1.0f) {
                    screen(st, " Conv. not yet reached -> [Max] Shift(" + D.NAMPAR(kmax).trimmed() +
                                   ")/(eps*Sigma)=" + Tessera::write_format("(F10.3)", {rsigned}).records.at(0) + " abs> 1");
                } else {
                    converged = true;
                }
            }
        }
        // If the cycles run out here, the loop ends without the final pass below, which is for
        // converged runs only.
        if (!converged) continue;

        // The final pass.
        marker = 123;
        // Zero shifts let the same Apply_Shifts and writing steps run once more without moving the
        // parameters again.
        for (int k = 1; k <= npar; ++k) D.VX(k) = 0.0f;
        C.Cycle_Now = C.NCY;
        if (C.ICRYG == 0) {
            // Repeats the agreement sums with the final marker; the profile itself is not
            // recomputed.
            const float chi2f = global_chi2(st, c, marker, npar, div_warned);
            if (!std::isfinite(chi2f))
                Stop_Warning_Message(st.Msg, " => Non-finite chi2 at cycle " + I(c, 4) + ": check the data and the model", 1);
            st.Rec.Chi2_Global = chi2f;
        }
        Write_Cycle_Results(st, Apply_Shifts(st, c), 123);
        break;
    }

    // Calculated pattern of a simulation into the live plot.
    if (std::abs(P.Ls2(1)) == 4 && std::abs(P.Job(1)) > 1 && C.ICRYG != 4) {
        // YC holds the peaks alone, so the background is added to give the full simulated pattern;
        // the loop stops at the room Y has.
        for (int i = 1; i <= std::min(P.NPTS(1), D.Y.extent(1)); ++i) D.Y(i, 1) = D.YC(i, 1) + D.BK(i, 1);
        Update_Live_Plot(st.Msg, 1);
    }
    // Repeats the warning for the last widths, even if one was given during the cycles. The early
    // returns with status 1 don't come this far.
    for (int p = 1; p <= npat; ++p)
        if (const Window_Watch& w = windows[std::size_t(p)]; w.growth > Window_Growth_Limit)
            warn_window_growth(st, p, w.growth, " at the end");
    // Set by any cycle and never cleared, so a negative width that later recovered is still
    // reported.
    if (neg_width) {
        screen(st, "Negative GAUSSIAN and/or LORENTZIAN FWHM detected ...");
        screen(st, "Check the FWHM in the list of reflections given in the OUT file ...");
        screen(st, "Restart, eventually, with new values of half-width parameters ...");
    }
    screen(st, "Normal end, final calculations and writing...");
}

} // namespace refine
