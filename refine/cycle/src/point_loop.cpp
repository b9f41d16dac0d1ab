// The point loop of a pattern: the reflections once on one thread, then the points in chunks on all
// cores, the partial normal equations added in chunk order.
#include "refine/cycle/point_loop.hpp"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/reflection_order.hpp"

namespace refine {

int Cycle_Threads() {
    if (const char* e = std::getenv("CRVK_THREADS")) {
        char* end = nullptr;
        const long v = std::strtol(e, &end, 10);
        if (end != e && *end == '\0' && v >= 1) return int(std::min(v, 1024L));
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Prefix sums of the work of the computed points pts: a point costs one unit and one more per
// reflection reaching it.
std::vector<double> point_work(const Engine_State& st, int n, const std::vector<int>& pts) {
    const auto& D = st.Dyn;
    const int maxr = st.Dims.MaxREFLX;
    std::vector<double> work(pts.size() + 1, 0.0);
    for (std::size_t q = 0; q < pts.size(); ++q) {
        const auto k = Decode_KR(D.KR(pts[q], n), maxr);
        const int refl = k.first != 0 && k.last != 0 ? std::max(0, k.last - k.first + 1) : 0;
        work[q + 1] = work[q] + 1.0 + refl;
    }
    return work;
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
    std::vector<std::size_t> cut(std::size_t(K) + 1, npts);
    cut[0] = 0;
    std::size_t q = 0;
    for (int c = 1; c < K; ++c) {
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

Point_Loop_Steps CW_Steps() {
    using Reflection_Step = void (*)(Engine_State&, Reflection_Work&, int, int, int&, int&);
    return {static_cast<Reflection_Step>(Calc_Reflections_CW), Profile_Normal_Matrix_CW};
}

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
            ++P.Npts_Bragg(n);
            last_refl = std::max(last_refl, k.last);
        } else if (!back) {
            D.YC(i, n) = 0.0f;
            continue;
        }
        pts.push_back(i);
    }
    work.Refl.size(npar, last_refl);
    for (int r = 1; r <= last_refl; ++r) steps.reflection(st, work.Refl, r, n, errG, errL);

    // Pass 2: the points in chunks of about equal work (a point costs one profile evaluation per
    // reflection reaching it), taken by the threads as they come free. The chunks and the order in
    // which their partial sums enter the normal equations depend on the job alone, so the results
    // are the same on any number of threads.
    const std::vector<double> pt_work = point_work(st, n, pts);
    const std::vector<std::size_t> cut = chunks_of(pt_work, npar);
    const int K = int(cut.size()) - 1;
    if (int(work.Points.size()) < K) work.Points.resize(std::size_t(K));
    const Reflection_Work& rw = work.Refl;
    Run_Chunks(K, Work_Threads(pt_work.back(), K, threads), [&](int c, int) {
        Point_Work& pw = work.Points[std::size_t(c)];
        pw.reset(npar);
        for (std::size_t q = cut[std::size_t(c)]; q < cut[std::size_t(c) + 1]; ++q) {
            const int i = pts[q];
            const auto k = Decode_KR(D.KR(i, n), maxr);
            pw.KR_First = k.first;
            pw.KR_Last = k.last;
            steps.profile(st, rw, pw, i, n, D.TXV(i, n));
        }
    });
    for (int c = 0; c < K; ++c) work.Points[std::size_t(c)].Acc.add_to(D.RJAC, D.VX);
    // Counted after the profile steps, which recompute the variances of weighting scheme 1.
    for (const int i : pts)
        if (!(D.VAR(i, n) > 0.0f) || !std::isfinite(D.VAR(i, n))) ++nonpos;
    return nonpos;
}

} // namespace refine
