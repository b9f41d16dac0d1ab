// The recorded graphics offscreen: a 100,000-point line plot with axes redrawn into a 1200 x 800 back
// image beside one bare QPainter::drawPolyline of the same points on the same image (cosmetic pen, no
// anti-aliasing), the live plot of 70,000 points (observed, calculated, difference, axes), the
// PostScript export of the 100,000-point plot, and a filled contour of a 200 x 200 grid with 20 levels.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/plots.hpp"

namespace {

// Evaluated before main, so the choice is made before gk::init. The final 0 keeps a platform that
// is already set.
const bool offscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// Needs no window or resources: the layer is initialised once and the cases draw into bitmaps.
void start() {
    (void)offscreen;
    if (!gk::running()) gk::init();
}

// The four vectors have equal length and share the index; ymin and ymax are the range of the plot,
// not the extremes of the data.
struct Pattern {
    std::vector<double> x, obs, calc, diff;
    double ymin = 0, ymax = 1;
};

// A powder-like pattern: peaks on a slope with deterministic noise.
Pattern make_pattern(int n) {
    Pattern p;
    for (int i = 0; i < n; ++i) {
        // Runs from 10 to 150 inclusive, which requires n of at least 2.
        const double x = 10 + 140.0 * i / (n - 1);
        double y = 200 + 0.5 * x;
        for (int k = 0; k < 60; ++k) {
            // 60 centres from 12 to 147.7. d is the distance in peak widths, and the width grows
            // from 0.074 to about 0.35, so neighbours 2.3 apart hardly overlap.
            const double c = 12 + 2.3 * k, d = (x - c) / (0.05 + 0.002 * c);
            // Heights cycle through 3000, 1500, 1000 and so on down to 3000 / 7.
            y += (3000.0 / (1 + k % 7)) * std::exp(-0.5 * d * d);
        }
        // Computed from the index and not drawn from a generator, so repeated runs plot the same
        // points; it stays within 30 either way.
        const double noise = 30 * std::sin(i * 12.9898) * std::cos(i * 78.233);
        p.x.push_back(x);
        p.calc.push_back(y);
        p.obs.push_back(y + noise);
        // Shifted down to lie between -1530 and -1470, clear of the curves above and still inside
        // the range that starts at -2500.
        p.diff.push_back(noise - 1500);
    }
    p.ymin = -2500;
    p.ymax = 5000;
    return p;
}

// Issues the complete plot from area to title, so it can be repeated on the same bitmap. Without
// the flag only the calculated curve is drawn, though all three styles are set.
void draw_plot(const Pattern& p, bool with_obs_and_diff) {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1200, 800);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::plot_new(gk::Plot_Kind::Line, 3);
    gk::plot_area(0.15, 0.15, 0.85, 0.85);
    // Takes the x range from the first and last points, so the pattern must be sorted by x and not
    // empty.
    gk::plot_units(p.x.front(), p.ymin, p.x.back(), p.ymax);
    gk::plot_style(1, {0, 0, gk::rgb(220, 0, 0), gk::rgb(220, 0, 0), 1});
    gk::plot_style(2, {0, 0, gk::rgb(0, 0, 0), 0, 1});
    gk::plot_style(3, {0, 0, gk::rgb(0, 0, 255), 0, 1});
    if (with_obs_and_diff) gk::plot_line(p.x, p.obs, 1);
    gk::plot_line(p.x, p.calc, 2);
    if (with_obs_and_diff) gk::plot_line(p.x, p.diff, 3);
    gk::colour_name("Black");
    gk::text_font(101, 0, 0.008, 0.022);
    gk::plot_x_axis("TN");
    gk::plot_y_axis("TN");
    gk::plot_x_label("2Theta (degrees)");
    gk::plot_y_label("Intensity", "TL");
    gk::plot_title("Benchmark pattern");
}

// Redraws of a plot of n points into a 1200 x 800 bitmap, replayed into its image each time.
void redraw_plot(benchmark::State& state, int n, bool with_obs_and_diff) {
    start();
    // The pattern costs 60 exponentials a point, so it is built once, ahead of the timed loop.
    const Pattern p = make_pattern(n);
    const int b = gk::bitmap_create(1200, 800);
    gk::graphics_select_bitmap(b);
    for (auto _ : state) {
        draw_plot(p, with_obs_and_diff);
        gk::bitmap_update(b);
    }
    gk::bitmap_destroy(b);
}

void BM_Redraw_100k_Line_Plot(benchmark::State& state) { redraw_plot(state, 100000, false); }
BENCHMARK(BM_Redraw_100k_Line_Plot)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Bare_QPainter_Polyline_100k(benchmark::State& state) {
    start();
    const Pattern p = make_pattern(100000);
    QImage img(1200, 800, QImage::Format_RGB32);
    std::vector<QPointF> pts(p.x.size());
    // Maps the points to the same pixels as the layer's plot area: 0.15 * 1200 = 180 and 0.7 *
    // 1200 = 840 across, 0.85 * 800 = 680 and 0.7 * 800 = 560 up. x = 150 lands at 1020, y = 5000
    // at 120; y is subtracted because image rows count downwards.
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = QPointF(180 + 840 * (p.x[i] - 10) / 140, 680 - 560 * (p.calc[i] - p.ymin) / (p.ymax - p.ymin));
    for (auto _ : state) {
        img.fill(Qt::white);
        // The painter ends with each round, so the image is free again when the next round fills
        // it.
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
}
BENCHMARK(BM_Bare_QPainter_Polyline_100k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Live_Plot_70k(benchmark::State& state) { redraw_plot(state, 70000, true); }
BENCHMARK(BM_Live_Plot_70k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PostScript_Export_100k(benchmark::State& state) {
    start();
    const Pattern p = make_pattern(100000);
    const int b = gk::bitmap_create(1200, 800);
    gk::graphics_select_bitmap(b);
    // Drawn once before the loop: the rounds export the same recorded plot, and neither drawing
    // nor bitmap_update is timed.
    draw_plot(p, false);
    const std::string file = (std::filesystem::temp_directory_path() / "gk_graphics_bench.ps").string();
    for (auto _ : state) {
        if (!gk::export_picture(gk::Driver_PostScript, file)) state.SkipWithError("export failed");
    }
    // The size has to be read before the file is removed on the next line.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_PostScript_Export_100k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Filled_Contour_200x200_20_Levels(benchmark::State& state) {
    start();
    gk::Grid g;
    g.nx = g.ny = 200;
    g.x1 = g.y1 = -3;
    g.x2 = g.y2 = 3;
    // Values are stored with x varying fastest, 40,000 in all. Dividing by 199 makes the last
    // point of a row fall on 3, in agreement with x2 and y2.
    for (int iy = 0; iy < 200; ++iy)
        for (int ix = 0; ix < 200; ++ix) {
            const double x = -3 + 6.0 * ix / 199, y = -3 + 6.0 * iy / 199;
            g.z.push_back(std::exp(-(x - 1) * (x - 1) - y * y) + 0.8 * std::exp(-(x + 1) * (x + 1) - 2 * (y - 1) * (y - 1)) +
                          0.05 * std::sin(5 * x) * std::cos(4 * y));
        }
    const auto levels = gk::contour_levels(g, 20);
    std::vector<int> colours;
    // 20 levels separate 21 bands, counting those below the first and above the last, hence k runs
    // to 20 inclusive. The palette indices go from 16 to 216.
    for (int k = 0; k <= 20; ++k) colours.push_back(gk::palette_colour(16 + 10 * k));
    const int b = gk::bitmap_create(1200, 800);
    gk::graphics_select_bitmap(b);
    // Grid, levels and colours are ready by now; a round covers the clearing, the filling and the
    // replay into the image.
    for (auto _ : state) {
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1200, 800);
        gk::graphics_clear(gk::rgb(255, 255, 255));
        gk::plot_new(gk::Plot_Kind::Contour, 1);
        gk::plot_area(0.15, 0.15, 0.85, 0.85);
        gk::plot_units(-3, -3, 3, 3);
        gk::plot_contour_fill(g, levels, colours);
        gk::bitmap_update(b);
    }
    gk::bitmap_destroy(b);
}
BENCHMARK(BM_Filled_Contour_200x200_20_Levels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
