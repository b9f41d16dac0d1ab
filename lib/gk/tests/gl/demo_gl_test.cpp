// gk_demo_gl run in-process under the virtual X server: a drag and a wheel turn in the GL field, the
// export as bmp, pcx and jpg, the model window in each render method, its .w3d file and its print.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gk/application.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gl_core.hpp"
#include "peer_skip.hpp"

namespace {

std::string scratch(const std::string& name) { return std::string(TESSERA_GK_GL_SCRATCH) + "/" + name; }

void post(int type, int win, int value1, int gx = 0, int gy = 0) {
    gk::Message m;
    m.type = type;
    m.win = win;
    m.value1 = value1;
    m.gx = gx;
    m.gy = gy;
    m.x = gx;
    m.y = gy;
    gk::post_message(m);
}

int colour_distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(Demo_GL, ScriptedRunAndItsFiles) {
    gk::init();
    ASSERT_TRUE(gk::gl::available());
    for (const char* f : {"view.bmp", "view.pcx", "view.jpg", "model3d.w3d", "model3d.ps"})
        std::filesystem::remove(scratch(f));
    gk_demo_gl::Options o;
    o.scene_path = TESSERA_GK_DEMO_DIR "/gl_scene.txt";
    o.export_base = scratch("view");
    o.model_base = scratch("model3d");
    std::vector<gk::testing::Image> viewer;
    std::map<int, gk::testing::Image> methods;
    o.after_frame = [&](int window, int method) {
        if (window == 0) viewer.push_back(gk::gl::frame_image());
        else methods[method] = gk::gl::frame_image();
    };
    post(gk::Mouse_Down, 0, 1, 100, 100);
    post(gk::Mouse_Move, 0, 0, 160, 130);
    post(gk::Mouse_Up, 0, 1, 160, 130);
    post(gk::Mouse_Down, 0, 4, 160, 130);
    post(gk::Menu_Select, 0, gk_demo_gl::Cmd_Export);
    post(gk::Menu_Select, 0, gk_demo_gl::Cmd_Model_Window);
    for (int k = 0; k <= 5; ++k) post(gk::Menu_Select, 1, gk_demo_gl::Cmd_Wireframe + k);
    post(gk::Menu_Select, 1, gk_demo_gl::Cmd_Save_W3D);
    post(gk::Menu_Select, 1, gk_demo_gl::Cmd_Print);
    post(gk::Menu_Select, 1, gk_demo_gl::Cmd_Leave_Model);
    post(gk::Menu_Select, 0, gk_demo_gl::Cmd_Exit);
    ASSERT_EQ(gk_demo_gl::run(o), 0);
    gk::shutdown();

    // The viewer: the atom at the cell's centre in the middle of the field, white corners; the drag turns it.
    ASSERT_GE(viewer.size(), 4u);
    const auto& first = viewer.front();
    ASSERT_GT(first.width, 100);
    const QColor centre = QColor::fromRgb(first.at(first.width / 2, first.height / 2));
    EXPECT_GT(centre.red(), 120);
    EXPECT_LT(centre.green(), 80);
    EXPECT_EQ(QColor::fromRgb(first.at(2, 2)), QColor(255, 255, 255));
    EXPECT_NE(viewer[0].pixels, viewer[2].pixels) << "the drag turned the view";
    if (std::getenv("GK_GL_KEEP") != nullptr) {
        gk::testing::save_png(viewer.front(), scratch("demo_viewer.png"));
        for (auto& [k, img] : methods) gk::testing::save_png(img, scratch("demo_model_" + std::to_string(k) + ".png"));
    }

    // Every render method drew, each differently.
    ASSERT_EQ(methods.size(), 6u);
    for (int a = 0; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b) EXPECT_NE(methods[a].pixels, methods[b].pixels) << a << " " << b;

    // The export: 600 x 480 in each format, the bmp and the jpg read back.
    for (const char* ext : {"bmp", "jpg"}) {
        QImage q(QString::fromStdString(scratch(std::string("view.") + ext)));
        ASSERT_EQ(q.width(), 600) << ext;
        ASSERT_EQ(q.height(), 480) << ext;
        EXPECT_GT(q.pixelColor(300, 240).red(), 120) << ext;
        EXPECT_LE(colour_distance(q.pixelColor(2, 2), QColor(255, 255, 255)), 12) << ext;
    }
    std::ifstream pcx(scratch("view.pcx"), std::ios::binary);
    ASSERT_TRUE(pcx);
    EXPECT_EQ(pcx.get(), 0x0A) << "a PCX file starts with its manufacturer byte";

    // The .w3d file: one 3DFACE per facet of the model the window built.
    gk::model3d::Model_Store m;
    gk_demo_gl::build_model(m, 40, 12);
    std::ifstream w3d(scratch("model3d.w3d"));
    ASSERT_TRUE(w3d);
    std::string line;
    int faces = 0;
    while (std::getline(w3d, line)) faces += line == "3DFACE";
    EXPECT_EQ(faces, gk::model3d::count(m, 2));

    // The print: a PostScript page that Ghostscript renders with the lit purple surface on grey.
    ASSERT_TRUE(std::filesystem::exists(scratch("model3d.ps")));
    if (std::system("command -v gs >/dev/null 2>&1") != 0) {
        TESSERA_PEER_SKIP() << "ghostscript is not installed";
    }
    const std::string png = scratch("model3d_ps.png");
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=" + png + " " +
                            scratch("model3d.ps") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    int purple = 0, grey = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            purple += c.blue() > c.red() + 10 && c.red() > c.green() + 30;
            grey += colour_distance(c, QColor(192, 192, 192)) <= 12;
        }
    EXPECT_GT(purple, 200);
    EXPECT_GT(grey, 2000);
}

} // namespace
