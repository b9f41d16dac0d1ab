// Quintaro's peak fits and detection: the constant-wavelength fit of 20 asymmetric peaks on 5,000 points
// (30 cycles), the time-of-flight fit of 20 peaks on 10,000 points, and the detection on 20,000 points;
// the symmetric fit of the same 20 peaks beside scipy.optimize.least_squares on the same model and data.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "plot/fit/detection.hpp"
#include "plot/fit/peak_fits.hpp"
#include "reflections/axial_divergence.hpp"
#include "reflections/tof_shapes.hpp"
#include "python_peer.hpp"
#include "scratch_folder.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

// The first call also makes the scratch folder the working directory of the whole process, so
// files written under relative names land there. That is why some benchmarks call it and ignore
// the result.
const std::filesystem::path& work_dir() {
    static const std::filesystem::path d = [] {
        auto p = tessera_bench::Scratch_Path("plot_fit_bench");
        std::filesystem::current_path(p);
        return p;
    }();
    return d;
}

// Fills pos with the 20 true peak centres, 12.0 to 78.5, all inside the 10 to 85 range of x. The
// seed is fixed, so two calls with the same npts give the same counts, which lets separate
// benchmarks fit the same data.
Diffraction_Pattern cw_pattern(int npts, std::vector<float>& pos) {
    Diffraction_Pattern p;
    std::mt19937 rng(11);
    pos.clear();
    for (int k = 0; k < 20; ++k) pos.push_back(12.0f + 3.5f * k);
    std::vector<float> x(npts), prof(npts);
    // Dividing by npts - 1 puts the last point on 85; 5000 points give a step of about 0.015. npts
    // must be at least 2.
    for (int i = 0; i < npts; ++i) x[i] = 10.0f + 75.0f * i / (npts - 1);
    std::vector<double> y(npts, 100.0);
    for (float c : pos) {
        // prof is a work buffer that each peak fills anew; 300 times its values is added to y,
        // which began as a flat background of 100.
        TSML_Peak_Shapes::Asym_Axial_Profile_Points(x, prof, c, 0.4f, 0.08f, 0.02f, 0.01f);
        for (int i = 0; i < npts; ++i) y[i] += 300.0 * prof[i];
    }
    for (int i = 0; i < npts; ++i) {
        // Each point has its own mean, so the distribution is made anew for it. The scatter is the
        // square root of the mean, about 10 counts on the background of 100, and that background
        // keeps the mean above zero.
        std::poisson_distribution<int> d(y[i]);
        p.x.push_back(x[i]);
        p.y.push_back(float(d(rng)));
    }
    p.npts = npts;
    return p;
}

// One peak at each position plus `shift`, its position and intensity refined.
void add_peaks(Peak_Fit_Setup& s, const std::vector<float>& pos, float shift, float intens) {
    for (float c : pos) {
        Peak_Rec r;
        r.Pos = c + shift, r.Intens = intens, r.Flags = {1, 1, 0, 0, 0, 0};
        s.Peak.push_back(r);
    }
    // The count is taken from pos, so it agrees with Peak only if Peak was empty on entry.
    s.Npeak = static_cast<int>(pos.size());
}

// The CW start on the pattern of cw_pattern: linear background, W and Eta0 refined, and with `asymmetric`
// the axial asymmetry (S_L, D_L) refined too.
Peak_Fit_Session cw_session(const std::vector<float>& pos, int ncyc, bool asymmetric) {
    // The start is set off the truth on purpose so that the fit has work to do: background 90
    // against 100, positions 0.01 too high and intensities 250 against 300.
    Peak_Fit_Session se;
    auto& s = se.setup;
    s.Ang_init = 10.0f, s.Ang_fin = 85.0f;
    s.Nbac = 2, s.Bac_Pos = {10.0f, 85.0f}, s.Bac_Val = {90, 90}, s.Bac_Flag = {1, 1};
    if (asymmetric) s.S_L = 0.025f, s.D_L = 0.012f, s.Asym_Flag = {1, 1};
    // The flags follow the slots of Glb: the third value, 0.005, and the fifth, 0.5, are refined
    // and the rest stay at 0. As a variance-like W, 0.005 means a width of about 0.071.
    s.Glb = {0, 0, 0.005f, 0, 0.5f, 0}, s.Glb_Flag = {0, 0, 1, 0, 1, 0};
    add_peaks(s, pos, 0.01f, 250);
    s.Ncyc = ncyc;
    // Comes last because it builds the parameter vector from the finished setup: 2 background
    // values, 2 shape values and 2 for each of 20 peaks make 44, or 46 with the asymmetry.
    Build_CW_Parameters(s, se.vector);
    return se;
}

void BM_CwFit20Peaks(benchmark::State& state) {
    work_dir();
    std::vector<float> pos;
    Diffraction_Pattern pat = cw_pattern(5000, pos);
    for (auto _ : state) {
        // The fit changes its session, so each pass starts from a new one; otherwise later passes
        // would begin at the solution. The data are made once, above the loop.
        Peak_Fit_Session se = cw_session(pos, 30, true);
        Fit_Io io;
        Dravel_Main(se, (work_dir() / "cw.dat").string(), pat, nullptr, io);
        benchmark::ClobberMemory(); // (DoNotOptimize on the float result corrupts it with this gcc)
    }
}
BENCHMARK(BM_CwFit20Peaks)->Unit(benchmark::kMillisecond);

void BM_TofFit20Peaks(benchmark::State& state) {
    work_dir();
    Diffraction_Pattern pat;
    std::mt19937 rng(5);
    std::vector<float> pos;
    // Peaks stand at 6000 to 19300, and the 10,000 points run from 5000 to 20998.4, so each peak
    // has data on both sides.
    for (int k = 0; k < 20; ++k) pos.push_back(6000.0f + 700.0f * k);
    for (int i = 0; i < 10000; ++i) {
        float t = 5000.0f + 1.6f * i;
        double y = 30;
        for (float c : pos) {
            float P = 0;
            TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(t - c, 0.08f, 0.03f, 15.0f, 0.0f, P, nullptr, false);
            y += 5000 * P;
        }
        std::poisson_distribution<int> d(y);
        pat.x.push_back(t);
        pat.y.push_back(float(d(rng)));
    }
    pat.npts = 10000;
    for (auto _ : state) {
        Peak_Fit_Session se;
        auto& s = se.setup;
        s.Ang_init = 5000.0f, s.Ang_fin = 21000.0f;
        s.Nbac = 2, s.Bac_Pos = {5000.0f, 21000.0f}, s.Bac_Val = {30, 30}, s.Bac_Flag = {1, 1};
        s.d2tof = 6000.0f;
        // The first two values equal those used to make the data and stay fixed; only the fifth is
        // refined. The peaks start 2 too high in position, with intensity 4500 against 5000.
        s.Glb = {0.08f, 0.03f, 0, 0, 40.0f, 0}, s.Glb_Flag = {0, 0, 0, 0, 1, 0};
        add_peaks(s, pos, 2, 4500);
        s.Ncyc = 30;
        Build_TOF_Parameters(s, se.vector);
        Fit_Io io;
        Sunmarl_Main(se, (work_dir() / "tof.dat").string(), pat, nullptr, io);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TofFit20Peaks)->Unit(benchmark::kMillisecond);

void BM_Detection20000(benchmark::State& state) {
    work_dir();
    std::vector<float> pos;
    Diffraction_Pattern pat = cw_pattern(20000, pos);
    Detection_Settings set;
    for (auto _ : state) {
        // Result and message are new on each pass so that nothing carries over, while the default
        // settings are shared. The limits 10 and 85 take in the whole pattern.
        Detection_Result r;
        std::string msg;
        Auto_Peak_Background(pat, 10.0f, 85.0f, " ", set, r, msg);
        benchmark::DoNotOptimize(r.Count);
    }
}
BENCHMARK(BM_Detection20000)->Unit(benchmark::kMillisecond);

void BM_CwFitSymmetric20(benchmark::State& state) {
    work_dir();
    std::vector<float> pos;
    Diffraction_Pattern pat = cw_pattern(5000, pos);
    for (auto _ : state) {
        // Up to 200 cycles are allowed here instead of 30, and the asymmetry is left out, which
        // leaves the same 44 parameters as the scipy model.
        Peak_Fit_Session se = cw_session(pos, 200, false);
        Fit_Io io;
        Dravel_Main(se, (work_dir() / "sym.dat").string(), pat, nullptr, io);
        benchmark::ClobberMemory();
        // The label shows the chi2 reached, to be set beside the peer's: a time means little
        // unless both fits end at a similar value.
        state.SetLabel("chi2 " + std::to_string(se.Fit_Chi2));
    }
}
BENCHMARK(BM_CwFitSymmetric20)->Unit(benchmark::kMillisecond);

// The same model in numpy (Ka1 only, H = sqrt(W), eta = Eta0, linear background), the same start.
const char* Scipy_Script = R"(
import sys, time
import numpy as np
from scipy.optimize import least_squares
d = np.loadtxt(sys.argv[1]); x = d[:, 0]; y = d[:, 1]
m = (x > 10.0) & (x < 85.0); x = x[m]; y = y[m]; s = np.sqrt(np.maximum(y, 1))
pos = [12.0 + 3.5 * k + 0.01 for k in range(20)]
def model(q):
    b1, b2, W, eta = q[:4]
    H = np.sqrt(abs(W)); out = b1 + (x - 10.0) / 75.0 * (b2 - b1)
    for k in range(20):
        p, I = q[4 + 2 * k], q[5 + 2 * k]; dx = x - p
        L = (2 / (np.pi * H)) / (1 + 4 * dx * dx / (H * H))
        G = (2 * np.sqrt(np.log(2) / np.pi) / H) * np.exp(-4 * np.log(2) * dx * dx / (H * H))
        out = out + I * np.where(np.abs(2 * dx) / H < 80, eta * L + (1 - eta) * np.where(np.abs(dx) > 6 * H, 0, G), 0)
    return out
q0 = [90, 90, 0.005, 0.5] + sum([[p, 250.0] for p in pos], [])
t = time.perf_counter()
r = least_squares(lambda q: (y - model(q)) / s, q0, method="lm")
el = time.perf_counter() - t
print(el, np.sum(r.fun ** 2) / (len(x) - len(q0)))
)";

void BM_Peer_Scipy_CwFitSymmetric20(benchmark::State& state) {
    std::vector<float> pos;
    // The same size and fixed seed as in the symmetric benchmark, so scipy gets the same points,
    // apart from the rounding of the text file.
    Diffraction_Pattern pat = cw_pattern(5000, pos);
    const auto data = std::filesystem::temp_directory_path() / "tessera_plot_fit_bench_sym.xy";
    {
        // The inner block closes the stream, and so flushes the file, before Python opens it. The
        // stream writes six significant digits by default.
        std::ofstream f(data);
        for (int i = 0; i < pat.npts; ++i) f << pat.x[i] << ' ' << pat.y[i] << '\n';
    }
    const auto out = tessera_bench::Run_Python_Script("tessera_plot_fit_bench_scipy.py", Scipy_Script, {data.string()});
    // The script prints two numbers, seconds and chi2. The size is tested first so that out[0]
    // exists, and the negated comparison also turns away a NaN.
    if (out.size() < 2 || !(out[0] > 0)) {
        state.SkipWithError("no numpy/scipy under /usr/bin/python3");
        return;
    }
    state.SetLabel("chi2 " + std::to_string(out[1]));
    // Hands over the script's own time for least_squares, without the imports or the reading of
    // the file.
    for (auto _ : state) state.SetIterationTime(out[0]);
}
BENCHMARK(BM_Peer_Scipy_CwFitSymmetric20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
