// The 3D model window drawn through OpenGL (Mesa's software renderer under a virtual X server): the
// model shows in every render method the menu offers, and the window releases its context on leaving.
#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/gl.hpp"
#include "gk/test_hooks.hpp"
#include "plot/detector/detector_window.hpp"

using namespace quintaro::detector;
using namespace quintaro::detector::window;

namespace {
// Pixels of a frame that differ from its corner (the background).
long long drawn(const gk::testing::Image& im) {
    if (im.pixels.empty()) return 0;
    const auto bg = im.at(0, 0);
    long long n = 0;
    for (auto p : im.pixels) n += (p != bg);
    return n;
}
} // namespace

TEST(Model3DGL, EveryRenderMethodDrawsTheModel) {
    gk::init();
    gk::hooks::enable(true);
    gk::install_resources(Detector_Resources());
    gk::Window_Options o;
    o.title = "root";
    o.width = 300, o.height = 200;
    gk::window_open(o);
    if (!gk::gl::available()) {
        gk::shutdown();
        GTEST_SKIP() << "no OpenGL context on this display";
    }
    Profile_Map map;
    map.np = 20, map.nprof = 6;
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 20; ++i) map.A.push_back(float((i - 10) * (i - 10) + 5 * j));
    for (int i = 0; i < 20; ++i) map.x.push_back(float(i));
    map.p = {1, 2, 3, 4, 5, 6};
    auto& s = Model3D();
    std::vector<long long> counts;
    using gk::hooks::then;
    for (int method : {40050, 40052, 40053, 40054}) {
        then([&, method] { gk::hooks::command(s.window, method); });
        then([&] { counts.push_back(drawn(gk::gl::frame_image())); });
    }
    then([&] { gk::hooks::command(s.window, 40041); });
    Model3D_Main(map, 6);
    ASSERT_EQ(counts.size(), 4u);
    for (auto c : counts) EXPECT_GT(c, 1000);
    EXPECT_EQ(gk::gl::selected(), 0);
    gk::hooks::enable(false);
    gk::shutdown();
}
