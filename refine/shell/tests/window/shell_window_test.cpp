// The whole windowed program in-process on the offscreen platform, driven through the layer's hooks as
// a user would drive it: the PbSO4 job loaded and run through the menu gives crvk's files, the live
// plot and its zoom, the command line's stops and boxes, the sequential mode from the command line and
// from its dialog, the editor started from an argument vector, the finish request between cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console_main.hpp"
#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/test_hooks.hpp"
#include "gk/testing.hpp"
#include "refine/run/sequential_series.hpp"
#include "shell_window.hpp"

namespace {

using namespace refine;
namespace fs = std::filesystem;
using gk::hooks::then;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a listing without those that carry the clock.
std::vector<std::string> untimed_lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);)
        if (l.find("Date:") == std::string::npos && l.find("CPU Time") == std::string::npos &&
            l.find(" minutes") == std::string::npos)
            out.push_back(l);
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// crvk's library on one job in the current folder, no input; what it printed in `screen`.
int console_run(const std::string& job, std::string& screen) {
    std::istringstream in;
    std::ostringstream out;
    refine::Console_Program c;
    c.in = &in;
    c.out = &out;
    const int rc = refine::Console_Main({job}, c);
    screen = out.str();
    return rc;
}

class Window : public ::testing::Test {
protected:
    fs::path root, install;
    fs::path cwd = fs::current_path();
    Shell_Program program;

    void SetUp() override {
        root = fs::temp_directory_path() / ("wcrvk_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        install = root / "install";
        fs::create_directories(install);
        program.host.host.places.corvalin = install.string();
        // a home of its own: the per-user settings are read first
        program.host.host.places.home = (root / "home").string();
        gk::init();
        gk::hooks::enable(true);
    }
    void TearDown() override {
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        EXPECT_EQ(gk::pending_chooser_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
        fs::current_path(cwd);
        fs::remove_all(root);
    }
    fs::path job_folder(const std::string& name) {
        const fs::path d = root / name;
        fs::create_directories(d);
        for (const auto& e : fs::directory_iterator(fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4"))
            fs::copy_file(e.path(), d / e.path().filename());
        return d;
    }
    // The next step reads the plot pane's drawing and a screenshot of the window (taken: it was written),
    // then ends the program.
    static void plot_then_exit(std::vector<std::string>& listing, const std::string& shot, bool& taken) {
        then([&listing, shot, &taken] {
            gk::graphics_select_window(0, 2);
            listing = gk::recording_listing(100000);
            gk::process_pending();
            taken = gk::hooks::snapshot(0, false, shot);
            gk::hooks::command(0, Cmd_Exit);
        });
    }
    static void exit_step() {
        then([] { gk::hooks::command(0, Cmd_Exit); });
    }
};

TEST_F(Window, PbSO4LoadedThroughTheMenuWritesTheFilesOfTheConsoleProgram) {
    const fs::path a = job_folder("console"), b = job_folder("window");
    fs::current_path(a);
    {
        std::string screen;
        ASSERT_EQ(console_run("pbso4", screen), 0) << screen;
    }
    fs::current_path(root);

    std::string pane, plot;
    std::vector<std::string> zoomed, reset;
    then([&] {
        gk::answer_next_chooser({true, {(b / "pbso4.pcr").string()}});
        gk::hooks::command(0, Cmd_Load);
    });
    then([&] {
        pane = gk::text_window_text(0);
        gk::graphics_select_window(0, 2);
        for (const std::string& l : gk::recording_listing(2)) plot += l + "\n";
        // A drag from 30 to 60 degrees zooms; the right button gives the whole pattern back.
        gk::Message m;
        m.type = gk::Mouse_Down;
        m.value1 = 1;
        m.x = 30;
        m.y = 500;
        gk::post_message(m);
        m.type = gk::Mouse_Move;
        m.x = 45;
        m.y = 4000;
        gk::post_message(m);
        m.type = gk::Mouse_Up;
        m.x = 60;
        m.y = 9000;
        gk::post_message(m);
    });
    then([&] {
        gk::graphics_select_window(0, 2);
        zoomed = gk::recording_listing(2);
        gk::Message m;
        m.type = gk::Mouse_Down;
        m.value1 = 3;
        gk::post_message(m);
    });
    then([&] {
        gk::graphics_select_window(0, 2);
        reset = gk::recording_listing(2);
        gk::hooks::command(0, Cmd_Exit);
    });
    ASSERT_EQ(Shell_Main({}, program), 0);

    for (const char* f : {"pbso4.out", "pbso4.sum"}) EXPECT_EQ(untimed_lines(a / f), untimed_lines(b / f)) << f;
    for (const char* f : {"pbso4.prf", "pbso4.pcr"}) EXPECT_EQ(read_file(a / f), read_file(b / f)) << f;
    EXPECT_TRUE(contains(pane, "=> M U L T I -- P A T T E R N\r\n")) << pane.substr(0, 400);
    EXPECT_TRUE(contains(pane, "=> Normal end, final calculations and writing..."));
    // The caption of the last cycle, the observed points in red, the ticks in dark green and the
    // difference in blue, drawn over the whole pattern 16..158.4 degrees.
    // The main example ends after 12 cycles at Chi2 4.00, as the console run's pbso4.sum says.
    EXPECT_TRUE(contains(plot, "Cycle: 12     Chi2:  4.00    PBSO4.XRA"))
        << plot.substr(std::min(plot.size(), plot.find("Cycle:")), 200);
    EXPECT_TRUE(contains(plot, "255,0,0"));
    EXPECT_TRUE(contains(plot, "0,128,0"));
    EXPECT_TRUE(contains(plot, "0,0,255"));
    EXPECT_TRUE(contains(plot, "units 16 ")) << plot.substr(0, 2000);
    std::string z;
    for (const std::string& l : zoomed) z += l + "\n";
    EXPECT_TRUE(contains(z, "units 30 ")) << z.substr(0, 1500);
    EXPECT_TRUE(contains(z, " 60 "));
    std::string r;
    for (const std::string& l : reset) r += l + "\n";
    EXPECT_TRUE(contains(r, "units 16 "));
    // The last-directory file names the job's folder and code.
    EXPECT_EQ(read_file(install / "corvalin.dir"), b.string() + "/\npbso4\n");
}

// The pixels of a screenshot of the window: black and red, and the plot pane's frame. The pane is the
// right part of the window: its frame's left axis is the column with the most black pixels, the x axis
// the row with the most from there on, its right end that row's last black pixel.
// `why` says what went wrong: the file unreadable, or no frame of at least 150 columns.
struct Plot_Pixels {
    gk::testing::Image img;
    std::string why;
    int W = 0, H = 0, axis_x = 0, axis_y = 0, right = 0;
    explicit Plot_Pixels(const std::string& png) {
        auto i = gk::testing::load_png(png, &why);
        if (!i) return;
        img = std::move(*i);
        W = img.width;
        H = img.height;
        int best = 0;
        for (int x = W / 3; x < W; ++x) {
            int n = 0;
            for (int y = 0; y < H; ++y) n += black(x, y);
            if (n > best) best = n, axis_x = x;
        }
        best = 0;
        for (int y = 0; y < H; ++y) {
            int n = 0;
            for (int x = axis_x; x < W; ++x) n += black(x, y);
            if (n > best) best = n, axis_y = y;
        }
        right = axis_x;
        for (int x = axis_x; x < W; ++x)
            if (black(x, axis_y)) right = x;
        if (right - axis_x <= 150)
            why = "plot frame from column " + std::to_string(axis_x) + " to " + std::to_string(right);
    }
    unsigned rgb(int x, int y) const { return img.at(x, y) & 0xFFFFFF; }
    bool black(int x, int y) const {
        const auto c = rgb(x, y);
        return ((c >> 16) & 255) < 80 && ((c >> 8) & 255) < 80 && (c & 255) < 80;
    }
    bool red(int x, int y) const {
        const auto c = rgb(x, y);
        return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) < 60 && (c & 255) < 60;
    }
};

// The .prf's point lines: abscissa, Yobs, Ycal (with its background), as the file says them.
struct Prf_Point {
    double x, yobs, ycal;
};
std::vector<Prf_Point> prf_points(const fs::path& p) {
    std::vector<Prf_Point> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) {
        std::vector<double> v;
        std::istringstream f(l);
        for (std::string w; std::getline(f, w, '\t');) {
            const char* from = w.c_str();
            char* end = nullptr;
            const double d = std::strtod(from, &end);
            if (end == from || !std::all_of(static_cast<const char*>(end), from + w.size(), [](char c) { return c == ' '; }))
                break;
            v.push_back(d);
        }
        if (v.size() == 5) out.push_back({v[0], v[1], v[2]});
    }
    return out;
}

// The points of the polylines drawn in black after the "style colour 0,0,0" lines of a listing.
std::vector<std::pair<double, double>> black_polyline(const std::vector<std::string>& listing) {
    std::vector<std::pair<double, double>> pts;
    bool black = false;
    for (const std::string& l : listing) {
        if (l.rfind("style ", 0) == 0) black = contains(l, "colour 0,0,0 ");
        // the curve, not the frame's or ticks' few points
        if (!black || l.rfind("polyline ", 0) != 0 || std::atoi(l.c_str() + 9) < 50) continue;
        for (std::size_t at = l.find('('); at != std::string::npos; at = l.find('(', at + 1)) {
            double x = 0, y = 0;
            if (std::sscanf(l.c_str() + at, "(%lf,%lf)", &x, &y) == 2) pts.emplace_back(x, y);
        }
    }
    return pts;
}

// The calculated curve of the plot left on the screen after the run is the .prf's Ycal, which holds the
// background already: the picture's black line takes its points from the same values (not one
// background higher, as before: 480-600 counts where the file has Ycal 260-380 over 121-148 degrees),
// and on the screenshot of the zoom on 120-150 degrees the black curve runs where the file's Ycal
// puts it. The rows of the screen are calibrated on the red observed markers (their rows against the
// file's Yobs), so the check reads the pixels alone, as plotpix.py of the cases does.
TEST_F(Window, LivePlotAfterTheRunDrawsTheProfileFilesCalculatedCurve) {
    const fs::path b = job_folder("plotpix");
    fs::current_path(b);
    std::vector<std::string> listing;
    const std::string shot = (root / "zoom.png").string();
    bool shot_taken = false;
    then([&] {
        gk::Message m;
        m.type = gk::Mouse_Down;
        m.value1 = 1;
        m.x = 120;
        m.y = 0;
        gk::post_message(m);
        m.type = gk::Mouse_Move;
        m.x = 135;
        m.y = 400;
        gk::post_message(m);
        m.type = gk::Mouse_Up;
        m.x = 150;
        m.y = 800;
        gk::post_message(m);
    });
    plot_then_exit(listing, shot, shot_taken);
    ASSERT_EQ(Shell_Main({"pbso4"}, program), 0);
    const std::vector<Prf_Point> prf = prf_points(b / "pbso4.prf");
    ASSERT_GT(prf.size(), 3000u);

    // The drawn values: every point of the black line between 120 and 150 degrees is the file's Ycal.
    const auto line = black_polyline(listing);
    int compared = 0, off_curve = 0;
    std::string first_off;
    for (const auto& [x, y] : line) {
        if (x < 120 || x > 150) continue;
        const auto at = std::min_element(prf.begin(), prf.end(),
                                         [x = x](const Prf_Point& a, const Prf_Point& c) { return std::fabs(a.x - x) < std::fabs(c.x - x); });
        ASSERT_LT(std::fabs(at->x - x), 1e-3) << x;
        if (std::fabs(y - at->ycal) > 0.01 + 1e-4 * std::fabs(at->ycal) && off_curve++ == 0)
            first_off = "2theta " + std::to_string(x) + ": drawn " + std::to_string(y) + ", Ycal " + std::to_string(at->ycal);
        ++compared;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(off_curve, 0) << first_off;

    // The pixels.
    ASSERT_TRUE(shot_taken);
    const Plot_Pixels px(shot);
    ASSERT_TRUE(px.why.empty()) << px.why;
    const auto is_black = [&](int x, int y) { return px.black(x, y); };
    const auto is_red = [&](int x, int y) { return px.red(x, y); };
    const int W = px.W, H = px.H, axis_x = px.axis_x, axis_y = px.axis_y, right = px.right;
    // Columns of the file's points over the zoom, their red centres and black rows.
    struct Column_Read {
        double yobs, ycal, red;
        std::vector<int> blacks;
    };
    std::vector<Column_Read> cols;
    for (const Prf_Point& p : prf) {
        if (p.x <= 120.3 || p.x >= 149.7) continue;
        const int x = axis_x + static_cast<int>(std::lround((p.x - 120.0) / 30.0 * (right - axis_x)));
        std::vector<int> reds, blacks;
        for (int y = 0; y < axis_y - 3; ++y) {
            if (is_red(x, y)) reds.push_back(y);
            if (is_black(x, y)) blacks.push_back(y);
        }
        if (reds.empty() || reds.size() > 25 || blacks.empty()) continue; // a peak's column, or none
        cols.push_back({p.yobs, p.ycal, 0.5 * (reds.front() + reds.back()), blacks});
    }
    ASSERT_GT(cols.size(), 60u);
    // rows against Yobs by least squares: row = a + b Yobs
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& c : cols) sx += c.yobs, sy += c.red, sxx += c.yobs * c.yobs, sxy += c.yobs * c.red;
    const double n = double(cols.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), icpt = (sy - slope * sx) / n;
    ASSERT_LT(slope, 0.0); // counts go up the screen
    // in each column the black pixel nearest to the row of the file's Ycal
    std::vector<double> off;
    for (const auto& c : cols) {
        const double want = icpt + slope * c.ycal;
        double d = 1e9;
        for (int y : c.blacks)
            if (std::fabs(y - want) < std::fabs(d)) d = y - want;
        off.push_back(d);
    }
    std::nth_element(off.begin(), off.begin() + off.size() / 2, off.end());
    EXPECT_LT(std::fabs(off[off.size() / 2]), 1.5) << "median (black row - row of Ycal) in pixels, "
                                                    << -1.0 / slope << " counts a pixel";
}

// The markers of one colour in a listing: "marker N (x,y)" after a "style colour r,g,b" line.
std::vector<std::pair<double, double>> markers_of(const std::vector<std::string>& listing, const std::string& rgb) {
    std::vector<std::pair<double, double>> pts;
    bool on = false;
    for (const std::string& l : listing) {
        if (l.rfind("style ", 0) == 0) on = contains(l, "colour " + rgb + " ");
        double x = 0, y = 0;
        int code = 0;
        if (on && std::sscanf(l.c_str(), "marker %d (%lf,%lf)", &code, &x, &y) == 3) pts.emplace_back(x, y);
    }
    std::sort(pts.begin(), pts.end());
    return pts;
}

// A single-crystal refinement in the window (nucmag_sx_fit against the simulated intensities of
// nucmag_sx, as the example's README runs it): the live plot shows one red marker per observed
// reflection at (sin(theta)/lambda, Iobs) and a black one at (sin(theta)/lambda, Icalc), the rows of the
// profile file the run writes (Prf 1 here), and its caption carries the run's Chi2(Intens) of the
// summary, not 0.00; on the screen the red markers stand in the columns their sin(theta)/lambda gives.
TEST_F(Window, LivePlotOfASingleCrystalJobShowsItsReflectionsAndChi2) {
    const fs::path b = root / "sx";
    fs::create_directories(b);
    const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    fs::copy_file(ex / "nucmag_sx.pcr", b / "nucmag_sx.pcr");
    std::string pcr = read_file(ex / "nucmag_sx_fit.pcr");
    const std::string flags = "   0   0   1   0   4   0   0   0   0   0   0  !-> Patt#: 1";
    ASSERT_TRUE(contains(pcr, flags));
    pcr.replace(pcr.find(flags), flags.size(), "   0   0   1   0   4   0   1   0   0   0   0  !-> Patt#: 1");
    std::ofstream(b / "nucmag_sx_fit.pcr") << pcr;
    fs::current_path(b);
    {
        std::string screen;
        ASSERT_EQ(console_run("nucmag_sx", screen), 0) << screen;
    }
    // The observations: the simulated intensities, every third one 1.4 times as strong, so that the fit
    // leaves observed and calculated markers apart there.
    {
        std::ifstream in(b / "nucmag_sx.int");
        std::ofstream out(b / "nucmag_sx_obs.int");
        int n = 0;
        for (std::string l; std::getline(in, l); ++n) {
            if (n >= 5 && l.size() > 25 && (n - 5) % 3 == 0) {
                char v[16];
                std::snprintf(v, sizeof v, "%13.4f", 1.4 * std::atof(l.substr(12, 13).c_str()));
                l.replace(12, 13, v);
            }
            out << l << "\n";
        }
    }
    std::vector<std::string> listing;
    const std::string shot = (root / "sx.png").string();
    bool shot_taken = false;
    plot_then_exit(listing, shot, shot_taken);
    ASSERT_EQ(Shell_Main({"nucmag_sx_fit"}, program), 0);

    // The profile file's rows: sin(theta)/lambda, Gobs, Gcal, sigma, Dif/sigma, h k l, ivk.
    std::vector<std::array<double, 3>> rows;
    {
        std::ifstream in(b / "nucmag_sx_fit.prf");
        std::string l;
        std::getline(in, l);
        std::getline(in, l);
        for (double v[5]; std::getline(in, l);)
            if (std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5)
                rows.push_back({v[0], v[1], v[2]});
    }
    ASSERT_GT(rows.size(), 10u);
    const auto red = markers_of(listing, "255,0,0"), black = markers_of(listing, "0,0,0");
    ASSERT_EQ(red.size(), rows.size());
    ASSERT_EQ(black.size(), rows.size());
    std::vector<std::pair<double, double>> want_obs, want_calc;
    for (const auto& r : rows) want_obs.emplace_back(r[0], r[1]), want_calc.emplace_back(r[0], r[2]);
    std::sort(want_obs.begin(), want_obs.end());
    std::sort(want_calc.begin(), want_calc.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // the file's two decimals
        EXPECT_NEAR(red[i].first, want_obs[i].first, 1e-5);
        EXPECT_NEAR(red[i].second, want_obs[i].second, 0.006);
        EXPECT_NEAR(black[i].first, want_calc[i].first, 1e-5);
        EXPECT_NEAR(black[i].second, want_calc[i].second, 0.006);
    }
    // The caption's Chi2 is the summary's.
    std::string sum = read_file(b / "nucmag_sx_fit.sum"), chi2;
    const auto at = sum.rfind("Chi2(Intens):");
    ASSERT_NE(at, std::string::npos);
    std::istringstream(sum.substr(at + 13)) >> chi2;
    std::string text;
    for (const std::string& l : listing)
        if (l.rfind("text ", 0) == 0 && contains(l, "Chi2:")) text = l;
    EXPECT_TRUE(contains(text, "Chi2: " + chi2)) << text << " / " << chi2;
    EXPECT_FALSE(contains(text, "0.00 ")) << text;
    bool x_label = false;
    for (const std::string& l : listing) x_label = x_label || contains(l, "\"sin(Theta)/Lambda\"");
    EXPECT_TRUE(x_label);

    // The pixels: the plot pane's frame (its left axis the column with the most black pixels, the x axis
    // the row with the most from there on), then a red pixel near the column of every reflection.
    ASSERT_TRUE(shot_taken);
    const Plot_Pixels px(shot);
    ASSERT_TRUE(px.why.empty()) << px.why;
    const auto is_black = [&](int x, int y) { return px.black(x, y); };
    const auto is_red = [&](int x, int y) { return px.red(x, y); };
    const int W = px.W, H = px.H, axis_x = px.axis_x, axis_y = px.axis_y, right = px.right;
    double x1 = 0, x2 = 1;
    for (const std::string& l : listing) {
        double a[8];
        if (std::sscanf(l.c_str(), "area %lf %lf %lf %lf units %lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3], &a[4],
                        &a[5], &a[6], &a[7]) == 8 && a[0] > 0.1)
            x1 = a[4], x2 = a[6];
    }
    // The y axis runs up the left axis's black column from the x axis to the top of the units.
    int top = axis_y;
    while (top > 0 && is_black(axis_x, top - 1)) --top;
    ASSERT_GT(axis_y - top, 150);
    double y1 = 0, y2 = 1;
    for (const std::string& l : listing) {
        double a[8];
        if (std::sscanf(l.c_str(), "area %lf %lf %lf %lf units %lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3], &a[4],
                        &a[5], &a[6], &a[7]) == 8 && a[0] > 0.1)
            y1 = a[5], y2 = a[7];
    }
    const auto near = [&](int px, int py, auto colour) {
        for (int x = px - 3; x <= px + 3; ++x)
            for (int y = py - 3; y <= py + 3; ++y)
                if (x >= 0 && x < W && y >= 0 && y < H && colour(x, y)) return true;
        return false;
    };
    int unmarked = 0, apart = 0, red_missing = 0;
    for (const auto& r : rows) {
        const int px = axis_x + static_cast<int>(std::lround((r[0] - x1) / (x2 - x1) * (right - axis_x)));
        const auto row_of = [&](double v) { return axis_y - static_cast<int>(std::lround((v - y1) / (y2 - y1) * (axis_y - top))); };
        const int obs = row_of(r[1]), calc = row_of(r[2]);
        // a marker at the observed value: red, or the black one drawn over it where the fit is exact
        unmarked += !near(px, obs, [&](int x, int y) { return is_red(x, y) || is_black(x, y); });
        if (std::abs(obs - calc) > 8) {
            ++apart;
            red_missing += !near(px, obs, is_red);
        }
    }
    EXPECT_EQ(unmarked, 0) << "of " << rows.size() << " reflections without a marker at (sin(theta)/lambda, Iobs)";
    EXPECT_GT(apart, 5);
    EXPECT_EQ(red_missing, 0) << "of " << apart << " reflections whose observed marker stands apart from the calculated one";
}

TEST_F(Window, FinishRequestEndsTheCyclesAndTheRunGoesOnToItsOutput) {
    const fs::path b = job_folder("finish");
    std::string pcr = read_file(b / "pbso4.pcr");
    const std::string line = "   0   0   1   0   4   0   3  12   0   0   0  !-> Patt#: 1";
    ASSERT_TRUE(contains(pcr, line));
    pcr.replace(pcr.find(line), line.size(), "   0   0   1   0  -4   0   3  12   0   0   0  !-> Patt#: 1");
    std::ofstream(b / "pbso4.pcr") << pcr;
    std::ofstream(install / "corvalin.tmp") << "  CORVALIN FINISH REQUIRED   \n";
    fs::current_path(b);
    std::string pane;
    then([&] {
        pane = gk::text_window_text(0);
        gk::hooks::command(0, Cmd_Exit);
    });
    ASSERT_EQ(Shell_Main({"pbso4"}, program), 0);
    EXPECT_TRUE(contains(pane, "Termination forced by user at cycle       1")) << pane;
    EXPECT_TRUE(fs::exists(b / "pbso4.prf"));
    EXPECT_TRUE(fs::exists(install / "corvalin.tmp")); // never removed by the program
}

TEST_F(Window, StopRequestHoldsTheRunInItsBoxAfterEveryCycle) {
    const fs::path b = job_folder("stop");
    std::string pcr = read_file(b / "pbso4.pcr");
    for (auto [from, to] : {std::pair<std::string, std::string>{"   0   0   1   0   4   0   3  12", "   0   0   1   0  -4   0   3  12"},
                            {"\n 40  0.10", "\n  3  0.10"}}) {
        ASSERT_TRUE(contains(pcr, from)) << from;
        pcr.replace(pcr.find(from), from.size(), to);
    }
    std::ofstream(b / "pbso4.pcr") << pcr;
    std::ofstream(install / "corvalin.tmp") << "CORVALIN STOP REQUIRED\n";
    fs::current_path(b);
    for (int k = 0; k < 3; ++k) gk::hooks::answer_next_box(1);
    const int before = gk::box_count();
    exit_step();
    ASSERT_EQ(Shell_Main({"pbso4.pcr"}, program), 0);
    EXPECT_EQ(gk::box_count() - before, 3);
    EXPECT_EQ(gk::last_box().text, "CORVALIN INTERRUPTED");
    EXPECT_EQ(gk::last_box().title, "Stop/Warning Box");
    EXPECT_TRUE(fs::exists(b / "pbso4.prf")); // the run still ends with its output

    // Lower case is no request.
    std::ofstream(install / "corvalin.tmp") << "corvalin stop required\n";
    exit_step();
    ASSERT_EQ(Shell_Main({"pbso4.pcr"}, program), 0);
    EXPECT_EQ(gk::box_count() - before, 3);
}

TEST_F(Window, StopsOfTheCommandLineShowTheirBoxesAndEndNonZero) {
    // A control file that does not exist: the "Error Message" box, the data-file dialog (cancelled),
    // then the run's open error in the "Stop/Warning Box" and status 1.
    fs::create_directories(root / "empty");
    fs::current_path(root / "empty");
    gk::answer_next_chooser({false, {}});
    gk::hooks::answer_next_box(1);
    gk::hooks::answer_next_box(1);
    const int before = gk::box_count();
    EXPECT_EQ(Shell_Main({"nofile.PCR"}, program), 1);
    EXPECT_EQ(gk::box_count() - before, 2);
    EXPECT_EQ(gk::last_box().title, "Stop/Warning Box");
    EXPECT_EQ(gk::last_box().icon, gk::Box_Icon::Stop);
    EXPECT_EQ(gk::last_chooser().title, "Select data file");

    // Run before any Load: nothing to run; a box says so and the program stays until Exit, which ends
    // it with 0.
    gk::hooks::answer_next_box(1);
    then([] { gk::hooks::command(0, Cmd_Run); });
    then([] { gk::hooks::command(0, Cmd_Exit); });
    EXPECT_EQ(Shell_Main({}, program), 0);
    EXPECT_EQ(gk::last_box().title, "Run");
    EXPECT_EQ(gk::last_box().text, "Load a control file first (Load in the menu).");

    // A control-file name longer than its field.
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(Shell_Main({std::string(600, 'j')}, program), 1);
    EXPECT_TRUE(contains(gk::last_box().text, "File name too long: jjj")) << gk::last_box().text;

    // A series request whose numbers do not read.
    std::string pane;
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(Shell_Main({"seq", "job", "run"}, program), 1);
    EXPECT_EQ(gk::last_box().text, "Corvalin stopped!");

    // A data-file extension longer than its field, beside the file its first six characters name: refused
    // as the console refuses it, for a run and for a series, and nothing runs.
    fs::create_directories(root / "long");
    fs::current_path(root / "long");
    for (const char* f : {"abc.pcr", "scan.xrdml", "scan.xrdmlz", "scan1.xrdml", "scan1.xrdmlz"}) std::ofstream(f) << "x\n";
    int runs = 0;
    program.run = [&runs](Engine_State&, Run_Host&, int, std::optional<int>) { return ++runs, 0; };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"abc", "scan.xrdmlz"}, {"seq", "abc", "scan.xrdmlz", "1", "1", "y"}}) {
        gk::hooks::answer_next_box(1);
        EXPECT_EQ(Shell_Main(args, program), 1) << args[0];
        EXPECT_TRUE(contains(gk::last_box().text, "Data-file extension too long")) << gk::last_box().text;
        EXPECT_TRUE(contains(gk::last_box().text, "xrdmlz")) << gk::last_box().text;
    }
    EXPECT_EQ(runs, 0);
}

// A run that only leaves the files a refinement leaves, with a Chi2 by file, and says where its
// messages went.
struct Fake_Series_Run {
    std::vector<std::string> files;
    int operator()(Engine_State& st, Run_Host&, int, std::optional<int> plot) {
        const std::string data = st.Pat.Dat_File(1).trimmed() + st.Pat.Dat_Ext(1).trimmed();
        files.push_back(data + (plot ? " plot" : ""));
        const std::string code = Job_Code(st.Pat).trimmed();
        for (const char* ext : {".out", ".sum", ".prf"}) std::ofstream(code + ext) << data << '\n';
        st.Pat.Chi2(1) = files.size() == 2 ? 1234.5f : 12.34f;
        Write_Message_Line(st.Msg, "inside the run of " + data);
        // The copies a run of the series makes at its end.
        st.Ctl.Num_Patterns = st.Ctl.NPHASE = 1;
        if (const std::string why = Stage_Series_Files(st); !why.empty()) Stop_Warning_Message(st.Msg, why, 1);
        return 0;
    }
};

TEST_F(Window, SequentialSeriesFromTheCommandLine) {
    const fs::path d = root / "series";
    fs::create_directories(d);
    fs::current_path(d);
    std::ofstream("job.pcr") << "Title\n";
    for (int n = 5; n <= 12; ++n) std::ofstream("run" + std::to_string(n) + ".dat") << n << '\n';
    auto fake = std::make_shared<Fake_Series_Run>();
    program.run = [fake](Engine_State& st, Run_Host& h, int r, std::optional<int> p) { return (*fake)(st, h, r, p); };
    std::string pane;
    then([&] {
        pane = gk::text_window_text(0);
        gk::hooks::command(0, Cmd_Exit);
    });
    ASSERT_EQ(Shell_Main({"seq", "job", "run", "5", "12", "y"}, program), 0);
    ASSERT_EQ(fake->files.size(), 8u);
    EXPECT_EQ(fake->files.front(), "run5.dat");
    EXPECT_EQ(fake->files.back(), "run12.dat");
    // Summary lines: the name from column 6, the Chi2 (G12.3) from column 70.
    auto summary = [&](const std::string& file) {
        const std::size_t at = pane.find(" ## Corvalin processing " + file + " ");
        if (at == std::string::npos || at < 5) return std::string();
        const std::size_t start = pane.rfind('\n', at) + 1, end = pane.find('\r', at);
        return pane.substr(start, end - start);
    };
    const std::string s5 = summary("run5.dat"), s6 = summary("run6.dat");
    ASSERT_GE(s5.size(), 80u) << pane;
    EXPECT_EQ(s5.substr(0, 5), "     ");
    EXPECT_EQ(s5.substr(69), ": Chi2 =     12.3    ");
    ASSERT_GE(s6.size(), 80u);
    EXPECT_EQ(s6.substr(69), ": Chi2 =    0.123E+04");
    EXPECT_TRUE(contains(pane, "  Command line: job run 5 12 y\r\n"));
    EXPECT_TRUE(contains(pane, "\n => Number of processed files:       8\r\n")) << pane;
    EXPECT_TRUE(contains(pane, "=> Normal end...Details in job.log file"));
    EXPECT_FALSE(contains(pane, "inside the run")); // the runs write to the log
    const std::string log = read_file(d / "job.log");
    EXPECT_TRUE(contains(log, "L O G   F I L E"));
    EXPECT_TRUE(contains(log, " => inside the run of run7.dat"));
    EXPECT_TRUE(contains(log, "    between  numbers    5 and   12"));
    EXPECT_FALSE(fs::exists(d / "job.out"));
    EXPECT_FALSE(fs::exists(d / "job.sum"));
    EXPECT_EQ(read_file(d / "run9.prf"), "run9.dat\n");
    EXPECT_TRUE(fs::exists(d / "job_init_save.pcr"));
}

// Real runs of the window's series: its copies are the files each run wrote (job_1.dis the distances).
TEST_F(Window, SequentialSeriesCopiesTheRunsOwnFiles) {
    const fs::path d = root / "copies";
    fs::create_directories(d);
    const fs::path src(TESSERA_SOURCE_DIR);
    for (const char* f : {"pbso4_1.dat", "pbso4_2.dat", "temperatures.txt"})
        fs::copy_file(src / "examples/pbso4_series" / f, d / f);
    fs::copy_file(src / "tests/examples/data/series_distances/pbso4.pcr", d / "pbso4.pcr");
    fs::permissions(d / "pbso4.pcr", fs::perms::owner_write, fs::perm_options::add);
    fs::current_path(d);
    then([] { gk::hooks::command(0, Cmd_Exit); });
    ASSERT_EQ(Shell_Main({"seq", "pbso4", "pbso4_", "1", "2", "y", "n", "n", "y", "y", "-temp", "temperatures.txt"},
                         program),
              0);
    for (const char* n : {"pbso4_1.prf", "pbso4_1.calc", "pbso4_1_1.dis", "pbso4_2.prf", "pbso4_2.calc"})
        EXPECT_TRUE(fs::exists(d / n)) << n;
    EXPECT_EQ(read_file(d / "pbso4_2_1.dis"), read_file(d / "pbso4_1.dis"));
    EXPECT_EQ(read_file(d / "pbso4_2.prf"), read_file(d / "pbso4.prf"));
}

TEST_F(Window, SequentialSeriesFromItsDialog) {
    const fs::path d = root / "dialog";
    fs::create_directories(d);
    fs::current_path(d);
    for (int n = 1; n <= 20; ++n) std::ofstream("scan" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".xy") << n;
    std::ofstream("start.pcr") << "Title\n";
    auto fake = std::make_shared<Fake_Series_Run>();
    program.run = [fake](Engine_State& st, Run_Host& h, int r, std::optional<int> p) { return (*fake)(st, h, r, p); };
    std::string pane, browsed;
    bool sequential_checked = false;
    // First a cancelled dialog, then one filled in (the job chosen with Browse), zero-padded files.
    then([&] {
        gk::hooks::command(0, Cmd_Mode_Sequential);
        gk::hooks::command(0, Cmd_Load);
    });
    gk::hooks::on_show(Series_Dialog, [] { gk::hooks::press(Series_Dialog, 2); });
    then([&] {
        gk::select_window(0);
        sequential_checked = gk::menu_checked(Cmd_Mode_Sequential) && !gk::menu_checked(Cmd_Mode_Normal);
        gk::hooks::command(0, Cmd_Load);
    });
    gk::hooks::on_show(Series_Dialog, [&] {
        gk::answer_next_chooser({true, {(d / "start.pcr").string()}});
        gk::hooks::press(Series_Dialog, Series_Browse);
    });
    then([&] {
        gk::dialog_select(Series_Dialog);
        browsed = gk::get_string(Series_Job);
        gk::hooks::type_into(Series_Dialog, Series_Data, "scan");
        gk::hooks::type_into(Series_Dialog, Series_Ext, "xy");
        gk::hooks::set_value(Series_Dialog, Series_First, 1);
        gk::hooks::set_value(Series_Dialog, Series_Last, 20);
        gk::hooks::set_value(Series_Dialog, Series_Save_Prf, 1);
        gk::hooks::press(Series_Dialog, 1);
    });
    then([&] {
        pane = gk::text_window_text(0);
        gk::hooks::command(0, Cmd_Exit);
    });
    ASSERT_EQ(Shell_Main({}, program), 0);
    EXPECT_TRUE(sequential_checked);
    EXPECT_TRUE(contains(pane, "=> Sequential run of Corvalin cancelled!"));
    EXPECT_EQ(browsed, (d / "start").string());
    ASSERT_EQ(fake->files.size(), 20u);
    EXPECT_EQ(fake->files.front(), "scan001.xy");
    EXPECT_EQ(fake->files.back(), "scan020.xy");
    EXPECT_TRUE(fs::exists(d / "scan013.prf"));
    EXPECT_FALSE(contains(pane, "Command line:"));
}

TEST_F(Window, LoadOfANewFileKeepsTheControlFileItReplaces) {
    const fs::path d = root / "new";
    fs::create_directories(d);
    std::ofstream(d / "job.pcr") << "Old title\n   0   5\n";
    std::ofstream(d / "job.new") << "New title\n   0   5\n";
    std::ofstream(d / "job.xrdml") << "<xrdMeasurements/>\n";
    std::vector<std::string> runs;
    program.run = [&](Engine_State& st, Run_Host&, int, std::optional<int> plot) {
        runs.push_back(Job_Code(st.Pat).trimmed() + "|" + st.Pat.Dat_File(1).trimmed() + st.Pat.Dat_Ext(1).trimmed() +
                       (plot == 1 ? "|plot" : ""));
        return 0;
    };
    then([&] {
        gk::answer_next_chooser({true, {(d / "job.new").string()}});
        gk::hooks::command(0, Cmd_Load);
    });
    exit_step();
    ASSERT_EQ(Shell_Main({}, program), 0);
    EXPECT_EQ(read_file(d / "job.pcr"), "New title\n   0   5\n");
    EXPECT_EQ(read_file(d / "job.pcr.bak"), "Old title\n   0   5\n");
    EXPECT_EQ(runs, std::vector<std::string>{"job|job.xrdml|plot"});
    EXPECT_EQ(gk::last_chooser().title, "Select input PCR file");
}

TEST_F(Window, EditPcrStartsTheEditorWithTheControlFileAsOneArgument) {
    const fs::path d = root / "edit";
    fs::create_directories(d);
    const std::string code = "my job;touch x";
    std::ofstream(d / (code + ".pcr")) << "Title\n   0   5\n";
    std::ofstream(d / (code + ".dat")) << "1\n";
    const fs::path editor = d / "fake editor";
    std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" << (d / "argv.txt").string()
                          << ".part\"\nmv \"" << (d / "argv.txt").string() << ".part\" \"" << (d / "argv.txt").string()
                          << "\"\n";
    fs::permissions(editor, fs::perms::owner_all);
    program.editor = editor.string();
    program.run = [](Engine_State&, Run_Host&, int, std::optional<int>) { return 0; };
    then([&] {
        gk::answer_next_chooser({true, {(d / (code + ".pcr")).string()}});
        gk::hooks::command(0, Cmd_Load);
    });
    then([] { gk::hooks::command(0, Cmd_Edit_Pcr); });
    exit_step();
    ASSERT_EQ(Shell_Main({}, program), 0);
    for (int i = 0; i < 100 && !fs::exists(d / "argv.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_file(d / "argv.txt"), "[" + code + ".pcr]\n");
    EXPECT_FALSE(fs::exists(d / "x"));

    // An editor that cannot be started gives the error box and the program goes on.
    program.editor = (d / "no-such-editor").string();
    gk::hooks::answer_next_box(1);
    then([&] {
        gk::answer_next_chooser({true, {(d / (code + ".pcr")).string()}});
        gk::hooks::command(0, Cmd_Load);
    });
    then([] { gk::hooks::command(0, Cmd_Edit_Pcr); });
    exit_step();
    ASSERT_EQ(Shell_Main({}, program), 0);
    EXPECT_EQ(gk::last_box().title, "Error Message");
    EXPECT_TRUE(contains(gk::last_box().text, "could not be started")) << gk::last_box().text;
}

} // namespace
