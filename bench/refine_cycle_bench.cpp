// Peak shapes of the engine per point: Profile_Value for the symmetric codes and the axial-divergence
// code, beside the library's pseudo-Voigt with derivatives on the same points, and the TCH widths.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "refine/cycle/peak_profile.hpp"
#include "refine/cycle/tch_widths.hpp"
#include "reflections/peak_shapes.hpp"

namespace {

constexpr int Points = 1000;

std::vector<float> deltas(float H) {
    std::vector<float> d(Points);
    for (int i = 0; i < Points; ++i) d[std::size_t(i)] = (float(i) / Points - 0.5f) * 10.0f * H;
    return d;
}

void BM_Profile_Value(benchmark::State& state) {
    const int npr = int(state.range(0));
    refine::Capture_Messages cap;
    const auto msg = cap.iface();
    refine::Profile_Work w;
    w.size(1, 1);
    std::ostringstream out;
    refine::Peak_Profile_State ps;
    ps.Fwhm = ps.Fwhm_Right = 0.12f;
    ps.Shape_Now = ps.Shape_Right_Now = npr == 6 ? 1.7f : 0.4f;
    ps.Peak_S_L = 0.02f;
    ps.Peak_D_L = 0.015f;
    ps.Peak_Pos = 25.0f;
    ps.Asym_On = true;
    if (npr == 6) refine::Pearson_VII(w, ps, 1, out, msg);
    const auto d = deltas(ps.Fwhm);
    for (auto _ : state) {
        float s = 0;
        for (float x : d) {
            ps.Delta = x;
            ps.Point_Pos = 25.0f + x;
            const float q = (x / ps.Fwhm) * (x / ps.Fwhm);
            s += refine::Profile_Value(w, ps, 1, npr, q, 25.0f, msg) + ps.Slope_Term;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_Profile_Value)->Arg(0)->Arg(5)->Arg(6)->Arg(11)->Arg(7);

// The library's pseudo-Voigt with its derivatives on the same points.
void BM_Library_PseudoVoigt_Peak(benchmark::State& state) {
    const auto d = deltas(0.12f);
    for (auto _ : state) {
        float s = 0;
        for (float x : d) {
            float a, b, c, p;
            TSML_Peak_Shapes::PseudoVoigt_Peak(x, 0.0f, 0.4f, 0.12f, a, b, c, p);
            s += p + a;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_Library_PseudoVoigt_Peak);

void BM_TCH_Widths(benchmark::State& state) {
    for (auto _ : state) {
        float s = 0;
        for (int i = 1; i <= Points; ++i) {
            float H, eta, a, b, c, e;
            const float g = 0.001f * float(i), l = 0.05f;
            refine::TCH_Fwhm_Eta(g, l, H, eta);
            refine::TCH_Derivatives(g, l, H, a, b, c, e);
            s += H + eta + a + e;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_TCH_Widths);

} // namespace

// The least-squares cycle: the accumulation of the normal matrix (20,000 points, 300 parameters) beside
// scipy.linalg.blas.ssyrk on the same matrix, the solution for 500 parameters beside numpy.linalg.inv,
// and whole cycles of a synthetic 50,000-point, 5,000-reflection, 500-parameter job (its own reflection
// and profile steps) at 1 and 8 threads. The peers run in the same process's run through /usr/bin/python3
// on one thread (OPENBLAS_NUM_THREADS=1); their CPU seconds (process_time) are reported as manual times,
// to be read beside the CPU column of ours on a loaded machine.
#include <cstdio>
#include <random>
#include <string>

#include "../refine/cycle/tests/synthetic_job.hpp"
#include "math/matrix_view.hpp"
#include "refine/cycle/normal_equations.hpp"

namespace {

std::vector<float> random_rows(int rows, int cols) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> d(std::size_t(rows) * std::size_t(cols));
    for (auto& v : d) v = u(g);
    return d;
}

void BM_Normal_Accumulation(benchmark::State& state) {
    const int npts = 20000, npar = int(state.range(0));
    const auto D = random_rows(npts, npar + 1);
    refine::Normal_Accumulator acc;
    refine::Array2<float> RJAC({npar, npar});
    refine::Array1<float> VX({npar});
    for (auto _ : state) {
        acc.reset(npar);
        for (int i = 0; i < npts; ++i) acc.add(&D[std::size_t(i) * std::size_t(npar + 1)], 0.5f, 1.0f);
        acc.add_to(RJAC, VX);
        benchmark::DoNotOptimize(RJAC(1, npar));
    }
    state.SetItemsProcessed(state.iterations() * npts);
}
BENCHMARK(BM_Normal_Accumulation)->Arg(300)->Unit(benchmark::kMillisecond);

// Seconds per call of a peer, the best of several calls, printed by a small python3 program.
double peer_seconds(const std::string& program) {
    const std::string cmd = "OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 MKL_NUM_THREADS=1 /usr/bin/python3 -c '" + program + "'";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1.0;
    double s = -1.0;
    if (std::fscanf(f, "%lf", &s) != 1) s = -1.0;
    pclose(f);
    return s;
}

void report_peer(benchmark::State& state, const std::string& program) {
    const double s = peer_seconds(program);
    for (auto _ : state) state.SetIterationTime(s > 0 ? s : 1.0);
    if (s <= 0) state.SkipWithError("peer not available");
}

void BM_Peer_Scipy_Ssyrk(benchmark::State& state) {
    report_peer(state, "import numpy as np, time\n"
                       "from scipy.linalg.blas import ssyrk\n"
                       "a = np.asfortranarray(np.random.default_rng(7).uniform(-1, 1, (20000, 300)).astype(np.float32))\n"
                       "best = 1e9\n"
                       "for i in range(5):\n"
                       "    t = time.process_time(); c = ssyrk(0.5, a, trans=1); best = min(best, time.process_time() - t)\n"
                       "print(best)\n");
}
BENCHMARK(BM_Peer_Scipy_Ssyrk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Invert_Normal_Matrix(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto B = random_rows(n, n);
    std::vector<float> A0(std::size_t(n) * std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) A0[std::size_t(j) * n + i] = (i == j ? float(n) : 0.0f) + 0.1f * (B[std::size_t(i) * n + j] + B[std::size_t(j) * n + i]);
    std::vector<float> A, b(std::size_t(n), 1.0f);
    for (auto _ : state) {
        state.PauseTiming();
        A = A0;
        state.ResumeTiming();
        float cond = 0.0f;
        refine::Invert_Normal_Matrix(Tessera::col_major(A.data(), n, n, n), b.data(), n, cond);
        benchmark::DoNotOptimize(cond);
    }
}
BENCHMARK(BM_Invert_Normal_Matrix)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Peer_Numpy_Inv(benchmark::State& state) {
    report_peer(state, "import numpy as np, time\n"
                       "r = np.random.default_rng(7).uniform(-1, 1, (500, 500))\n"
                       "a = (500 * np.eye(500) + 0.1 * (r + r.T)).astype(np.float32)\n"
                       "best = 1e9\n"
                       "for i in range(10):\n"
                       "    t = time.process_time(); x = np.linalg.inv(a); best = min(best, time.process_time() - t)\n"
                       "print(best)\n");
}
BENCHMARK(BM_Peer_Numpy_Inv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole cycle (ordering, background, both passes, chi2, solution) of the synthetic job.
void BM_Whole_Cycle(benchmark::State& state) {
    cycle_test::Synthetic_Job job;
    auto st = cycle_test::Make_Job(job, 50000, 5000, 0, 497);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    refine::Cycle_Options opt;
    opt.steps = job.steps();
    opt.threads = int(state.range(0));
    for (auto _ : state) {
        int status = 0;
        refine::Refinement_Cycles(*st, status, job.npar, opt);
        benchmark::DoNotOptimize(st->Dyn.VX(1));
        cap.lines.clear();
    }
}
BENCHMARK(BM_Whole_Cycle)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The micro-structure models of one reflection with their derivatives: quartic strain with its 15
// coefficients (class -1), the cubic-harmonic size to order 8 and the 21-coefficient shift form,
// over 5,000 reflections (the time of one cycle's calls for a 5,000-reflection phase).
#include "../refine/cycle/tests/cycle_test_state.hpp"
#include "refine/cycle/microstructure_models.hpp"

namespace {

void BM_Microstructure_Models(benchmark::State& state) {
    auto st = cycle_test::Small_State(10, 6000, 30, 10);
    st->Pat.Uni(1) = 0;
    st->Pat.Lambda1_2(1, 1) = st->Pat.Lambda1_2(2, 1) = 1.54056f;
    const float cell[6] = {5.2f, 6.1f, 7.3f, 90.0f, 104.0f, 90.0f};
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = cell[i];
    const refine::Metric_Coefficients g{0.0394f, 0.0269f, 0.0200f, 0.0f, 0.0107f, 0.0f};
    for (int k = 18; k <= 84; ++k) st->PP.Prof_Par(1, k, 1) = 0.01f * float(k % 7 + 1);
    st->Ph.Str(1) = 1;
    st->Ph.Strain_Model(1) = 1;
    st->Ph.Size_Model(1) = 17;
    st->Ph.ModS(1) = 101;
    std::vector<refine::Micro_Vec3> hkl;
    for (int h = -10; h <= 10 && hkl.size() < 5000; ++h)
        for (int k = 0; k <= 10 && hkl.size() < 5000; ++k)
            for (int l = 1; l <= 12 && hkl.size() < 5000; ++l) hkl.push_back({float(h), float(k), float(l)});
    refine::Micro_Derivatives gs, zs, rs;
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t r = 0; r < hkl.size(); ++r) {
            const auto& h = hkl[r];
            const float M = refine::Inverse_D2(g, h);
            sum += refine::STRAIN(*st, 1, int(r) + 1, h, 1, M, g, &gs);
            sum += refine::Size_Broadening(*st, 1, int(r) + 1, 1, h, 1, M, g, &zs);
            sum += refine::Hkl_Shift(*st, 1, int(r) + 1, 1, h, 1, 0.3f, M, g, &rs);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(gs);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(hkl.size()));
}
BENCHMARK(BM_Microstructure_Models)->Unit(benchmark::kMicrosecond);

} // namespace
