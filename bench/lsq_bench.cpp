// A float lmder fit of ten Gaussian peaks (30 parameters) to 10^4 points, beside scipy.optimize.leastsq
// (MINPACK's double lmder) on the same problem and start, timed in the same run through /usr/bin/python3
// (its figure is the best of its repeats). Both sides use the same cheap model with its analytic
// Jacobian; the model's own time is measured on each side and reported as a counter, so the kernels can
// be compared with it subtracted. The fit allocates nothing inside its iteration (the workspace is
// reused), and the LM_Der driver case adds the module's set-up, curvature and inversion.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lsq/lm_fits.hpp"
#include "lsq/minpack.hpp"

namespace {

namespace lsq = TSML_Optimization_LSQ;

// The grid runs from 0 to 99.99 in steps of 0.01. Every peak owns three consecutive parameters
// (height, centre, width), so peak k sits at 3k, 3k+1 and 3k+2 in the parameter vector and in the
// Jacobian columns. The Python script repeats these sizes as its own constants, so a change here
// has to be made there too.
constexpr int M = 10000, Peaks = 10, N = 3 * Peaks;

// Builds the data and the start vector. For k = 3 the true peak has height 130, centre 35 and
// width 0.65, and the start puts 117, 35.1 and 0.715 at indices 9, 10 and 11: close enough to fall
// into the right minimum, far enough to need several steps.
struct Problem {
    std::vector<float> x, y, start;
    Problem() : x(M), y(M), start(N) {
        for (int i = 0; i < M; ++i) x[i] = 0.01f * float(i);
        for (int k = 0; k < Peaks; ++k) {
            const float h = 100.0f + 10.0f * k, c = 5.0f + 10.0f * k, s = 0.5f + 0.05f * k;
            for (int i = 0; i < M; ++i) {
                const float u = (x[i] - c) / s;
                y[i] += h * std::exp(-0.5f * u * u);
            }
            start[3 * k] = 0.9f * h;
            start[3 * k + 1] = c + 0.1f;
            start[3 * k + 2] = 1.1f * s;
        }
        // This ripple cannot be described by the peaks, so the residual stays well above zero at
        // the minimum and the fit has to stop on its tolerances.
        for (int i = 0; i < M; ++i) y[i] += std::sin(0.37f * float(i));
    }
};

// Residuals y - model and their derivatives, column by column.
struct Model {
    // Not owned: the Problem must outlive the model.
    const Problem* p;
    void operator()(int, int, std::span<const float> a, std::span<float> f, Tessera::MatrixView<float> j,
                    int& iflag) const {
        // The MINPACK calling convention: 1 asks for residuals in f, 2 for the Jacobian in j, and
        // one call never fills both. Any other value leaves both arrays untouched.
        if (iflag == 1) {
            for (int i = 0; i < M; ++i) f[i] = p->y[i];
            for (int k = 0; k < Peaks; ++k) {
                const float h = a[3 * k], c = a[3 * k + 1], s = a[3 * k + 2];
                for (int i = 0; i < M; ++i) {
                    const float u = (p->x[i] - c) / s;
                    f[i] -= h * std::exp(-0.5f * u * u);
                }
            }
        } else if (iflag == 2) {
            for (int k = 0; k < Peaks; ++k) {
                const float h = a[3 * k], c = a[3 * k + 1], s = a[3 * k + 2];
                // Pointers to the tops of three columns. Stepping them by i is right only because
                // the callers pass a column-major view, where the M rows of a column are
                // contiguous.
                float* jh = &j(0, 3 * k);
                float* jc = &j(0, 3 * k + 1);
                float* js = &j(0, 3 * k + 2);
                for (int i = 0; i < M; ++i) {
                    const float u = (p->x[i] - c) / s, e = std::exp(-0.5f * u * u);
                    // The minus signs come from differentiating y - model rather than the model.
                    // With u = (x - c) / s, the derivative of the Gaussian by c brings a factor u
                    // / s and the one by s a factor u * u / s.
                    jh[i] = -e;
                    jc[i] = -h * e * u / s;
                    js[i] = -h * e * u * u / s;
                }
            }
        }
    }
};

void BM_Lmder_Ten_Gaussians(benchmark::State& state) {
    const Problem p;
    const Model model{&p};
    std::vector<float> x(N), f(M);
    std::vector<int> ipvt(N);
    std::vector<float> fjac(std::size_t(M) * N);
    lsq::Lm_Workspace<float> work;
    int info = 0, nfev = 0, njev = 0;
    for (auto _ : state) {
        // The fit leaves its solution in x, so without this reset every later iteration would
        // start at the minimum and time almost nothing. The sizes match, so the copy reuses the
        // storage.
        x = p.start;
        // The tolerances match the ftol, xtol and gtol given to leastsq. The limit of 3100
        // evaluations is 100 * (N + 1), which is also leastsq's default when a Jacobian is
        // supplied, as is the step factor of 100.
        lsq::lmder<float>(model, M, N, x, f, Tessera::col_major(fjac.data(), M, N), 1.0E-5f, 1.0E-5f, 0.0f, 3100, 1,
                          100.0f, 0, info, nfev, njev, ipvt, work);
        benchmark::DoNotOptimize(x.data());
    }
    // The model's share: the same number of residual and Jacobian evaluations on their own.
    const auto t0 = std::chrono::steady_clock::now();
    // Runs after the benchmark loop because it needs the nfev and njev of the last fit, and so
    // stays out of the reported time. Five rounds are averaged to steady the figure; f and fjac
    // are overwritten, which is harmless once the fit is over.
    for (int r = 0; r < 5; ++r) {
        int flag = 1;
        for (int k = 0; k < nfev; ++k) model(M, N, x, f, Tessera::col_major(fjac.data(), M, N), flag);
        flag = 2;
        for (int k = 0; k < njev; ++k) model(M, N, x, f, Tessera::col_major(fjac.data(), M, N), flag);
    }
    const double model_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 5;
    state.counters["info"] = info;
    state.counters["nfev"] = nfev;
    state.counters["njev"] = njev;
    state.counters["model_ms"] = model_ms;
}
BENCHMARK(BM_Lmder_Ten_Gaussians)->Unit(benchmark::kMillisecond);

void BM_LM_Der_Ten_Gaussians(benchmark::State& state) {
    const Problem p;
    const Model model{&p};
    std::string message;
    float chi2 = 0.0f;
    for (auto _ : state) {
        // Built anew in each iteration so that every fit sees the same start; its construction is
        // therefore part of the measured time.
        lsq::Fit_Parameters_Type par(N);
        for (int k = 0; k < N; ++k) {
            par.values[k] = p.start[k];
            // Codes run from 1 to 30, one distinct number per parameter, in step with free_count =
            // N.
            par.codes[k] = std::int16_t(k + 1);
        }
        lsq::Fit_Conditions_Type c;
        c.free_count = N;
        c.max_evaluations = 3100;
        c.tolerance = 1.0E-5f;
        lsq::LM_Der(model, M, c, par, chi2, true, message);
        benchmark::DoNotOptimize(par.values.data());
    }
    state.counters["chi2"] = chi2;
}
BENCHMARK(BM_LM_Der_Ten_Gaussians)->Unit(benchmark::kMillisecond);

// Prints five numbers on one line, and the C++ side picks them out by position: best time in
// seconds, nfev, njev, ier, model time in seconds. The Jacobian is laid out with one row per
// parameter, which is what col_deriv=1 announces.
const char* scipy_script = R"(
import sys, time
import numpy as np
from scipy.optimize import leastsq
M, P = 10000, 10
x = (0.01 * np.arange(M, dtype=np.float32)).astype(np.float64)
y = np.zeros(M)
start = []
for k in range(P):
    h, c, s = 100.0 + 10.0 * k, 5.0 + 10.0 * k, 0.5 + 0.05 * k
    y += h * np.exp(-0.5 * ((x - c) / s) ** 2)
    start += [0.9 * h, c + 0.1, 1.1 * s]
y += np.sin(0.37 * np.arange(M))
start = np.array(start)
def f(a):
    r = y.copy()
    for k in range(P):
        h, c, s = a[3 * k:3 * k + 3]
        r -= h * np.exp(-0.5 * ((x - c) / s) ** 2)
    return r
def jac(a):
    j = np.empty((3 * P, M))
    for k in range(P):
        h, c, s = a[3 * k:3 * k + 3]
        u = (x - c) / s
        e = np.exp(-0.5 * u * u)
        j[3 * k] = -e
        j[3 * k + 1] = -h * e * u / s
        j[3 * k + 2] = -h * e * u * u / s
    return j
best = 1e30
for rep in range(int(sys.argv[1])):
    t = time.perf_counter()
    sol, cov, info, msg, ier = leastsq(f, start, Dfun=jac, col_deriv=1, full_output=True, ftol=1e-5, xtol=1e-5, gtol=0.0)
    best = min(best, time.perf_counter() - t)
nfev, njev = info["nfev"], info.get("njev", 0)
t = time.perf_counter()
for rep in range(5):
    for k in range(nfev): f(sol)
    for k in range(njev): jac(sol)
model = (time.perf_counter() - t) / 5
print(best, nfev, njev, ier, model)
)";

void BM_Scipy_Leastsq_Ten_Gaussians(benchmark::State& state) {
    const auto out = tessera_bench::Run_Python_Script("tessera_lsq_leastsq.py", scipy_script, {"10"});
    // Any other count means the script did not finish, and all figures then fall back to zero,
    // which leads to the skip below.
    const bool ok = out.size() == 5;
    const double best = ok ? out[0] : 0.0, nfev = ok ? out[1] : 0.0, njev = ok ? out[2] : 0.0,
                 ier = ok ? out[3] : 0.0, model = ok ? out[4] : 0.0;
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-scipy under /usr/bin/python3");
        return;
    }
    // The timing was already done in Python, so the loop only hands over the seconds. This relies
    // on the registration with UseManualTime and a single iteration.
    for (auto _ : state) state.SetIterationTime(best);
    state.counters["info"] = ier;
    state.counters["nfev"] = nfev;
    state.counters["njev"] = njev;
    state.counters["model_ms"] = model * 1000.0;
}
BENCHMARK(BM_Scipy_Leastsq_Ten_Gaussians)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
