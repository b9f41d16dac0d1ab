// The model store drawn in its six render methods under Mesa's software renderer, read back by probe
// pixels: a cube seen from the front, a little above and to the right, beside a revolved ruler.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>
#include <cstdlib>

#include "gk/application.hpp"
#include "gk/gl.hpp"
#include "gk/graphics.hpp"
#include "gk/model3d.hpp"

namespace m3 = gk::model3d;

namespace {

std::string scratch(const std::string& name) { return std::string(TESSERA_GK_GL_SCRATCH) + "/" + name; }

struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t p) {
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}
int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

void save(const gk::testing::Image& img, const std::string& name) {
    if (std::getenv("GK_GL_KEEP") != nullptr) gk::testing::save_png(img, scratch(name));
}

// A cube of side 2 about the origin (material 1, packed 0x3020C0: red 192, green 32, blue 48) and a
// ruler revolved about x below it (material 6, black).
m3::Model_Store cube_and_ruler() {
    m3::Model_Store m;
    m3::init(m, 1000, 1000);
    const double x[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, y[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
                 z[8] = {1, 1, 1, 1, -1, -1, -1, -1};
    m3::add_vertices(m, x, y, z);
    const int faces[6][4] = {{1, 2, 3, 4}, {6, 5, 8, 7}, {4, 3, 7, 8}, {5, 6, 2, 1}, {2, 6, 7, 3}, {5, 1, 4, 8}};
    m3::material(m, 1, 192 + 256 * 32 + 65536 * 48);
    m3::material(m, 6, 0);
    m3::select_material(m, 1);
    for (const auto& f : faces) m3::add_facet(m, f);
    m3::select_material(m, 6);
    const double r[6] = {0, 0.08, 0.08, 0.08, 0.08, 0}, h[6] = {-1.5, -1.5, -1.45, 1.45, 1.5, 1.5};
    m3::rotate(m, 3, -90);
    m3::translate(m, 1.6, 0, 1.2);
    m3::revolve(m, r, h, 8);
    m3::eye(m, 4.0, 5.0, 18.0);
    m3::light(m, 4.0, 12.0, 20.0);
    m3::background(m, 0xC0C0C0);
    m3::edge_colour(m, 0x000000);
    return m;
}

class Model_Render : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::Err_GK.reset();
        ASSERT_TRUE(gk::gl::available());
    }
    void TearDown() override {
        gk::gl::release();
        gk::shutdown();
    }
};

TEST_F(Model_Render, EachMethodByProbePixels) {
    const m3::Model_Store m = cube_and_ruler();
    std::vector<gk::testing::Image> img;
    for (int method = 0; method <= 5; ++method) {
        img.push_back(gk::gl::render_model_image(m, method, 240, 200));
        ASSERT_EQ(img.back().width, 240) << method << ": " << gk::Err_GK.message();
        save(img.back(), "method_" + std::to_string(method) + ".png");
    }
    const Rgb grey{192, 192, 192}, surface{192, 32, 48};
    auto dark = [](const gk::testing::Image& i) {
        int n = 0;
        for (auto p : i.pixels) n += rgb(p).r < 60 && rgb(p).g < 60 && rgb(p).b < 60;
        return n;
    };
    const int cx = 120, cy = 100;      // inside the front face
    const int tx = 130, ty = 58;       // inside the top face
    // Wireframe: face interiors at the background; hidden lines: fewer edges, interiors still background.
    EXPECT_LE(distance(rgb(img[0].at(cx, cy)), grey), 3);
    EXPECT_LE(distance(rgb(img[1].at(cx, cy)), grey), 3);
    EXPECT_GT(dark(img[0]), dark(img[1]) + 50) << "the back edges are hidden";
    // Solid unlit: both faces the material colour itself.
    EXPECT_LE(distance(rgb(img[2].at(cx, cy)), surface), 3);
    EXPECT_LE(distance(rgb(img[2].at(tx, ty)), surface), 3);
    // Lit: the front and top faces differ; flat keeps a face uniform, Gouraud does not.
    for (int method : {3, 4, 5}) {
        EXPECT_GT(distance(rgb(img[method].at(cx, cy)), rgb(img[method].at(tx, ty))), 10) << method;
        EXPECT_GT(rgb(img[method].at(cx, cy)).r, rgb(img[method].at(cx, cy)).g) << method;
    }
    EXPECT_LE(distance(rgb(img[3].at(cx - 20, cy - 20)), rgb(img[3].at(cx + 20, cy + 20))), 3);
    EXPECT_GT(distance(rgb(img[4].at(cx - 20, cy - 20)), rgb(img[4].at(cx + 20, cy + 20))), 6);
    if (gk::gl::phong_available() || gk::gl::render_model_image(m, 5, 8, 8).width > 0) {
        long diff = 0;
        for (std::size_t i = 0; i < img[4].pixels.size(); ++i)
            diff += distance(rgb(img[4].pixels[i]), rgb(img[5].pixels[i]));
        EXPECT_GT(diff / static_cast<long>(img[4].pixels.size()), 0) << "Phong differs from Gouraud";
    }
}

TEST_F(Model_Render, RefusalsOfTheRenderer) {
    const m3::Model_Store m = cube_and_ruler();
    for (auto [method, w, h] : {std::tuple{6, 10, 10}, {-1, 10, 10}, {4, 0, 10}, {4, 10, 16385}}) {
        gk::Err_GK.reset();
        EXPECT_EQ(gk::gl::render_model_image(m, method, w, h).width, 0);
        EXPECT_TRUE(gk::Err_GK.Err_Flag) << method << " " << w << " x " << h;
    }
    gk::Err_GK.reset();
    EXPECT_FALSE(gk::gl::render_model(m, 4)) << "no frame is open";
    EXPECT_TRUE(gk::Err_GK.Err_Flag);
}

// Export: GL into a graphics bitmap, saved by extension; the bmp and jpg read back through Qt.
TEST_F(Model_Render, BitmapExportByExtension) {
    const m3::Model_Store m = cube_and_ruler();
    const int b = gk::bitmap_create(300, 200);
    ASSERT_GT(b, 0);
    ASSERT_TRUE(gk::gl::select_bitmap(b));
    EXPECT_EQ(gk::gl::width(), 300);
    EXPECT_EQ(gk::gl::height(), 200);
    ASSERT_TRUE(gk::gl::render_model(m, 2));
    gk::gl::swap();
    for (const char* ext : {"bmp", "jpg", "pcx"}) {
        const std::string name = scratch(std::string("export.") + ext);
        ASSERT_TRUE(gk::bitmap_save(b, name)) << gk::Err_GK.message();
        if (std::string(ext) == "pcx") continue;
        QImage q(QString::fromStdString(name));
        ASSERT_EQ(q.width(), 300) << ext;
        const QColor centre = q.pixelColor(150, 100), corner = q.pixelColor(3, 3);
        EXPECT_NEAR(centre.red(), 192, 8) << ext;
        EXPECT_NEAR(centre.green(), 32, 8) << ext;
        EXPECT_NEAR(corner.red(), 192, 8) << ext;
        EXPECT_NEAR(corner.blue(), 192, 8) << ext;
    }
    gk::gl::release();
    gk::bitmap_destroy(b);
}

} // namespace
