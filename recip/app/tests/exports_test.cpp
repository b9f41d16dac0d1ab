// Print, PostScript and SVG exports of the 2D plot against independent readers (Ghostscript and
// rsvg-convert): each raster beside the same plot drawn into a bitmap of the page's size. And the
// settings file a run leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "gk/graphics.hpp"
#include "gk/test_hooks.hpp"
#include "gk/testing.hpp"
#include "peer_skip.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "run_program.hpp"
#include "program_fixture.hpp"
#include "scratch_dir.hpp"

using namespace orbika;

namespace {

// The program's path on PATH, "" when absent.
std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t i = 0; i <= dirs.size();) {
        const std::size_t j = std::min(dirs.find(':', i), dirs.size());
        const std::string candidate = dirs.substr(i, j - i) + "/" + program;
        if (j > i && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        i = j + 1;
    }
    return {};
}
int Run_Program(std::vector<std::string> argv) {
    argv[0] = Which(argv[0]);
    return argv[0].empty() ? -1 : Test_Support::Run_Program(argv, "/dev/null");
}
bool Have(const std::string& program) { return !Which(program).empty(); }

gk::testing::Image Crop(const gk::testing::Image& in, int x0, int y0, int w, int h) {
    gk::testing::Image out;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x + x0 < in.width && y + y0 < in.height) out.at(x, y) = in.at(x + x0, y + y0);
    return out;
}

class Exports : public orbika::testing::Program_Fixture {
protected:
    void SetUp() override {
        Start("orbika_exports", 900, 700, {"bcc_obs.tsl", "bcc_obs.hkl"});
        gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / "bcc_obs.tsl").string()}, 0});
        Command(Cmd_Open);
        ASSERT_TRUE(s_.view_2d);
        ASSERT_EQ(s_.refl_obs.Count, 8);
        Command(Cmd_Absences);
        Command(Cmd_Recip_Cell);
        // the plot as the page of 1200 x 800 holds it, drawn into a bitmap
        const int b = gk::bitmap_create(1200, 800);
        gk::graphics_select_bitmap(b);
        Init_Display();
        Set_Scale_Limits(s_);
        Draw_Plot(s_);
        screen_ = (scratch_->path() / "screen.png").string();
        ASSERT_TRUE(gk::save_image(screen_));
        gk::bitmap_destroy(b);
        gk::select_window(0);
        gk::graphics_select_window(0);
        Set_Scale_Limits(s_);
    }
    void TearDown() override {
        EXPECT_EQ(gk::pending_chooser_answers(), 0);
        Stop();
    }
    // The same picture within the tolerance of fonts and anti-aliasing; the largest disc, (1 1 0) of
    // class 18, in its colour at its centre.
    void Expect_Like_Screen(const gk::testing::Image& img, const std::string& what) {
        gk::testing::Compare_Options o;
        o.threshold = 96;
        o.max_share = 0.05;
        o.max_mean = 6.0;
        const auto golden = gk::testing::load_png(screen_);
        ASSERT_TRUE(golden.has_value());
        const auto r = gk::testing::compare_images(img, *golden, o);
        EXPECT_TRUE(r.passed) << what << ": " << r.message;
        const double sc = 0.9 * 800 / (2 * 0.25 * 4); // nodes out to +-4 a*, d_min 1
        const int x = static_cast<int>(std::lround(600 + 0.25 * sc)), y = static_cast<int>(std::lround(400 - 0.25 * sc));
        EXPECT_EQ(gk::testing::probe(*golden, x, y, 0xFF3C3C, 40), "") << "screen";
        EXPECT_EQ(gk::testing::probe(img, x, y, 0xFF3C3C, 60), "") << what;
        // the origin's cross and the axes symbol's corner (white arrow from (0.02, 0.02) of the page)
        EXPECT_EQ(gk::testing::probe(img, 600, 400, 0x0000FF, 90), "") << what;
    }
    std::string screen_;
};

TEST_F(Exports, PostScriptAndPrintRenderByGhostscriptLikeThePlot) {
    if (!Have("gs")) TESSERA_PEER_SKIP() << "ghostscript";
    Command(Cmd_PostScript);
    ASSERT_TRUE(std::filesystem::exists("bcc_obs.ps"));
    gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / "printed.ps").string()}, 0});
    Command(Cmd_Print);
    ASSERT_TRUE(std::filesystem::exists("printed.ps"));
    for (const char* ps : {"bcc_obs.ps", "printed.ps"}) {
        // the page is A4 landscape; the picture fills it less 20 points a side: 1200 pixels in 802 points
        const double sc = 802.0 / 1200.0;
        const std::string png = std::string(ps) + ".png";
        ASSERT_EQ(Run_Program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-dTextAlphaBits=4",
                               "-r" + std::to_string(72.0 / sc), "-sOutputFile=" + png, ps}),
                  0);
        const auto page = gk::testing::load_png(png);
        ASSERT_TRUE(page.has_value());
        const int x0 = static_cast<int>(std::lround(20.0 / sc));
        const int y0 = static_cast<int>(std::lround((595.0 - 30.1667 - 800 * sc) / sc));
        Expect_Like_Screen(Crop(*page, x0, y0, 1200, 800), ps);
    }
    EXPECT_FALSE(std::filesystem::exists(".ps"));
}

TEST_F(Exports, MetafileItemWritesSvgThatRsvgRendersLikeThePlot) {
    if (!Have("rsvg-convert")) TESSERA_PEER_SKIP() << "librsvg2-bin";
    Command(Cmd_Metafile);
    ASSERT_TRUE(std::filesystem::exists("bcc_obs.svg"));
    EXPECT_FALSE(std::filesystem::exists("bcc_obs.emf"));
    EXPECT_FALSE(std::filesystem::exists(".emf"));
    ASSERT_EQ(Run_Program({"rsvg-convert", "-o", "svg.png", "bcc_obs.svg"}), 0);
    const auto img = gk::testing::load_png("svg.png");
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1200);
    Expect_Like_Screen(*img, "svg");
}

TEST(Settings, RunRemembersItsFolderAndTheNextRunStartsThere) {
    Test_Support::Scratch_Folder_Current here("orbika_settings");
    const std::string home = (here.path() / "home").string();
    std::filesystem::create_directories(home);
    // a working folder whose path has 120 characters
    std::string folder = (here.path() / "w").string();
    folder += std::string(120 - folder.size(), 'x');
    ASSERT_EQ(folder.size(), 120u);
    std::filesystem::create_directories(folder);
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    gk::init();
    gk::hooks::enable(true);
    {
        std::ostringstream console;
        Orbika_State s;
        s.console = &console;
        std::filesystem::current_path(folder); // where the file dialog left the run
        gk::Message close;
        close.type = gk::Close_Request;
        close.win = 0;
        gk::post_message(close);
        EXPECT_EQ(orbika::Run(s, {}), 0);
    }
    std::ifstream in(home + "/.zevra/orbika.set");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "! Last Working Directory ");
    EXPECT_EQ(lines[1], "  LastDirectory = " + folder);
    EXPECT_EQ(lines[2], "   ");
    // the next run starts in that folder
    std::filesystem::current_path(here.path());
    {
        Orbika_State s;
        std::ostringstream console;
        s.console = &console;
        gk::Message close;
        close.type = gk::Close_Request;
        close.win = 0;
        gk::post_message(close);
        orbika::Run(s, {});
        EXPECT_EQ(s.settings.last_dir, folder); // the folder it ran in, entered from the settings
        EXPECT_EQ(std::filesystem::current_path(), here.path()); // and left again at the end
    }
    gk::hooks::enable(false);
    gk::shutdown();
    // without HOME nothing is written
    unsetenv("HOME");
    std::filesystem::remove_all(home + "/.zevra");
    gk::init();
    gk::hooks::enable(true);
    {
        Orbika_State s;
        std::ostringstream console;
        s.console = &console;
        gk::Message close;
        close.type = gk::Close_Request;
        close.win = 0;
        gk::post_message(close);
        orbika::Run(s, {});
    }
    gk::hooks::enable(false);
    gk::shutdown();
    EXPECT_FALSE(std::filesystem::exists(home + "/.zevra"));
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
}

} // namespace

namespace {

class Circles : public orbika::testing::Program_Fixture {
protected:
    void SetUp() override {
        Start("orbika_circles", 900, 700, {"bcc.tsl"});
        gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / "bcc.tsl").string()}, 0});
        Command(Cmd_Open);
    }
    void TearDown() override { Stop(); }
};

// The resolution circles of the SVG export: the circle of d has radius 1/d in the plot's scale (the
// ratio of two radii is the inverse ratio of their d), whether a node lies on it (2.0, the 200 node of
// a = 4) or it falls between rows (2.5, 3.3, 1.5).
TEST_F(Circles, ResolutionCirclesAreDrawnAtOneOverD) {
    const float ds[] = {2.0f, 2.5f, 3.3f, 1.5f};
    const int colours[] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x80FF80}; // B G R packed: #0000ff, #0080ff, ...
    s_.n_res_circles = 4;
    for (int k = 0; k < 4; ++k) s_.res_circles[std::size_t(k)] = {colours[k], ds[k]};
    s_.show_res_circles = true;
    Command(Cmd_Metafile);
    std::ifstream in("bcc.svg");
    ASSERT_TRUE(in);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* strokes[] = {"#0000ff", "#0080ff", "#00ffff", "#80ff80"};
    double radius[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        for (std::size_t at = svg.find("<ellipse"); at != std::string::npos; at = svg.find("<ellipse", at + 1)) {
            const std::string e = svg.substr(at, svg.find('>', at) - at);
            if (e.find(std::string("stroke=\"") + strokes[k] + "\"") == std::string::npos) continue;
            const auto rx = e.find("rx=\"");
            ASSERT_NE(rx, std::string::npos) << e;
            radius[k] = std::stod(e.substr(rx + 4));
        }
        ASSERT_GT(radius[k], 0.0) << "no circle for d = " << ds[k];
    }
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(radius[k] / radius[0], ds[0] / ds[k], 1e-3) << "d = " << ds[k];
}

} // namespace
