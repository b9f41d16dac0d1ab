// The point loop of a pattern: the reflections in order on the calling thread (or, for the plain
// crystal step, in blocks on all threads) while the other threads take the points in chunks, the
// partial normal equations added in chunk order.
#include "refine/cycle/point_loop.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "math/units.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/host/run_files.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/axial_divergence.hpp"

namespace refine {

int Thread_Request() {
    const char* e = std::getenv("CRVK_THREADS");
    if (!e) return 0;
    char* end = nullptr;
    const long v = std::strtol(e, &end, 10);
    return end != e && *end == '\0' && v >= 1 ? int(std::min(v, 1024L)) : -1;
}

int Cycle_Threads() {
    if (const int n = Thread_Request(); n > 0) return n;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The reflections reaching each computed point (first and last, 0 for none), decoded once a pass.
struct Point_Ranges {
    std::vector<int> first, last;
};

// Prefix sums of the work of the computed points: a point costs one unit and one more per
// reflection reaching it.
std::vector<double> point_work(const Point_Ranges& r) {
    std::vector<double> work(r.first.size() + 1, 0.0);
    for (std::size_t q = 0; q < r.first.size(); ++q) {
        const int refl = r.first[q] != 0 && r.last[q] != 0 ? std::max(0, r.last[q] - r.first[q] + 1) : 0;
        work[q + 1] = work[q] + 1.0 + refl;
    }
    return work;
}

Point_Ranges point_ranges(const Engine_State& st, int n, const std::vector<int>& pts) {
    Point_Ranges r;
    r.first.resize(pts.size());
    r.last.resize(pts.size());
    for (std::size_t q = 0; q < pts.size(); ++q) {
        const auto k = Decode_KR(st.Dyn.KR(pts[q], n), st.Dims.MaxREFLX);
        r.first[q] = k.first;
        r.last[q] = k.last;
    }
    return r;
}

std::vector<std::size_t> chunks_of(const std::vector<double>& work, int npar) {
    const std::size_t npts = work.size() - 1;
    // Enough work per chunk to pay for a thread, at most 32 chunks; a large pattern in up to 128
    // chunks, so that the last chunks taken keep many cores busy; their partial normal equations
    // kept within 256 MB.
    constexpr double Min_Chunk_Work = 2048.0, Big_Chunk_Work = 16384.0;
    constexpr int Max_Chunks = 32, Max_Big_Chunks = 128;
    const double acc_bytes = 4.0 * (double(npar) + 16.0) * (double(npar) + 16.0 + 2.0 * Normal_Accumulator::Batch);
    const int by_memory = int(std::max(1.0, 256.0e6 / acc_bytes));
    const double total = work.back();
    const int small = std::clamp(int(total / Min_Chunk_Work), 1, Max_Chunks);
    const int big = int(std::min(double(Max_Big_Chunks), total / Big_Chunk_Work));
    const int K = std::clamp(std::max(small, big), 1, std::max(1, std::min(Max_Big_Chunks, by_memory)));
    // A large pattern ends in smaller chunks (its last eighth of the work in pieces a quarter of the
    // others), so that the threads run out of work together instead of waiting for the last chunk.
    const int tail = K > Max_Chunks && K + 3 * (K / 8) <= by_memory ? K / 8 : 0;
    std::vector<double> targets;
    for (int c = 1; c <= K - tail; ++c) targets.push_back(total * double(c) / double(K));
    for (int j = 1; j <= 4 * tail; ++j) targets.push_back(total * double(K - tail) / double(K) + total * double(j) / double(4 * K));
    targets.back() = total;
    std::vector<std::size_t> cut(targets.size() + 1, npts);
    cut[0] = 0;
    std::size_t q = 0;
    for (std::size_t c = 1; c < targets.size(); ++c) {
        while (q < npts && work[q] < targets[c - 1]) ++q;
        cut[c] = q;
    }
    return cut;
}

} // namespace

std::vector<std::size_t> Point_Chunks(const Engine_State& st, int n, const std::vector<int>& pts, int npar) {
    return chunks_of(point_work(point_ranges(st, n, pts)), npar);
}

std::vector<std::size_t> Point_Chunks_Of_Work(const std::vector<double>& work, int npar) {
    return work.empty() ? std::vector<std::size_t>{0, 0} : chunks_of(work, npar);
}

void Begin_Axial_Peaks(const Engine_State& st, Reflection_Work& rw, int n, int nrefl) {
    rw.Plan_On.assign(std::size_t(std::max(nrefl, 0)), 0);
    rw.Items_On.assign(std::size_t(std::max(nrefl, 0)), 0);
    if (rw.Items.size() < rw.Items_On.size()) rw.Items.resize(rw.Items_On.size());
    const int npar = st.Ctl.MAXS;
    if (npar > 0 && npar < 65536 && nrefl > 0) {
        rw.Plan_Stride = Plan_Size(npar);
        if (rw.Plans.size() < rw.Plan_Stride * std::size_t(nrefl)) rw.Plans.resize(rw.Plan_Stride * std::size_t(nrefl));
    } else {
        rw.Plan_On.clear();
    }
    rw.Axial_On.assign(std::size_t(std::max(nrefl, 0)), 0);
    if (st.Pat.Uni(n) != 0 || nrefl <= 0) return;
    if (rw.Axial.size() < std::size_t(nrefl)) rw.Axial.resize(std::size_t(nrefl));
    if (rw.Axial_Eta.size() < std::size_t(nrefl)) rw.Axial_Eta.resize(std::size_t(nrefl));
}

namespace {

// What the peak of reflection k is made from, as the constant-wavelength point step hands it to the
// profile.
struct Axial_Args {
    float H = 0, S_L = 0, D_L = 0, Pos = 0;
};

// Marks the peak of reflection k (its eta with it) when its profile takes the axial-divergence shape
// with the asymmetry on, and gives what it is made from.
bool mark_axial_peak(const Engine_State& st, Reflection_Work& rw, int n, int k, Axial_Args& a) {
    const auto& D = st.Dyn;
    if (st.Pat.Uni(n) != 0 || k < 1 || std::size_t(k) > rw.Axial_On.size() || rw.Axial.size() < rw.Axial_On.size())
        return false;
    // The peaks whose profile is the axial-divergence shape with the asymmetry on, with the arguments
    // the constant-wavelength point step hands it (the step checks them before it reads a peak).
    const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
    if (ph < 1 || ph > 16) return false;
    const int npr = st.PP.Npr(ph, n);
    const float H = D.REFS(k, Refs::Fwhm, n), tth = D.REFS(k, Refs::Position, n);
    if ((npr != 7 && npr != 12) || !(tth <= st.Pat.AsyLim(n))) return false;
    const auto pp = [&](int slot) { return st.PP.Prof_Par(ph, slot, n); };
    a = Axial_Args{H, D.SL_I(k, n) + pp(Prof::S_L), D.DL_I(k, n) + pp(Prof::D_L), rw.Peak_Pos(k)};
    rw.Axial_Eta[std::size_t(k - 1)] = npr == 7 ? D.GAM(k, n) : pp(Prof::LorStr) * H + pp(Prof::X) * tth + pp(Prof::Shape1);
    rw.Axial_On[std::size_t(k - 1)] = 1;
    return true;
}

// The parameters the point terms of reflection k reach, once its derivatives are stored; what the
// point step reads of it (its phase's roles, the asymmetry as the step sets it).
void plan_reflection(const Engine_State& st, Reflection_Work& rw, int n, int k) {
    const auto& D = st.Dyn;
    if (k < 1 || std::size_t(k) > rw.Plan_On.size() || rw.Deriv.extent(2) < k || rw.Deriv.extent(1) < st.Ctl.MAXS) return;
    const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
    if (ph < 1 || ph > int(rw.Roles.size()) || D.SPEC_REF(k, n) != 0) return;
    const Derivative_Roles& roles = rw.Roles[std::size_t(ph - 1)];
    if (roles.Off.size() != std::size_t(st.Ctl.MAXS) + 1) return;
    const bool asym_on = D.REFS(k, Refs::Position, n) <= st.Pat.AsyLim(n);
    Plan_Role_Factors(roles, asym_on, &rw.Deriv(1, k), st.Ctl.MAXS, rw.Plans.data() + rw.Plan_Stride * std::size_t(k - 1));
    rw.Plan_On[std::size_t(k - 1)] = 1;
}

// What the point loop makes of reflection k once the reflection step is done with it.
void after_reflection(const Engine_State& st, Reflection_Work& rw, int n, int k, Axial_Args& a) {
    mark_axial_peak(st, rw, n, k, a);
    plan_reflection(st, rw, n, k);
    if (k >= 1 && std::size_t(k) <= rw.Items_On.size()) {
        rw.Items[std::size_t(k - 1)] = CW_Point_Items(st, rw, k, n);
        rw.Items_On[std::size_t(k - 1)] = 1;
    }
}

void make_axial_peak(Reflection_Work& rw, int k, const Axial_Args& a) {
    TSML_Peak_Shapes::Axial_Peak_Prepare(rw.Axial[std::size_t(k - 1)], a.H, a.S_L, a.D_L, a.Pos, true, false);
}

// The marked peaks of one point loop, each made once by the first chunk that reads it (the chunks
// that read it meanwhile wait), so that the reflection step on the calling thread, which the last
// chunks wait for, does not make them too.
struct Axial_Peaks_Once {
    Reflection_Work* rw = nullptr;
    std::vector<Axial_Args> args;                          // element reflection - 1
    std::unique_ptr<std::atomic<unsigned char>[]> state;   // 0 to make, 1 being made, 2 made
    void begin(Reflection_Work& w, int nrefl) {
        rw = &w;
        args.assign(std::size_t(std::max(nrefl, 0)), Axial_Args{});
        state.reset(new std::atomic<unsigned char>[std::size_t(std::max(nrefl, 1))]());
    }
    void ensure(int k) const {
        std::atomic<unsigned char>& s = state[std::size_t(k - 1)];
        unsigned char v = s.load(std::memory_order_acquire);
        if (v == 0 && s.compare_exchange_strong(v, 1, std::memory_order_acq_rel)) {
            // Those waiting are let go even when making it fails (the failure ends the loop).
            struct Release {
                std::atomic<unsigned char>& s;
                ~Release() {
                    s.store(2, std::memory_order_release);
                    s.notify_all();
                }
            } release{s};
            make_axial_peak(*rw, k, args[std::size_t(k - 1)]);
            return;
        }
        while ((v = s.load(std::memory_order_acquire)) != 2) s.wait(v, std::memory_order_acquire);
    }
};

} // namespace

void Prepare_Axial_Peak(const Engine_State& st, Reflection_Work& rw, int n, int k) {
    Axial_Args a;
    if (mark_axial_peak(st, rw, n, k, a)) make_axial_peak(rw, k, a);
}

namespace {

// The window of each prepared axial-divergence peak over the chunk's points pts[q0..q1): the first
// and last point of the chunk it reaches within Wdt widths (element reflection - kmin of ranges).
struct Axial_Chunk {
    int Kmin = 0;
    std::vector<Point_Work::Axial_Range> Ranges;
    // The last block each peak's profiles were made in, kept for the next part of the chunk, which
    // starts in that block when the part boundary falls inside it: its first point (-1 for none) and
    // its profiles (element reflection - Kmin).
    std::vector<int> Carry_Lo;
    std::vector<float> Carry; // six fields of a block each
};

void axial_chunk_windows(const Engine_State& st, const Reflection_Work& rw, const Axial_Peaks_Once& once,
                         Axial_Chunk& ch, int n, const std::vector<int>& pts, const Point_Ranges& kr, std::size_t q0,
                         std::size_t q1) {
    ch.Ranges.clear();
    ch.Carry_Lo.clear();
    ch.Kmin = 0;
    if (rw.Axial_On.empty() || q0 >= q1) return;
    const auto& D = st.Dyn;
    const int nrefl = int(rw.Axial_On.size());
    int kmin = nrefl + 1, kmax = 0;
    for (std::size_t q = q0; q < q1; ++q) {
        if (kr.first[q] == 0 || kr.last[q] == 0) continue;
        kmin = std::min(kmin, std::max(kr.first[q], 1));
        kmax = std::max(kmax, std::min(kr.last[q], nrefl));
    }
    if (kmin > kmax) return;
    // Every marked peak the chunk's points read is made before any is read.
    for (int r = kmin; r <= kmax; ++r)
        if (rw.Axial_On[std::size_t(r - 1)]) once.ensure(r);
    ch.Kmin = kmin;
    ch.Ranges.assign(std::size_t(kmax - kmin + 1), Point_Work::Axial_Range{std::numeric_limits<int>::max(), -1, 0});
    ch.Carry_Lo.assign(ch.Ranges.size(), -1);
    ch.Carry.resize(ch.Ranges.size() * 6 * TSML_Peak_Shapes::Axial_Profile_Block);
    // Points in ascending order whose first and last reflections never fall (the usual order): a
    // reflection's lowest point is that of the first point reaching it, its highest that of the last,
    // so each reflection is visited once from either end. Else every point visits its reflections.
    bool ordered = true;
    {
        int prev_i = std::numeric_limits<int>::min(), prev_first = 0, prev_last = 0;
        for (std::size_t q = q0; q < q1 && ordered; ++q) {
            if (kr.first[q] == 0 || kr.last[q] == 0) continue;
            ordered = pts[q] > prev_i && kr.first[q] >= prev_first && kr.last[q] >= prev_last;
            prev_i = pts[q];
            prev_first = kr.first[q];
            prev_last = kr.last[q];
        }
    }
    if (ordered) {
        int next = kmin; // reflections below next are met already (or by no point)
        for (std::size_t q = q0; q < q1; ++q) {
            if (kr.first[q] == 0 || kr.last[q] == 0) continue;
            const int top = std::min(kr.last[q], kmax);
            for (int r = std::max(kr.first[q], next); r <= top; ++r)
                if (rw.Axial_On[std::size_t(r - 1)]) ch.Ranges[std::size_t(r - kmin)].Lo = pts[q];
            next = std::max(next, top + 1);
        }
        int below = kmax; // reflections above below are met already (or by no point)
        for (std::size_t q = q1; q-- > q0;) {
            if (kr.first[q] == 0 || kr.last[q] == 0) continue;
            const int bottom = std::max(kr.first[q], kmin);
            for (int r = std::min(kr.last[q], below); r >= bottom; --r)
                if (rw.Axial_On[std::size_t(r - 1)]) ch.Ranges[std::size_t(r - kmin)].Hi = pts[q];
            below = std::min(below, bottom - 1);
        }
    } else {
        for (std::size_t q = q0; q < q1; ++q) {
            const int i = pts[q];
            if (kr.first[q] == 0 || kr.last[q] == 0) continue;
            for (int r = std::max(kr.first[q], kmin); r <= std::min(kr.last[q], kmax); ++r) {
                if (!rw.Axial_On[std::size_t(r - 1)]) continue;
                auto& a = ch.Ranges[std::size_t(r - kmin)];
                a.Lo = std::min(a.Lo, i);
                a.Hi = std::max(a.Hi, i);
            }
        }
    }
    const float wdt2 = st.Pat.Wdt(n) * st.Pat.Wdt(n);
    for (std::size_t j = 0; j < ch.Ranges.size(); ++j) {
        auto& a = ch.Ranges[j];
        const int k = kmin + int(j);
        // Within the window as the point step tests it.
        const float H = D.REFS(k, Refs::Fwhm, n), pos = rw.Peak_Pos(k);
        const auto outside = [&](int i) {
            const float delta = D.TXV(i, n) - pos;
            return (delta / H) * (delta / H) > wdt2;
        };
        while (a.Lo <= a.Hi && outside(a.Lo)) ++a.Lo;
        while (a.Hi >= a.Lo && outside(a.Hi)) --a.Hi;
        if (a.Lo > a.Hi) a = Point_Work::Axial_Range{};
    }
}

// The profiles of the chunk's peaks at the points pts[q0..q1) of a part of the chunk, each peak at
// its points there in one call. A peak's points go through the kernel in blocks counted from the first
// point of its window in the chunk, so that each point is computed in the block it has when the
// whole window goes in one call (the same numbers); the part's profiles stay in the cache for the
// point step. A block that the part before made already (the part boundary inside it) is copied.
void axial_part_profiles(const Engine_State& st, const Reflection_Work& rw, Axial_Chunk& ch, Point_Work& pw,
                         int n, const std::vector<int>& pts, const Point_Ranges& kr, std::size_t q0, std::size_t q1) {
    pw.Axial_Ranges.clear();
    pw.Axial_Kmin = 0;
    pw.Axial_Fields = nullptr;
    if (ch.Ranges.empty() || q0 >= q1) return;
    const auto& D = st.Dyn;
    int kmin = std::numeric_limits<int>::max(), kmax = 0;
    for (std::size_t q = q0; q < q1; ++q) {
        if (kr.first[q] == 0 || kr.last[q] == 0) continue;
        kmin = std::min(kmin, kr.first[q]);
        kmax = std::max(kmax, kr.last[q]);
    }
    kmin = std::max(kmin, ch.Kmin);
    kmax = std::min(kmax, ch.Kmin + int(ch.Ranges.size()) - 1);
    if (kmin > kmax) return;
    const int i0 = pts[q0], i1 = pts[q1 - 1];
    constexpr int B = int(TSML_Peak_Shapes::Axial_Profile_Block);
    constexpr std::size_t Fields = 6; // the floats of an Axial_Point
    pw.Axial_Kmin = kmin;
    pw.Axial_Ranges.assign(std::size_t(kmax - kmin + 1), Point_Work::Axial_Range{});
    std::size_t total = 0;
    for (int k = kmin; k <= kmax; ++k) {
        const auto& w = ch.Ranges[std::size_t(k - ch.Kmin)];
        const int lo = std::max(w.Lo, i0), hi = std::min(w.Hi, i1);
        if (lo > hi) continue;
        auto& a = pw.Axial_Ranges[std::size_t(k - kmin)];
        a.Lo = w.Lo + (lo - w.Lo) / B * B;
        a.Hi = std::min(w.Hi, w.Lo + ((hi - w.Lo) / B + 1) * B - 1);
        a.Offset = total;
        total += Fields * std::size_t(a.Hi - a.Lo + 1);
    }
    // In the thread's buffer, so that the chunks a thread takes share its pages.
    thread_local std::vector<float> profiles;
    if (profiles.size() < total) profiles.resize(total);
    pw.Axial_Fields = profiles.data();
    // The derivatives by S_L and D_L only where some parameter of the peak's phase takes them (the
    // derivative roles of the cycle, else always).
    constexpr std::uint32_t axial_bits =
        (std::uint32_t(1) << unsigned(Deriv_Role::Asym_SL)) | (std::uint32_t(1) << unsigned(Deriv_Role::Asym_DL));
    const auto asym_rows = [&](int k) {
        const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        if (ph < 1 || ph > int(rw.Roles.size())) return true;
        const auto& r = rw.Roles[std::size_t(ph - 1)];
        return r.Pattern != n || ((r.Split_On.Roles | r.Split_Off.Roles) & axial_bits) != 0;
    };
    for (std::size_t j = 0; j < pw.Axial_Ranges.size(); ++j) {
        const auto& a = pw.Axial_Ranges[j];
        if (a.Lo > a.Hi) continue;
        const int k = kmin + int(j);
        const std::size_t m = std::size_t(a.Hi - a.Lo + 1);
        const std::size_t c = std::size_t(k - ch.Kmin);
        float* const out = profiles.data() + a.Offset; // field f from out + f m
        float* const carry = ch.Carry.data() + c * Fields * std::size_t(B);
        std::size_t from = 0;
        if (ch.Carry_Lo[c] == a.Lo) {
            from = std::min(m, std::size_t(B));
            for (std::size_t f = 0; f < Fields; ++f) std::copy_n(carry + f * std::size_t(B), from, out + f * m);
        }
        if (from < m)
            TSML_Peak_Shapes::Axial_Peak_Profile_Fields(rw.Axial[std::size_t(k - 1)], rw.Axial_Eta[std::size_t(k - 1)],
                                                        std::span<const float>(&D.TXV(a.Lo + int(from), n), m - from),
                                                        out + from, m, asym_rows(k));
        // The last block, when it reaches past the part (the next part starts in it).
        const std::size_t last = (m - 1) / std::size_t(B) * std::size_t(B);
        if (a.Hi > i1) {
            for (std::size_t f = 0; f < Fields; ++f)
                std::copy(out + f * m + last, out + f * m + m, carry + f * std::size_t(B));
            ch.Carry_Lo[c] = a.Lo + int(last);
        }
    }
}

} // namespace

Point_Loop_Steps CW_Steps() {
    using Reflection_Step = void (*)(Engine_State&, Reflection_Work&, int, int, int&, int&);
    return {static_cast<Reflection_Step>(Calc_Reflections_CW), Profile_Normal_Matrix_CW, Profile_Part_CW};
}

int Pattern_Point_Loop_CW(Engine_State& st, Cycle_Work& work, int n, int& errG, int& errL,
                          const Point_Loop_Steps& steps, int threads, Loop_Output output) {
    const bool values_only = output != Loop_Output::Equations;
    auto& D = st.Dyn;
    auto& P = st.Pat;
    const int maxr = st.Dims.MaxREFLX;
    const int npts = std::min(P.NPTS(n), D.KR.extent(1));
    const int npar = st.Ctl.MAXS;
    const bool back = bool(P.Back_Cycle(n));

    // Pass 1: the points to compute and the reflections they need, the codes decoded on the run's
    // threads (two divisions a point), the points gathered in order on this one.
    thread_local std::vector<KR_Range> own_codes;
    std::vector<KR_Range>& codes = own_codes; // this thread's, for the chunks on the others too
    codes.resize(std::size_t(std::max(npts, 0)));
    {
        constexpr int Per_Chunk = 4096;
        const int chunks = (npts + Per_Chunk - 1) / Per_Chunk;
        Run_Chunks(chunks, Work_Threads(0.25 * double(npts), chunks, threads), [&](int c, int) {
            const int last = std::min(npts, (c + 1) * Per_Chunk);
            for (int i = c * Per_Chunk + 1; i <= last; ++i) codes[std::size_t(i - 1)] = Decode_KR(D.KR(i, n), maxr);
        });
    }
    // The points to compute, gathered only when some will be.
    const bool points = output != Loop_Output::Reflections;
    std::vector<int> pts;
    Point_Ranges kr;
    if (points) {
        pts.reserve(std::size_t(npts));
        kr.first.reserve(std::size_t(npts));
        kr.last.reserve(std::size_t(npts));
    }
    int last_refl = 0, nonpos = 0;
    for (int i = 1; i <= npts; ++i) {
        const KR_Range k = codes[std::size_t(i - 1)];
        if (k.excluded) continue;
        ++P.Npts_Used(n);
        if (k.first != 0 && k.last != 0) {
            ++P.Npts_Bragg(n);
            last_refl = std::max(last_refl, k.last);
        } else if (!back) {
            D.YC(i, n) = 0.0f;
            continue;
        }
        if (!points) continue;
        pts.push_back(i);
        kr.first.push_back(k.first);
        kr.last.push_back(k.last);
    }
    work.Refl.size(npar, last_refl);
    if (!points) {
        // The reflections alone, in order on this thread, without their derivatives: no point is
        // made, so nothing of the point step is prepared (the next loop makes it all again).
        struct Values_Scope {
            Reflection_Work& rw;
            Values_Scope(Reflection_Work& w) : rw(w) { rw.Values_Only = true; }
            ~Values_Scope() { rw.Values_Only = false; }
        } const scope(work.Refl);
        for (int r = 1; r <= last_refl; ++r) steps.reflection(st, work.Refl, r, n, errG, errL);
        return 0;
    }
    Begin_Axial_Peaks(st, work.Refl, n, last_refl);
    Axial_Peaks_Once axial;
    axial.begin(work.Refl, last_refl);

    // Pass 2: the points in chunks of about equal work (a point costs one profile evaluation per
    // reflection reaching it), taken by the threads as they come free. The chunks and the order in
    // which their partial sums enter the normal equations depend on the job alone, so the results
    // are the same on any number of threads.
    const std::vector<double> pt_work = point_work(kr);
    const std::vector<std::size_t> cut = chunks_of(pt_work, npar);
    const int K = int(cut.size()) - 1;
    if (int(work.Points.size()) < K) work.Points.resize(std::size_t(K));
    // A chunk starts once the last reflection its points read is done (with its axial-divergence peak).
    std::vector<int> need(std::size_t(std::max(K, 0)), 0);
    for (int c = 0; c < K; ++c)
        for (std::size_t q = cut[std::size_t(c)]; q < cut[std::size_t(c) + 1]; ++q)
            if (kr.first[q] != 0 && kr.last[q] != 0) need[std::size_t(c)] = std::max(need[std::size_t(c)], kr.last[q]);
    // Waiting chunks sleep; they are woken when the count passes one of the chunks' needs.
    std::vector<int> wake_at(need);
    std::sort(wake_at.begin(), wake_at.end());
    wake_at.erase(std::unique(wake_at.begin(), wake_at.end()), wake_at.end());
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr lead_fail;
    const Reflection_Work& rw = work.Refl;
    // Unit weights: the squared residuals' matrix beside the normal one, for the covariance.
    const bool meat = npar > 0 && st.Pat.Iwg(n) == 2 && std::abs(st.Pat.Job(n)) < 2;
    const auto add_meat = [&] {
        if (!meat) return;
        auto& R = st.Rec;
        if (R.Meat_Size != npar || R.Unit_Weight_Meat.size() != std::size_t(npar) * std::size_t(npar)) return;
        for (int c = 0; c < K; ++c) {
            Normal_Accumulator& m = work.Points[std::size_t(c)].Meat;
            for (int k = 1; k <= npar; ++k)
                for (int j = k; j <= npar; ++j) R.Unit_Weight_Meat[std::size_t(k - 1) * std::size_t(npar) + std::size_t(j - 1)] += m.matrix(k, j);
        }
    };
    const auto point_chunk = [&](int c) {
        for (int d = done.load(std::memory_order_acquire); d < need[std::size_t(c)]; d = done.load(std::memory_order_acquire))
            done.wait(d, std::memory_order_acquire);
        if (failed.load()) return;
        Point_Work& pw = work.Points[std::size_t(c)];
        thread_local Normal_Batch batch;
        pw.Meat_On = meat;
        pw.reset(npar, &batch);
        pw.Values_Only = values_only;
        const std::size_t q0 = cut[std::size_t(c)], q1 = cut[std::size_t(c) + 1];
        thread_local Axial_Chunk ch;
        axial_chunk_windows(st, rw, axial, ch, n, pts, kr, q0, q1);
        // The points in parts whose profiles fit the cache (a point reads those of some hundred peaks).
        constexpr std::size_t Part_Points = std::size_t(Part_Max_Points);
        for (std::size_t p0 = q0; p0 < q1; p0 += Part_Points) {
            const std::size_t p1 = std::min(q1, p0 + Part_Points);
            axial_part_profiles(st, rw, ch, pw, n, pts, kr, p0, p1);
            if (steps.part && steps.part(st, rw, pw, n, pts.data() + p0, kr.first.data() + p0, kr.last.data() + p0,
                                         int(p1 - p0)))
                continue;
            for (std::size_t q = p0; q < p1; ++q) {
                const int i = pts[q];
                pw.KR_First = kr.first[q];
                pw.KR_Last = kr.last[q];
                steps.profile(st, rw, pw, i, n, D.TXV(i, n));
            }
        }
        pw.Acc.finish();
    };
    // No more threads than make the pass faster (timed from here to the end of the pass).
    const std::size_t slot = std::size_t(std::max(n, 1) - 1);
    if (work.Point_Threads.size() <= slot) work.Point_Threads.resize(slot + 1);
    Thread_Tuner& tuner = work.Point_Threads[slot];
    const int T = tuner.pick(Work_Threads(pt_work.back(), K, threads));
    struct Pass_Timer {
        Thread_Tuner& tuner;
        double work;
        bool timed; // a pass of values alone would mislead the choice
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        int uncaught = std::uncaught_exceptions();
        ~Pass_Timer() {
            if (!timed || std::uncaught_exceptions() != uncaught) return;
            tuner.done(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), work);
        }
    } timer{tuner, pt_work.back(), !values_only};

    // The plain crystal step may run on the threads too, in blocks of reflections taken in order
    // before the chunks, once the first reflections made the cycle's set-up on this thread. Each
    // reflection is computed as on one thread; its listing lines are written in order afterwards.
    using Reflection_Step = void (*)(Engine_State&, Reflection_Work&, int, int, int&, int&);
    const auto* fn = steps.reflection.target<Reflection_Step>();
    const bool plain_step = fn && *fn == static_cast<Reflection_Step>(Calc_Reflections_CW);
    int first_shared = 1; // the reflections before it done here, in order
    const bool shared = plain_step && T > 1 && K > 0 && last_refl > 1 && CW_Reflections_Parallel_Safe(st, n, last_refl);
    if (shared) {
        // The roles of the phases are made by the first reflection of a contributing phase.
        do {
            steps.reflection(st, work.Refl, first_shared, n, errG, errL);
            after_reflection(st, work.Refl, n, first_shared, axial.args[std::size_t(first_shared - 1)]);
            ++first_shared;
        } while (first_shared <= last_refl && !CW_Reflection_Roles_Ready(st, work.Refl, n));
    }
    if (shared && first_shared <= last_refl) {
        const int rest = last_refl - first_shared + 1;
        const int per_block = std::clamp(rest / (8 * T), 4, 64);
        const int B = (rest + per_block - 1) / per_block;
        done.store(first_shared - 1, std::memory_order_relaxed);
        // Finished blocks and the first block not yet finished, without a lock: a thread that meets a
        // held lock sleeps, and its wake-up costs more than a block of reflections. The stores and
        // loads are sequentially consistent, so that of two threads finishing blocks at once at least
        // one sees the other's and moves the prefix past both.
        const std::unique_ptr<std::atomic<bool>[]> block_done(new std::atomic<bool>[static_cast<std::size_t>(B)]());
        std::atomic<int> next_block{0};
        std::vector<std::exception_ptr> block_fail(static_cast<std::size_t>(B));
        struct Thread_Part {
            int errG = 0, errL = 0;
            std::vector<CW_Held_Line> lines;
        };
        std::vector<Thread_Part> part(static_cast<std::size_t>(T));
        std::vector<int> block_fail_at(static_cast<std::size_t>(B), 0);
        const auto block = [&](int b, int w) {
            Thread_Part& tp = part[std::size_t(w)];
            const int r0 = first_shared + b * per_block, r1 = std::min(last_refl, r0 + per_block - 1);
            int r = r0;
            try {
                CW_Held_Lines = &tp.lines;
                for (; r <= r1; ++r) {
                    steps.reflection(st, work.Refl, r, n, tp.errG, tp.errL);
                    after_reflection(st, work.Refl, n, r, axial.args[std::size_t(r - 1)]);
                }
                CW_Held_Lines = nullptr;
            } catch (...) {
                CW_Held_Lines = nullptr;
                block_fail[std::size_t(b)] = std::current_exception();
                block_fail_at[std::size_t(b)] = r;
                failed.store(true);
            }
            int reached = -1;
            block_done[std::size_t(b)].store(true);
            for (int nb = next_block.load(); nb < B && block_done[std::size_t(nb)].load();)
                if (next_block.compare_exchange_weak(nb, nb + 1)) {
                    ++nb;
                    reached = nb == B ? last_refl : first_shared + nb * per_block - 1;
                }
            if (failed.load()) reached = std::numeric_limits<int>::max();
            if (reached >= 0) {
                // Stored under no lock; a later store of a smaller prefix must not move it back.
                for (int d = done.load(std::memory_order_relaxed); d < reached;)
                    if (done.compare_exchange_weak(d, reached, std::memory_order_release, std::memory_order_relaxed)) break;
                done.notify_all();
            }
        };
        Run_Chunks(B + K, T, [&](int c, int w) {
            if (c < B)
                block(c, w);
            else
                point_chunk(c - B);
        });
        for (const auto& tp : part) {
            if (tp.errG == -1) errG = -1;
            if (tp.errL == -1) errL = -1;
        }
        std::vector<const CW_Held_Line*> lines;
        for (const auto& tp : part)
            for (const auto& l : tp.lines) lines.push_back(&l);
        std::stable_sort(lines.begin(), lines.end(), [](const CW_Held_Line* a, const CW_Held_Line* b) { return a->ir < b->ir; });
        // As on one thread: the lines up to the first reflection that failed, then its failure.
        int fail_at = std::numeric_limits<int>::max();
        for (int b = 0; b < B && !lead_fail; ++b)
            if (block_fail[std::size_t(b)]) {
                fail_at = block_fail_at[std::size_t(b)];
                lead_fail = block_fail[std::size_t(b)];
            }
        for (const CW_Held_Line* l : lines)
            if (l->ir <= fail_at) Tessera::write_record(Run_Unit::Listing, l->text);
        if (lead_fail) std::rethrow_exception(lead_fail);
        if (!values_only) {
            for (int c = 0; c < K; ++c) work.Points[std::size_t(c)].Acc.add_to(D.RJAC, D.VX);
            add_meat();
        }
        for (const int i : pts)
            if (!(D.VAR(i, n) > 0.0f) || !std::isfinite(D.VAR(i, n))) ++nonpos;
        return nonpos;
    }

    // Otherwise the reflection step runs on the calling thread, in increasing order, while the other
    // threads take chunks: a chunk starts once the last reflection its points read is done.
    done.store(first_shared - 1, std::memory_order_relaxed);
    const auto reflections = [&] {
        try {
            std::size_t next = 0;
            for (int r = first_shared; r <= last_refl; ++r) {
                steps.reflection(st, work.Refl, r, n, errG, errL);
                after_reflection(st, work.Refl, n, r, axial.args[std::size_t(r - 1)]);
                done.store(r, std::memory_order_release);
                if (next < wake_at.size() && r >= wake_at[next]) {
                    while (next < wake_at.size() && r >= wake_at[next]) ++next;
                    done.notify_all();
                }
            }
        } catch (...) {
            lead_fail = std::current_exception();
            failed.store(true);
        }
        done.store(std::numeric_limits<int>::max(), std::memory_order_release);
        done.notify_all();
    };
    Run_Chunks_After(reflections, K, T, [&](int c, int) { point_chunk(c); });
    if (lead_fail) std::rethrow_exception(lead_fail);
    if (!values_only) {
        for (int c = 0; c < K; ++c) work.Points[std::size_t(c)].Acc.add_to(D.RJAC, D.VX);
        add_meat();
    }
    // Counted after the profile steps, which recompute the variances of weighting scheme 1.
    for (const int i : pts)
        if (!(D.VAR(i, n) > 0.0f) || !std::isfinite(D.VAR(i, n))) ++nonpos;
    return nonpos;
}

} // namespace refine
