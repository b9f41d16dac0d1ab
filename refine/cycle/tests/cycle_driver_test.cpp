// The cycles on a synthetic job: the point loop on several threads against one thread, the exits of
// the driver (no cycles, no parameters, a singular parameter, a strong divergence, the Dum 2 stop, a
// finish request) and the bad input of the point loop (excluded points, non-positive variances,
// non-finite sums).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "listing_capture.hpp"
#include "math/fortran_format.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "synthetic_job.hpp"

namespace {

using namespace refine;
using cycle_test::Has_Line;
using cycle_test::Synthetic_Job;

struct Result {
    float zero, W, bk;
    std::vector<float> sigma, inten;
};

// Cycles of the synthetic job with `threads` threads, the shifts applied after each.
Result refine_job(int threads, int cycles) {
    Synthetic_Job job;
    auto st = cycle_test::Make_Job(job, 3000, 30);
    Capture_Messages cap;
    st->Msg = cap.iface();
    Cycle_Options opt;
    opt.steps = job.steps();
    opt.threads = threads;
    for (int c = 0; c < cycles; ++c) {
        int status = 0;
        Refinement_Cycles(*st, status, job.npar, opt);
        EXPECT_EQ(status, 0);
        cycle_test::Apply_Shifts(*st, job);
    }
    Result r{job.zero, job.W, st->Pat.Glb_Par(14, 1), {}, job.inten};
    for (int k = 1; k <= job.npar; ++k) r.sigma.push_back(std::sqrt(st->Dyn.RJAC(k, k)));
    return r;
}

TEST(RefinementCycles, AnyThreadCountGivesTheSameResults) {
    // The point loop's chunks and the order of their sums follow from the job, not the thread count:
    // one, three and eight threads give the same bits.
    const Result one = refine_job(1, 12), three = refine_job(3, 12), eight = refine_job(8, 12);
    for (const Result* r : {&three, &eight}) {
        EXPECT_EQ(one.zero, r->zero);
        EXPECT_EQ(one.W, r->W);
        EXPECT_EQ(one.bk, r->bk);
        EXPECT_EQ(one.inten, r->inten);
        EXPECT_EQ(one.sigma, r->sigma);
    }
    // And the fit found the truth the data were made from.
    EXPECT_NEAR(one.zero, 0.01f, 3.0f * one.sigma[0]);
    EXPECT_NEAR(one.W, 0.012f, 3.0f * one.sigma[1]);
    EXPECT_NEAR(one.bk, 100.0f, 3.0f * one.sigma[2]);
}

TEST(RunChunks, ThePoolOfARunServesEveryCall) {
    // Calls with different thread counts on one pool: every chunk once, thread numbers below the count,
    // a chunk's exception rethrown after the others ran (the lowest first) and the pool still usable,
    // and a call from inside a chunk (the pool busy) on threads of its own.
    Chunk_Pool pool;
    const Pool_Scope scope(pool);
    for (int threads : {3, 8, 1, 8, 2, 5}) {
        std::vector<int> ran(200, 0);
        std::atomic<int> bad_thread{0}, inner{0};
        Run_Chunks(200, threads, [&](int c, int w) {
            if (w < 0 || w >= threads) ++bad_thread;
            ++ran[std::size_t(c)];
            if (c % 50 == 0) Run_Chunks(4, 2, [&](int, int) { ++inner; });
        });
        EXPECT_EQ(ran, std::vector<int>(200, 1)) << threads;
        EXPECT_EQ(bad_thread.load(), 0) << threads;
        EXPECT_EQ(inner.load(), 16) << threads;
        std::atomic<int> count{0};
        try {
            Run_Chunks(40, threads, [&](int c, int) {
                ++count;
                if (c == 31 || c == 7) throw std::runtime_error("chunk " + std::to_string(c));
            });
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "chunk 7");
        }
        EXPECT_EQ(count.load(), 40);
    }
}

// The tuner keeps a trial count only when it is faster per unit of work, and leaves long calls alone.
TEST(RunChunks, TunerKeepsTheFasterCount) {
    // seconds per unit of work on t threads: best at 4 of 16
    const auto rate = [](int t) { return 1e-7 * (16.0 / t + t); };
    Thread_Tuner tuner;
    std::vector<int> used;
    for (int call = 0; call < 40; ++call) {
        const int t = tuner.pick(16);
        used.push_back(t);
        tuner.done(rate(t) * 1e4, 1e4);
    }
    EXPECT_EQ(used[0], 16); // the warm-up and the first timing on the most threads
    EXPECT_EQ(used[1], 16);
    EXPECT_EQ(used[2], 8);
    EXPECT_EQ(std::count(used.begin() + 20, used.end(), 4), 17) << "4 kept between the trials of 8 and 2";
    // A call of more than 20 ms keeps the most threads; a new most starts again.
    Thread_Tuner big;
    for (int call = 0; call < 20; ++call) {
        EXPECT_EQ(big.pick(12), 12);
        big.done(0.05, 1e6);
    }
    EXPECT_EQ(big.pick(6), 6);
}

TEST(RunChunks, ThreadsFollowTheWorkAndTheRoundsOfChunks) {
    // No more threads than the work pays for, and none that leave the rounds of chunks as they are:
    // 32 chunks take 3 rounds on 11 threads as on 15.
    struct Case {
        double work;
        int chunks, threads, want;
    } const cases[] = {{1.0e9, 32, 15, 11}, {1.0e9, 32, 8, 8}, {1.0e9, 32, 40, 32}, {1.0e9, 128, 15, 15},
                       {1.0e9, 49, 15, 13}, {1500.0, 32, 15, 1}, {10000.0, 32, 15, 5}, {1.0e9, 0, 8, 1}};
    for (const Case& c : cases) EXPECT_EQ(Work_Threads(c.work, c.chunks, c.threads), c.want) << c.chunks << " " << c.threads;
    // More threads offered never give fewer, nor more rounds.
    for (int K : {1, 7, 32, 49, 128})
        for (int t = 1; t < 40; ++t) {
            const int a = Work_Threads(1.0e9, K, t), b = Work_Threads(1.0e9, K, t + 1);
            EXPECT_LE(a, b) << K << " " << t;
            EXPECT_LE(a, t);
            EXPECT_EQ((K + a - 1) / a, (K + std::min(t, K) - 1) / std::min(t, K)) << K << " " << t;
        }
}

TEST(RefinementCycles, PointChunksBalanceTheWork) {
    // The synthetic job splits into several chunks, each a run of points, of about equal work.
    Synthetic_Job job;
    auto st = cycle_test::Make_Job(job, 3000, 30);
    Capture_Messages cap;
    st->Msg = cap.iface();
    Cycle_Options opt;
    opt.steps = job.steps();
    int status = 0;
    Refinement_Cycles(*st, status, job.npar, opt); // orders the reflections under the points
    std::vector<int> pts;
    for (int i = 1; i <= st->Pat.NPTS(1); ++i) pts.push_back(i);
    const auto cut = Point_Chunks(*st, 1, pts, job.npar);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.front(), 0u);
    EXPECT_EQ(cut.back(), pts.size());
    for (std::size_t c = 1; c < cut.size(); ++c) EXPECT_LT(cut[c - 1], cut[c]);
}

TEST(RefinementCycles, ALargePatternEndsInSmallerChunks) {
    // Points of equal work: a small pattern in chunks of equal size; a large one in many, its last
    // eighth of the work in chunks a quarter of the others, so that the threads run out together.
    const auto prefix = [](int npts, double each) {
        std::vector<double> w(std::size_t(npts) + 1, 0.0);
        for (int q = 0; q < npts; ++q) w[std::size_t(q) + 1] = w[std::size_t(q)] + each;
        return w;
    };
    const auto small = Point_Chunks_Of_Work(prefix(6000, 20.0), 32);
    ASSERT_EQ(small.size(), 33u);
    for (std::size_t c = 1; c < small.size(); ++c) EXPECT_NEAR(double(small[c] - small[c - 1]), 187.5, 1.0);
    const auto big = Point_Chunks_Of_Work(prefix(54000, 200.0), 63);
    ASSERT_EQ(big.size(), 128u + 48u + 1u);
    EXPECT_EQ(big.front(), 0u);
    EXPECT_EQ(big.back(), 54000u);
    for (std::size_t c = 1; c < big.size(); ++c) {
        const double size = double(big[c] - big[c - 1]);
        EXPECT_NEAR(size, c <= 112 ? 421.875 : 105.47, 1.0) << c;
    }
}

TEST(RefinementCycles, ThreadCountFromTheEnvironment) {
    setenv("CRVK_THREADS", "3", 1);
    EXPECT_EQ(Cycle_Threads(), 3);
    setenv("CRVK_THREADS", "x", 1);
    EXPECT_GE(Cycle_Threads(), 1);
    unsetenv("CRVK_THREADS");
    EXPECT_GE(Cycle_Threads(), 1);
}

struct Job_Run {
    Synthetic_Job job;
    std::unique_ptr<Engine_State> st;
    Capture_Messages cap;
    Cycle_Options opt;
    int status = 0;
    explicit Job_Run(int extra_par = 0, int npts = 600, int nrefl = 6) {
        st = cycle_test::Make_Job(job, npts, nrefl, extra_par);
        st->Msg = cap.iface();
        opt.steps = job.steps();
        opt.threads = 2;
    }
    void go() { Refinement_Cycles(*st, status, st->Ctl.MAXS, opt); }
};

TEST(RefinementCycles, NoCycles) {
    Job_Run r;
    r.st->Ctl.NCY = 0;
    r.go();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.job.profile_calls, 0);
    EXPECT_EQ(r.st->Ctl.Cycle_Now, 0);
    EXPECT_TRUE(Has_Line(r.cap.lines, "Normal end, final calculations and writing..."));
}

TEST(RefinementCycles, NoParametersConvergeAtTheFirstCycle) {
    Job_Run r;
    r.st->Ctl.MAXS = 0;
    r.st->Ctl.DIV_CHECK = true;
    r.st->Ctl.NCY = 5;
    r.go();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.job.profile_calls, 600);
    EXPECT_EQ(r.st->Ctl.Cycle_Now, 5); // the final pass
    EXPECT_GT(r.st->Rec.Chi2_Global, 0.0f);
}

TEST(RefinementCycles, ParameterCountBeyondTheArraysStops) {
    // A count the set-up never checked (a caller's own state) must not size rows past MaxPARAM.
    Job_Run r;
    r.st->Ctl.MAXS = r.st->Dims.MaxPARAM + 2;
    EXPECT_THROW(r.go(), Fatal_Stop);
    EXPECT_EQ(r.job.profile_calls, 0);
}

TEST(RefinementCycles, SingularParameterEndsWithStatusOne) {
    Job_Run r(1);
    cycle_test::Listing_Capture out("cyc_singular");
    r.go();
    EXPECT_EQ(r.status, 1);
    const int k = r.job.npar;
    EXPECT_TRUE(out.has(" ==> Singular matrix!!, problem with parameter no.:" + Tessera::fmt_I(k, 4) + " -> Par_" +
                        std::to_string(k)));
    EXPECT_FALSE(Has_Line(r.cap.lines, "Normal end"));
}

TEST(RefinementCycles, StrongDivergence) {
    Job_Run r;
    r.st->Ctl.NCY = 3;
    auto profile = r.opt.steps.profile;
    r.opt.steps.profile = [&r, profile](Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x) {
        r.job.yc_factor = st.Ctl.Cycle_Now == 2 ? 3000.0f : 1.0f;
        profile(st, rw, pw, i, n, x);
    };
    r.opt.threads = 1;
    cycle_test::Listing_Capture out("divergence");
    r.go();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(out.has(" ==> Strong DIVERGENCE!!, at cycle no.:   2"));
    EXPECT_TRUE(out.has(" => Chi2_Previous: "));
    EXPECT_TRUE(Has_Line(r.cap.lines, "WARNING: Abnormal end, final calculations and writing..."));
    EXPECT_EQ(r.st->Ctl.Cycle_Now, 2);
}

TEST(RefinementCycles, DumTwoStopsWhenChi2DoesNotDecrease) {
    Job_Run r;
    r.st->Ctl.NCY = 4;
    r.st->Ctl.IDUM = 2;
    r.st->Ctl.DIV_CHECK = true;
    r.st->Ctl.EPS = 1.0e-6f; // never converged by the shifts
    // The shifts are not applied here: the second cycle's chi2 equals the first.
    try {
        r.go();
        ADD_FAILURE();
    } catch (const Fatal_Stop& e) {
        EXPECT_EQ(std::string(e.what()), " STOP because of divergence");
    }
    EXPECT_EQ(r.st->Ctl.Cycle_Now, 2);
    EXPECT_TRUE(Has_Line(r.cap.lines, "Conv. not yet reached -> [Max] Shift("));
}

TEST(RefinementCycles, FinishRequestEndsAfterTheCycle) {
    Job_Run r;
    r.st->Ctl.NCY = 5;
    r.st->Pat.Ls2(1) = -4;
    r.cap.stop = true;
    r.st->Msg = r.cap.iface();
    r.go();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.job.profile_calls, 600);
    EXPECT_TRUE(Has_Line(r.cap.lines, " Termination forced by user at cycle"));
    EXPECT_TRUE(Has_Line(r.cap.lines, "Normal end, final calculations and writing..."));
}

TEST(PatternPointLoop, ExcludedPointsAndNonPositiveVariances) {
    Job_Run r;
    auto& S = *r.st;
    S.Pat.Nex(1) = 1;
    S.Pat.LowT(1, 1) = 0.0f;
    S.Pat.HighT(1, 1) = 100.0f;
    // Every point excluded: no step is called and nothing is added.
    for (int i = 1; i <= 600; ++i) S.Dyn.KR(i, 1) = S.Dims.MaxREFLX;
    Cycle_Work work;
    int eg = 0, el = 0;
    EXPECT_EQ(Pattern_Point_Loop_CW(S, work, 1, eg, el, r.opt.steps, 4), 0);
    EXPECT_EQ(r.job.profile_calls, 0);
    EXPECT_EQ(r.job.reflection_calls, 0);
    EXPECT_EQ(S.Pat.Npts_Used(1), 0);
    EXPECT_EQ(S.Dyn.RJAC(1, 1), 0.0f);

    // Points whose variance is not positive stay out of the sums and are counted.
    Job_Run a, b;
    for (Job_Run* x : {&a, &b}) x->st->Ctl.NCY = 1;
    for (int i : {5, 50, 51, 300}) {
        a.st->Dyn.VAR(i, 1) = 0.0f;
        a.st->Dyn.Y(i, 1) = 1.0e6f; // would dominate the sums if it entered
        b.st->Dyn.VAR(i, 1) = 1.0e30f;
    }
    a.st->Dyn.VAR(52, 1) = -3.0f;
    b.st->Dyn.VAR(52, 1) = 1.0e30f;
    cycle_test::Listing_Capture out("variance");
    a.go();
    b.go();
    EXPECT_TRUE(out.has(" => WARNING: points with non-positive variance left out of the fit in pattern   1:        5"));
    for (int k = 1; k <= a.job.npar; ++k) EXPECT_NEAR(a.st->Dyn.VX(k), b.st->Dyn.VX(k), 1e-3f * std::fabs(b.st->Dyn.VX(k)) + 1e-6f);
}

TEST(PatternPointLoop, ChunksStartOnceTheirReflectionsAreDone) {
    // The reflection step runs on the calling thread while the other threads take chunks: no profile
    // step reads a reflection that is not done, on any thread count; a reflection step that fails
    // stops the loop with its exception (no thread left waiting).
    for (int threads : {1, 4, 8}) {
        Job_Run r(0, 20000, 200);
        std::atomic<int> done{0}, early{0};
        Point_Loop_Steps steps = r.opt.steps;
        steps.reflection = [&, inner = steps.reflection](Engine_State& st, Reflection_Work& rw, int ir, int n, int& eg,
                                                         int& el) {
            inner(st, rw, ir, n, eg, el);
            std::this_thread::sleep_for(std::chrono::microseconds(50)); // the other threads start meanwhile
            done.store(ir);
        };
        steps.profile = [&, inner = steps.profile](Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i,
                                                   int n, float x) {
            if (pw.KR_Last > done.load()) ++early;
            inner(st, rw, pw, i, n, x);
        };
        Cycle_Work work;
        const Pool_Scope scope(work.Pool);
        int eg = 0, el = 0;
        Order_Reflections(*r.st, 1, r.st->Pat.NPTS(1));
        Pattern_Point_Loop_CW(*r.st, work, 1, eg, el, steps, threads);
        EXPECT_EQ(done.load(), 200) << threads;
        EXPECT_EQ(early.load(), 0) << threads;
        steps.reflection = [&](Engine_State&, Reflection_Work&, int ir, int, int&, int&) {
            if (ir == 100) throw std::runtime_error("reflection 100");
        };
        try {
            Pattern_Point_Loop_CW(*r.st, work, 1, eg, el, steps, threads);
            ADD_FAILURE() << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "reflection 100");
        }
    }
}

TEST(RefinementCycles, NonFiniteSumsNeverReachTheState) {
    Job_Run r;
    r.st->Dyn.Y(77, 1) = std::nanf("");
    try {
        r.go();
        ADD_FAILURE();
    } catch (const Fatal_Stop& e) {
        EXPECT_NE(std::string(e.what()).find("at cycle    1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(r.st->Rec.Chi2_Global, 0.0f);
}

} // namespace

namespace {

TEST(RefinementCycles, Chi2DivisorNeverFallsBelowOne) {
    Job_Run r;
    // Only four points outside the excluded regions, nine parameters: the divisor would be -5.
    r.st->Pat.Nex(1) = 2;
    r.st->Pat.LowT(1, 1) = 0.0f, r.st->Pat.HighT(1, 1) = 10.0f + 0.02f * 49.5f;
    r.st->Pat.LowT(2, 1) = 10.0f + 0.02f * 53.5f, r.st->Pat.HighT(2, 1) = 1000.0f;
    cycle_test::Listing_Capture out("divisor");
    r.go();
    EXPECT_TRUE(out.has(" => WARNING: fewer points with reflections than refined parameters in pattern   1"));
    EXPECT_TRUE(Has_Line(r.cap.lines, "WARNING: fewer points with reflections than refined parameters in pattern   1"));
    EXPECT_EQ(r.st->Pat.Npts_Bragg(1), 4);
    EXPECT_TRUE(std::isfinite(r.st->Rec.Chi2_Global));
    EXPECT_NEAR(r.st->Rec.Chi2_Global, r.st->Pat.Residual(1), 1e-6f * r.st->Pat.Residual(1));
}

} // namespace

namespace {

// Peaks twice as wide from the second cycle on: with Ias 0 their windows, ordered in the first cycle,
// cut their tails, which the run says on the screen and in the listing, at the cycle and at the end;
// with Ias 1 the windows follow.
TEST(RefinementCycles, WindowsOutgrownUnderIas0AreReported) {
    const struct {
        int ias;
        float factor;
        const char* times; // as the message writes the growth: a wide one in full, never asterisks
    } cases[] = {{0, 2.0f, "  2.00"}, {1, 2.0f, "  2.00"}, {0, 5000.0f, " 5000.00"}};
    for (const auto [ias, factor, times] : cases) {
        SCOPED_TRACE("Ias " + std::to_string(ias) + ", factor " + std::to_string(factor));
        Job_Run r;
        r.st->Ctl.IASG = ias;
        r.st->Ctl.NCY = 3;
        r.st->Pat.Dat_File(1) = "grow.dat";
        auto reflection = r.opt.steps.reflection;
        r.opt.steps.reflection = [reflection, factor = factor](Engine_State& st, Reflection_Work& rw, int ir, int n, int& eg,
                                                      int& el) {
            reflection(st, rw, ir, n, eg, el);
            if (st.Ctl.Cycle_Now >= 2) st.Dyn.REFS(ir, 1, n) *= factor;
        };
        cycle_test::Listing_Capture out("ias" + std::to_string(ias));
        r.go();
        EXPECT_EQ(r.status, 0);
        const std::string text = ": peaks up to" + std::string(times) +
                                 " times as wide as when their windows were ordered (Ias 0 orders"
                                 " them in the first cycle only), so their tails are cut: set Ias 1";
        for (const char* when : {"at cycle   2", "at the end"}) {
            const std::string line = "WARNING: pattern   1 (grow.dat) " + std::string(when) + text;
            EXPECT_EQ(out.has(line), ias == 0) << when;
            EXPECT_EQ(Has_Line(r.cap.lines, line), ias == 0) << when;
        }
    }
}

} // namespace
