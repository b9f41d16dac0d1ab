// The 2D plane plot of the visualiser offscreen: a full redraw of a plane of about 5,000 points with
// 33,000 observed reflections matched (the observed list looked up through the plane's index table, the
// drawing order kept) into a 1200 x 900 back image, beside one bare QPainter loop drawing the same dots
// and discs on the same image; and the PostScript export of that plot.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "orbika/reflection_lists.hpp"
#include "program.hpp"
#include "symmetry/construction.hpp"

namespace {

const bool offscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// Cubic a = 10, d_min 0.25: the c* plane holds about 5,000 nodes; the observed list covers 33,000 entries
// of layers 0 to 6 with deterministic values.
orbika::Orbika_State& plane_state() {
    static orbika::Orbika_State s = [] {
        orbika::Orbika_State st;
        TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, st.cells[0]);
        TSML_Symmetry::Set_SpaceGroup("P 1", st.spg);
        st.d_min = 0.25f;
        st.view_2d = true;
        st.view_dir = 3;
        st.plane_vectors = {orbika::Vec3{1, 0, 0}, orbika::Vec3{0, 1, 0}};
        Orbika::List_Reflec_Plane(st.plane_vectors[0], st.plane_vectors[1], st.d_min, st.cells[0], st.plane);
        const int n = st.plane.refl_calc.Count;
        for (int l = 0; static_cast<int>(st.refl_obs.Reflections.size()) < 33000 && l < 10; ++l)
            for (int i = 0; i < n && st.refl_obs.Reflections.size() < 33000; ++i) {
                TSML_Hkl_Tools::Hkl_Sf_Type r;
                const auto& h = st.plane.refl_calc.Reflections[static_cast<std::size_t>(i)].Hkl;
                r.Hkl = {h[0], h[1], l};
                r.F_Obs = static_cast<float>(1000.0 * std::fabs(std::sin(i * 12.9898 + l)));
                r.F_Calc = r.F_Obs * 0.9f;
                st.refl_obs.Reflections.push_back(r);
            }
        st.refl_obs.Count = static_cast<int>(st.refl_obs.Reflections.size());
        st.show_observed = true;
        return st;
    }();
    return s;
}

void start() {
    (void)offscreen;
    if (!gk::running()) gk::init();
}

void BM_Draw_Plot_5000_Points_33000_Observed(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = plane_state();
    const int b = gk::bitmap_create(1200, 900);
    gk::graphics_select_bitmap(b);
    orbika::Init_Display();
    orbika::Set_Scale_Limits(s);
    for (auto _ : state) {
        orbika::Draw_Plot(s);
        gk::bitmap_update(b);
    }
    state.counters["points"] = s.plane.refl_calc.Count;
    state.counters["observed"] = s.refl_obs.Count;
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_Draw_Plot_5000_Points_33000_Observed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same dots and the layer-0 discs (one per plane point) with a bare painter.
void BM_Bare_QPainter_Dots_And_Discs(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = plane_state();
    QImage img(1200, 900, QImage::Format_RGB32);
    const double sc = 0.9 * 900 / (2.0 / s.d_min);
    for (auto _ : state) {
        img.fill(Qt::black);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (const auto& p : s.plane.plane_points)
            painter.drawEllipse(QPointF(600 + p[0] * sc, 450 - p[1] * sc), 0.1, 0.1);
        for (std::size_t i = 0; i < s.plane.plane_points.size(); ++i) {
            const auto& p = s.plane.plane_points[i];
            const double r = 0.5 * s.plane.max_radius * (1 + i % 18) / 18.0 * sc;
            painter.setBrush(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (i * 2654435761u & 0xFFFFFFu))));
            painter.drawEllipse(QPointF(600 + p[0] * sc, 450 - p[1] * sc), r, r);
        }
    }
}
BENCHMARK(BM_Bare_QPainter_Dots_And_Discs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PostScript_Export_Of_The_Plot(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = plane_state();
    const std::string file = (std::filesystem::temp_directory_path() / "orbika_2d_bench.ps").string();
    const int b = gk::bitmap_create(1200, 900);
    gk::graphics_select_bitmap(b);
    for (auto _ : state) {
        gk::hardcopy_select(gk::Driver_PostScript);
        gk::hardcopy_options(file);
        gk::hardcopy_begin();
        orbika::Init_Display();
        orbika::Set_Scale_Limits(s);
        orbika::Draw_Plot(s);
        gk::hardcopy_end();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_PostScript_Export_Of_The_Plot)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
