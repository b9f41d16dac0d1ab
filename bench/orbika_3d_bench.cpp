// One drag step of the visualiser's 3D view offscreen: 100,000 points and three cells turned, sorted by
// depth and drawn as discs with the axes and two default wireframes into a 1200 x 900 bitmap; beside it
// the same discs drawn with a bare QPainter loop on an image of the same size; and a contour window
// redraw from 1,000 measured points (gridding 50 x 50, contour map, then surface).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "cell/crystal_cell.hpp"
#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/view_3d.hpp"
#include "program.hpp"

namespace {

const bool offscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// 100,000 deterministic points in a ball of radius 1 per angstrom, three cells, two wireframes shown.
orbika::Orbika_State& view_state() {
    static orbika::Orbika_State s = [] {
        orbika::Orbika_State st;
        const float cells[3][6] = {{5, 6, 7, 90, 100, 90}, {4, 4, 4, 90, 90, 90}, {6, 6, 8, 90, 90, 120}};
        for (int c = 0; c < 3; ++c)
            TSML_Crystal_Metrics::Set_Cell({cells[c][0], cells[c][1], cells[c][2]}, {cells[c][3], cells[c][4], cells[c][5]},
                                           st.cells[static_cast<std::size_t>(c)]);
        st.n_cells = 3;
        Orbika::Recip_Cell_3D(std::span<const Orbika::Cell_Type>(st.cells.data(), 3), st.cell_axes);
        st.points_3d.resize(100000);
        for (std::size_t i = 0; i < 100000; ++i) {
            const double u = std::fmod(i * 0.61803398875, 1.0), v = std::fmod(i * 0.41421356237, 1.0);
            const double r = std::cbrt(std::fmod(i * 0.73205080757, 1.0)), th = std::acos(2 * u - 1), ph = 2 * M_PI * v;
            st.points_3d.points[i] = {static_cast<float>(r * std::sin(th) * std::cos(ph)),
                                      static_cast<float>(r * std::sin(th) * std::sin(ph)),
                                      static_cast<float>(r * std::cos(th)), static_cast<float>(i % 997), 2.0f};
            st.points_3d.active[i] = true;
        }
        for (auto& c : st.cell_ranges)
            for (auto& a : c) a = {-3, 3};
        st.show_cells = {true, true, false};
        st.show_observed = true;
        st.d_min = 1.0f;
        st.plot_x_range = st.plot_y_range = {-1.0, 1.0};
        st.plot_scale = 0.9 * 900 / 2.0;
        return st;
    }();
    return s;
}

void start() {
    (void)offscreen;
    if (!gk::running()) gk::init();
}

void BM_Drag_Step_100000_Points_Three_Cells(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = view_state();
    const int b = gk::bitmap_create(1200, 900);
    for (auto _ : state) {
        Orbika::View_Geometry g{&s.points_3d, &s.cell_axes, s.n_cells, s.cell_active};
        Orbika::Turn(g, Orbika::Turn_Axis::Y, 0.5f, Orbika::Targets_Of_Key_State(4));
        gk::graphics_select_bitmap(b);
        orbika::Draw_3D_Picture(s);
        gk::bitmap_update(b);
    }
    state.counters["points"] = s.points_3d.count();
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_Drag_Step_100000_Points_Three_Cells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same discs, back to front, with a bare painter.
void BM_Bare_QPainter_Discs(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = view_state();
    QImage img(1200, 900, QImage::Format_RGB32);
    const auto discs = Orbika::Point_Discs(s.points_3d, s.d_min, 0, 0, s.plot_scale);
    const double r = 0.004 * s.plot_scale;
    for (auto _ : state) {
        img.fill(Qt::black);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        for (const Orbika::Disc& d : discs) {
            painter.setBrush(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (static_cast<unsigned>(d.cls) * 2654435761u & 0xFFFFFFu))));
            painter.drawEllipse(QPointF(600 + d.x, 450 - d.y), r, r);
        }
    }
}
BENCHMARK(BM_Bare_QPainter_Discs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 1,000 measured points around (2, 0, 1) of the c* view.
orbika::Orbika_State& contour_state() {
    static orbika::Orbika_State s = [] {
        orbika::Orbika_State st;
        for (int i = 0; i < 1000; ++i) {
            Orbika::Refl_Intensity_Type r;
            const double u = std::fmod(i * 0.61803398875, 1.0) - 0.5, v = std::fmod(i * 0.41421356237, 1.0) - 0.5;
            r.hkl = {static_cast<float>(2 + u), static_cast<float>(v), 1.0f};
            r.intensity = static_cast<float>(100 * std::exp(-(u * u + v * v) / 0.05));
            st.refl_intensities.push_back(r);
        }
        st.n_obs_refl = 1000;
        st.view_dir = 3;
        st.console = &std::cerr;
        return st;
    }();
    return s;
}

void BM_Contour_Window_1000_Points(benchmark::State& state) {
    start();
    orbika::Orbika_State& s = contour_state();
    for (auto _ : state) {
        orbika::Plot_Contour(s, {2, 0, 1}, 0);
        orbika::Plot_Contour(s, {2, 0, 1}, 1);
        gk::graphics_flush();
    }
}
BENCHMARK(BM_Contour_Window_1000_Points)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
