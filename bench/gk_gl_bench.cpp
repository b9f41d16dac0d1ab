// The GL layer's frame times under the virtual X server (scripts/xvfb-test.sh build/release/bench/gk_gl_bench):
// a viewer-like scene of 2,000 spheres and 4,000 cylinders from display lists at 800 x 800 through the
// layer's field beside a bare QOpenGLWidget drawing the same lists; the model store's Gouraud surface
// of 200 x 200 points at 800 x 600; the scene rendered into a 1600 x 1200 bitmap and read back.
#include <benchmark/benchmark.h>

#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gk/model3d.hpp"
#include "gk/resources.hpp"

namespace {

// One placed body. Spheres use only the position; for cylinders rx, ry and rz give the direction
// and len the length.
struct Item {
    float x, y, z, rx, ry, rz, len;
};

// The list names stay 0 until compile() fills them. They belong to the context that was current
// then, so a scene can be drawn only where those lists exist.
struct Scene {
    std::vector<Item> spheres, cylinders;
    GLuint sphere = 0, cylinder = 0;
};

// The fixed seed gives the same scene on each call, so the layer and the bare widget draw equal
// work. Cylinder lengths fall between 0.1 and 0.2.
Scene make_scene() {
    Scene s;
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 2000; ++i) s.spheres.push_back({u(g), u(g), u(g), 0, 0, 0, 0});
    for (int i = 0; i < 4000; ++i) s.cylinders.push_back({u(g), u(g), u(g), u(g), u(g), u(g), 0.1f + 0.1f * std::abs(u(g))});
    return s;
}

// The lists, compiled in whichever context is current (the viewer's low quality: 12 slices).
void compile(Scene& s, GLuint sphere, GLuint cylinder, GLUquadric* q) {
    s.sphere = sphere;
    s.cylinder = cylinder;
    // Smooth normals are generated with the shapes and recorded in the lists; the lighting in
    // draw() depends on them.
    gluQuadricNormals(q, GLU_SMOOTH);
    glNewList(s.sphere, GL_COMPILE);
    // Both shapes are compiled at unit size, and draw() scales them for each item.
    gluSphere(q, 1.0, 12, 12);
    glEndList();
    glNewList(s.cylinder, GL_COMPILE);
    glPushMatrix();
    // gluCylinder builds along z. The quarter turn about y lays the axis along x, which is why
    // draw() puts the length in the first factor of glScalef.
    glRotatef(90, 0, 1, 0);
    gluCylinder(q, 1.0, 1.0, 1.0, 12, 1);
    glPopMatrix();
    glEndList();
}

// Sets the viewport, matrices and lighting anew for each frame, so it relies on nothing left by
// the layer or by Qt; the caller need only have the right context current.
void draw(const Scene& s, int w, int h) {
    glViewport(0, 0, w, h);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.3, 1.3, -1.3, 1.3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The scaling below also changes the length of the normals. Without renormalising, the small
    // spheres and thin cylinders would be lit wrongly.
    glEnable(GL_NORMALIZE);
    // With lighting on, glColor has no effect on the material unless this is enabled; the two
    // colours below depend on it.
    glEnable(GL_COLOR_MATERIAL);
    // The fourth component 0 makes this a direction, not a point. It is set before the scene's
    // rotation, so the light stays fixed to the viewer while the scene is tilted.
    const GLfloat pos[4] = {0, 0, 50, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glRotatef(20, 1, 0, 0);
    glColor3f(0.8f, 0.2f, 0.1f);
    for (const auto& a : s.spheres) {
        glPushMatrix();
        glTranslatef(a.x, a.y, a.z);
        glScalef(0.03f, 0.03f, 0.03f);
        glCallList(s.sphere);
        glPopMatrix();
    }
    glColor3f(0.6f, 0.6f, 0.6f);
    for (const auto& c : s.cylinders) {
        glPushMatrix();
        glTranslatef(c.x, c.y, c.z);
        // 57.3 turns radians into degrees: rx = ry = 0.5 gives atan2 = 0.785, about 45 degrees.
        // The calls act on the shape in reverse order: scale, tilt about y, turn about z, then
        // move.
        glRotatef(57.3f * std::atan2(c.ry, c.rx), 0, 0, 1);
        glRotatef(57.3f * c.rz, 0, 1, 0);
        glScalef(c.len, 0.008f, 0.008f);
        glCallList(s.cylinder);
        glPopMatrix();
    }
}

// Each case opens the layer's window and closes it again at its end, while Qt still stands.
struct Layer_Run {
    Layer_Run(int w, int h);
    // Runs on early returns too. GL objects are released before the shutdown that ends the layer;
    // cases that already called release() reach it a second time here.
    ~Layer_Run() {
        gk::gl::release();
        gk::shutdown();
    }
};

// Installs a dialog whose one control is the picture field 1001, and opens a window with that
// dialog as its client. field_800() relies on these two numbers.
Layer_Run::Layer_Run(int w, int h) {
    gk::init();
    gk::Resources r;
    gk::Dialog_Resource d;
    d.number = 101;
    gk::Control f;
    f.number = 1001;
    f.kind = gk::Control_Kind::Picture;
    d.controls = {f};
    r.dialogs = {d};
    gk::install_resources(r);
    gk::Window_Options o;
    o.title = "bench";
    o.width = w;
    o.height = h;
    o.client_dialog = 101;
    gk::window_open(o);
    // Handles the events of opening, so the sizes read next are those of a window that has been
    // laid out.
    gk::process_pending();
}

// The field sized to 800 x 800 exactly: the window grows by what the frame around the field takes.
bool field_800() {
    gk::dialog_select(101);
    if (!gk::gl::select_field(1001)) return false;
    // Each pass corrects the client area by what the field still lacks: a field of 780 x 790 in an
    // 800 x 800 client area asks for 820 x 810. Three tries at most, so a window that cannot reach
    // the size does not loop for ever.
    for (int k = 0; k < 3 && (gk::gl::width() != 800 || gk::gl::height() != 800); ++k) {
        gk::window_resize(0, gk::client_width(0) + 800 - gk::gl::width(), gk::client_height(0) + 800 - gk::gl::height());
        gk::process_pending();
        gk::gl::begin_frame();
    }
    // The loop may also end because its tries ran out, so the size is tested once more.
    return gk::gl::width() == 800 && gk::gl::height() == 800;
}

void BM_Viewer_Scene_Layer(benchmark::State& state) {
    Layer_Run run(800, 800);
    if (!field_800()) {
        state.SkipWithError("no 800 x 800 GL field (run under scripts/xvfb-test.sh)");
        return;
    }
    Scene s = make_scene();
    // Must follow field_800(), since lists can be compiled only while a context is current.
    compile(s, gk::gl::new_list(), gk::gl::new_list(), gk::gl::new_quadric());
    for (auto _ : state) {
        gk::gl::begin_frame();
        draw(s, gk::gl::width(), gk::gl::height());
        gk::gl::swap();
        gk::process_pending(); // the finished frame painted into the window
    }
    gk::gl::release();
}
BENCHMARK(BM_Viewer_Scene_Layer)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// The comparison case. Qt makes the widget's own context current before it calls initializeGL and
// paintGL, so both can use GL directly.
class Bare : public QOpenGLWidget {
public:
    Scene scene = make_scene();

protected:
    void initializeGL() override {
        // glGenLists(2) reserves two consecutive names and returns the first.
        GLuint first = glGenLists(2);
        compile(scene, first, first + 1, gluNewQuadric());
    }
    void paintGL() override {
        draw(scene, width(), height());
        ++painted;
    }

public:
    long painted = 0;
};
long paints(const Bare& w) { return w.painted; }

void BM_Viewer_Scene_Bare_QOpenGLWidget(benchmark::State& state) {
    // Declared before the widget, so it is destroyed after it: the widget is gone by the time the
    // layer shuts down.
    Layer_Run run(800, 800);
    QSurfaceFormat f;
    // Display lists and the fixed matrix and light calls do not exist in a core profile. The
    // format has to be set before the widget is shown.
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    Bare w;
    w.setFormat(f);
    w.resize(800, 800);
    w.show();
    // The context comes into being while events are handled after show(). The wait gives up after
    // 200 rounds of at least 5 ms, about a second.
    for (int k = 0; k < 200 && !w.isValid(); ++k) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    if (!w.isValid()) {
        state.SkipWithError("the QOpenGLWidget was never shown");
        return;
    }
    // A frame: the update request served (paintGL, then the widget composed into its window) and
    // finished, as the layer's frame ends with its read-back.
    for (auto _ : state) {
        // update() only posts a request; the two calls after it deliver it and so bring about the
        // paint.
        w.update();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Qt does not leave the widget's context current after painting, so it is taken again for
        // glFinish, which waits until the drawing is done.
        w.makeCurrent();
        glFinish();
        w.doneCurrent();
    }
    // Shows whether iterations and frames kept step: close to 1 when each round painted once, with
    // paints from before the loop counted too.
    state.counters["paints"] = static_cast<double>(paints(w)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Viewer_Scene_Bare_QOpenGLWidget)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

gk::model3d::Model_Store surface(int n) {
    namespace m3 = gk::model3d;
    m3::Model_Store m;
    // For n = 200 this passes 40,000 and 80,000; added below are 40,000 vertices and 199 * 199 =
    // 39,601 four-cornered facets.
    m3::init(m, n * n, 2 * n * n);
    std::vector<double> x, y, z;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 puts the last point exactly on the edge, so n must be at least 2.
            // x varies fastest, an order the facet numbering below depends on.
            x.push_back(-1.5 + 3.0 * i / (n - 1));
            z.push_back(-1.0 + 2.0 * j / (n - 1));
            y.push_back(0.5 * std::sin(8.0 * i / n) * std::cos(6.0 * j / n));
        }
    m3::add_vertices(m, x, y, z);
    m3::material(m, 1, 160 + 256 * 50 + 65536 * 192);
    for (int j = 1; j < n; ++j)
        for (int i = 1; i < n; ++i) {
            // Vertices are numbered from 1, row by row. With n = 200 the first cell has corners 1,
            // 2, 202, 201, going round its edge and not across it.
            const int a = (j - 1) * n + i;
            const int f[4] = {a, a + 1, a + n + 1, a + n};
            m3::add_facet(m, f);
        }
    m3::eye(m, -13.065629, 7.6536694, 13.065629);
    m3::light(m, 0.0, 8.485281, 8.485281);
    return m;
}

void BM_Model_Gouraud_200x200_800x600(benchmark::State& state) {
    Layer_Run run(800, 800);
    const auto m = surface(200);
    if (!gk::gl::select_bitmap(800, 600)) {
        state.SkipWithError("no GL (run under scripts/xvfb-test.sh)");
        return;
    }
    gk::gl::render_model(m, gk::gl::Gouraud); // the arrays built once, as the window keeps them
    for (auto _ : state) {
        gk::gl::render_model(m, gk::gl::Gouraud);
        gk::gl::swap();
    }
    state.counters["triangles"] = 2.0 * gk::model3d::count(m, 2);
    gk::gl::release();
}
BENCHMARK(BM_Model_Gouraud_200x200_800x600)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Render_Bitmap_1600x1200(benchmark::State& state) {
    Layer_Run run(800, 800);
    Scene s = make_scene();
    // A small bitmap is enough to get a current context, in which the lists are compiled before
    // timing starts.
    if (!gk::gl::select_bitmap(16, 16)) {
        state.SkipWithError("no GL (run under scripts/xvfb-test.sh)");
        return;
    }
    compile(s, gk::gl::new_list(), gk::gl::new_list(), gk::gl::new_quadric());
    for (auto _ : state) {
        // Selected in each round, so the time includes setting the target as well as drawing and
        // reading back.
        gk::gl::select_bitmap(1600, 1200);
        draw(s, 1600, 1200);
        auto img = gk::gl::frame_image();
        benchmark::DoNotOptimize(img.pixels.data());
    }
    gk::gl::release();
}
BENCHMARK(BM_Render_Bitmap_1600x1200)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
