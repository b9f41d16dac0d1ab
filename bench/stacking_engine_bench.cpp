// The layer-stacking engine's hot paths: INTENS per point and AGLQ16 over one l unit of a row for a
// recursive infinite stacking of 3 layer types with 4 atoms each and of 20 layer types, and OPTIMZ with
// its 25-point threshold. tools/stacking_peers/numpy_recursion_bench.py times numpy on the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "stacking/engine/form_factors.hpp"
#include "stacking/engine/kernels.hpp"
#include "stacking/engine/l_integration.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/point_intensity.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking/engine/broadening.hpp"
#include "stacking/engine/powder_pattern.hpp"
#include "stacking/engine/sadp.hpp"

using namespace stacking;

namespace {
std::ostringstream sink;

// n layer types, each its own definition of 4 atoms of two types; transitions with varied offsets and
// probabilities 0.5 to self, the rest shared.
std::unique_ptr<Engine_State> model(int n) {
    auto sp = make_engine_state();
    Engine_State& s = *sp;
    s.out = &sink;
    s.n_layers = s.n_layer_defs = n;
    s.n_atom_types = 2;
    s.x_sf(1) = {2.31, 20.8439, 1.02, 10.2075, 1.5886, 0.5687, 0.865, 51.6512, 0.2156};
    s.x_sf(2) = {3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508};
    for (int i = 1; i <= n; ++i) {
        s.layer_def(i) = i;
        for (int a = 0; a < 4; ++a) {
            s.def(i).atoms.push_back(Layer_Atom{a % 2 ? "O" : "C", {0.1 * a + 0.01 * i, 0.2 * a, 0.05 * a}, 0.5 + 0.1 * a, 1.0});
            s.type_of(i, a + 1) = 1 + a % 2;
        }
        for (int j = 1; j <= n; ++j) {
            Transition& t = s.t(i, j);
            t.alpha = i == j ? 0.5 : 0.5 / (n - 1);
            t.Rx = (i * 7 + j * 3) % 5 / 5.0;
            t.Ry = (i * 3 + j * 5) % 7 / 7.0;
            t.Rz = 1.0;
        }
    }
    s.cell_a = s.cell_b = 2.46;
    s.cell_c = 3.35;
    s.cell_gamma = 2.0943951023931953;
    s.stacking_recursive = true;
    s.infinite_thickness = true;
    s.laue_code = 1;
    Set_Recip_Constants(s);
    Damp_Transitions(s);
    GET_G(s);
    bool ok = true;
    OPTIMZ(s, "bench", ok);
    return sp;
}

void BM_INTENS(benchmark::State& st) {
    auto s = model(static_cast<int>(st.range(0)));
    bool ok = true;
    double l = 0.0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(INTENS(*s, 1, 1, l, ok));
        l += 1e-3;
        if (l > 1) l = 0;
    }
}
BENCHMARK(BM_INTENS)->Arg(3)->Arg(20);

// One l unit of row (1, 1), with the row prepared once; reported per point.
void BM_AGLQ16_row(benchmark::State& st) {
    auto s = model(static_cast<int>(st.range(0)));
    bool ok = true;
    Set_HK_Phases(*s, 1, 1);
    Set_HK_Matrix(*s, 1, 1);
    for (auto _ : st) benchmark::DoNotOptimize(AGLQ16(*s, 1, 1, 0.0, 1.0, ok));
}
BENCHMARK(BM_AGLQ16_row)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_Intens_From_F(benchmark::State& st) {
    auto s = model(static_cast<int>(st.range(0)));
    bool ok = true;
    Set_HK_Phases(*s, 1, 1);
    Set_HK_Matrix(*s, 1, 1);
    Layer_Form_Factors(*s, s->layer_f, s->a0 + s->b0 + s->d0 + 0.09 * s->c0, 0.3);
    for (auto _ : st) benchmark::DoNotOptimize(Intens_From_F(*s, s->layer_f, 1, 1, 0.3, ok));
}
BENCHMARK(BM_Intens_From_F)->Arg(3)->Arg(20);

void BM_OPTIMZ(benchmark::State& st) {
    auto s = model(3);
    bool ok = true;
    for (auto _ : st) benchmark::DoNotOptimize(OPTIMZ(*s, "bench", ok));
}
BENCHMARK(BM_OPTIMZ)->Unit(benchmark::kMicrosecond);

// A spectrum of n points 0.01 degrees apart with a peak every 50 points.
void spectrum(Engine_State& s, int n) {
    s.th2_min = 10.0 * s.deg2rad;
    s.d_theta = 0.01 * s.deg2rad / 2.0;
    s.n_points = n;
    s.th2_max = s.th2_min + 2.0 * (n - 1) * s.d_theta;
    for (int i = 1; i <= n; ++i) s.raw_spectrum[static_cast<std::size_t>(i)] = i % 50 == 0 ? 100.0 : 1.0;
}

// The full quadratic pseudo-Voigt convolution of 10,000 points (tools/stacking_peers/
// numpy_broadening_bench.py times numpy on the same sums).
void BM_PV_10000(benchmark::State& st) {
    auto s = model(3);
    spectrum(*s, 10000);
    s->pv_u = 0.01, s->pv_v = -0.005, s->pv_w = 0.004, s->pv_x = 0.02f, s->pv_dg = s->pv_dl = 100000.0f;
    for (auto _ : st) {
        double cut = 0.0;
        s->pv_mixing = 0.0f;
        PV(*s, cut);
    }
}
BENCHMARK(BM_PV_10000)->Unit(benchmark::kMillisecond);

void BM_GAUSSN_200001(benchmark::State& st) {
    auto s = model(3);
    spectrum(*s, 200001);
    s->FWHM = 0.1;
    for (auto _ : st) {
        double cut = 0.0;
        GAUSSN(*s, cut);
    }
}
BENCHMARK(BM_GAUSSN_200001)->Unit(benchmark::kMillisecond);

// The powder spectrum of the faulted 3-layer model, 5 to 90 degrees in steps of 0.02, 1.5406 A.
void BM_Powder_Spectrum(benchmark::State& st) {
    auto s = model(3);
    s->th2_min = 5.0 * s->deg2rad;
    s->th2_max = 90.0 * s->deg2rad;
    s->d_theta = 0.02 * s->deg2rad / 2.0;
    s->n_points = 4251;
    s->lambda1 = 1.5406;
    for (auto _ : st) benchmark::DoNotOptimize(GETSPC(*s, AGLQ16));
}
BENCHMARK(BM_Powder_Spectrum)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SADP(benchmark::State& st) {
    auto s = model(3);
    s->lambda1 = 1.5406;
    for (auto _ : st) {
        s->l_upper = 3.0;
        s->i_plane = 1;
        s->brightness = 1.0;
        bool ok = true;
        GETSAD(*s, AGLQ16, ok);
        std::ostringstream img;
        WRTSAD(*s, img, "bench.sadp", ok);
        sink.str("");
    }
}
BENCHMARK(BM_SADP)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
