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
