// The layer's OpenGL: one compatibility-profile context on an off-screen surface for the whole run, each
// target a framebuffer object of its size. A screen target is a plain widget that paints the last
// finished frame, so frames are drawn from the program's loop, expose needs no program call, and no
// OpenGL widget is ever made on a platform without GL (Qt's offscreen platform crashes on one). On a
// scaled screen a screen target's frame, size and mouse positions are in device pixels, so a program
// that takes its viewport from width() and height() draws sharp and maps the mouse as at scale 1.
#include "gk/gl.hpp"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLShaderProgram>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>
#include <optional>

#include "gk/graphics.hpp"
#include "gk_state.hpp"
#include "stroke_font.hpp"

namespace gk::gl {
namespace {

using detail::st;

// Checked before the context is asked for, so a side of 16385 is refused on every platform alike.
// The driver's own limit may be lower, and select_bitmap tests that separately.
constexpr int Max_Side = 16384;

// Lets a bool function fail in one statement, `return refuse(...)`, with the reason left in
// Err_GK. Functions with another return type call it for the text and then return their own empty
// value.
bool refuse(const std::string& text) {
    Err_GK.set(text);
    return false;
}

// Declared ahead because the state holds a pointer to it while its own methods read the state.
class Presenter;

// One target is selected at a time and owns the one framebuffer here. Targets 1 and 3 take their
// size from the presenter, target 2 from bitmap_w and bitmap_h, so code that needs a size goes
// through target_w and target_h rather than reading either directly.
struct GL_State {
    // Empty until a probe has been made with the application running. After that the answer stands
    // for the run, a failure included.
    std::optional<bool> probed;
    std::string version;
    std::string why;                          // the probe's reason when there is no context
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    int target = 0;                           // 0 none, 1 window, 2 bitmap, 3 dialog field
    // A QPointer turns null when Qt destroys the widget, so closing a window under a selected
    // target leaves a target of size 0, which bind_target turns down, and no dangling pointer.
    QPointer<Presenter> presenter;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    int bitmap_w = 0, bitmap_h = 0;
    // Cleared by the size overload of select_bitmap and set only after it by the overload that
    // takes a bitmap number, so a target chosen by size alone copies nothing into the 2D side.
    int graphics_bitmap = 0;                  // the 2D graphics bitmap a bitmap target fills, 0 none
    std::vector<GLUquadric*> quadrics;
    double text_size = 0.1;
    int text_code = 102;
    std::unique_ptr<QOpenGLShaderProgram> phong;
    // The first limits the shader build to one attempt, the second limits the fallback message in
    // draw_model to one per run.
    bool phong_tried = false, phong_noted = false;
};

// Kept to the end of the process: Qt's platform is gone by the time static objects are destroyed, and
// a context destroyed then crashes inside Qt. Reachable from here, so no leak is reported.
GL_State& gs() {
    static GL_State* s = new GL_State;
    return *s;
}

// The drawing relies on matrix stacks, glBegin and the gl_LightSource built-ins, which a core
// profile lacks, hence the compatibility profile. This is only a request: available() looks at the
// profile that was actually given.
QSurfaceFormat wanted_format() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    return f;
}

// False until a probe has succeeded, since context and surface are stored together at its end.
// Code that may run outside an open frame calls this before touching GL objects.
bool make_current() {
    GL_State& s = gs();
    return s.context && s.surface && s.context->makeCurrent(s.surface.get());
}

// Needs a current context. The depth part of the attachment is what the depth test in draw_model
// works on. Null means that the driver could not complete a frame of this size.
std::unique_ptr<QOpenGLFramebufferObject> make_fbo(int w, int h) {
    QOpenGLFramebufferObjectFormat f;
    f.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    f.setInternalTextureFormat(GL_RGBA8);
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(w, h, f);
    if (!fbo->isValid()) return nullptr;
    return fbo;
}

// The bound framebuffer's pixels, bottom row first, as Qt's 0xffRRGGBB words.
QImage read_back(int w, int h) {
    // A 32-bit image has rows of exactly 4 * w bytes, so GL can write straight into its memory.
    // The top byte of each word is whatever alpha the frame held, which to_image later overwrites.
    QImage img(w, h, QImage::Format_RGB32);
    // Set here because a program may have changed it. With an alignment of 8, a frame 3 pixels
    // wide would be written in steps of 16 bytes into rows of 12 and run past the end of the
    // image.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, img.bits());
    return img;
}

testing::Image to_image(const QImage& bottom_up) {
    testing::Image out;
    out.width = bottom_up.width();
    out.height = bottom_up.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bottom_up.constScanLine(out.height - 1 - y));
        // Blending or a clear with alpha below 1 leaves a partly transparent pixel in the frame.
        // Forcing the top byte makes the result opaque, which matters because draw_image takes
        // these words as ARGB.
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = row[x] | 0xFF000000u;
    }
    return out;
}

void enqueue_size(int window, int dialog, int w, int h);

// A screen target: paints the last finished frame; in a dialog field it also sends the mouse in pixels
// of the frame.
class Presenter : public QWidget {
public:
    // With `mouse` false the widget lets mouse events through to the host beneath it.
    // gl_drawing_area later reads the same attribute to tell a window's presenter from a dialog
    // field's.
    Presenter(QWidget* parent, int window, int dialog, bool mouse)
        : QWidget(parent), window_(window), dialog_(dialog) {
        // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
        // widget itself. That is why it fills with black wherever the frame does not reach.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Without tracking, Qt reports moves only while a button is held down.
        if (mouse) setMouseTracking(true);
        else setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Null until the first swap. Its device pixel ratio is set there too, and paintEvent depends
    // on it to find the size in widget units.
    QImage frame; // bottom row first, in device pixels

    double ratio() const { return std::max(1.0, devicePixelRatioF()); }
    // Rounded, not cut off: a width of 401 at ratio 1.25 is 501.25 and gives 501. The framebuffer,
    // the Resize message and width() all use this number, so they agree.
    int frame_w() const { return static_cast<int>(std::lround(width() * ratio())); }
    int frame_h() const { return static_cast<int>(std::lround(height() * ratio())); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (frame.isNull()) {
            p.fillRect(rect(), Qt::black);
            return;
        }
        // The frame's pixels divided by its ratio, so 1000 pixels at ratio 2 cover 500 widget
        // units. After the widget has grown, the old frame is smaller than the widget until the
        // next swap, and the rest is painted black.
        const QSizeF size = frame.deviceIndependentSize();
        if (size.width() < width() || size.height() < height()) p.fillRect(rect(), Qt::black);
        // Maps y to height - y, which puts the frame's first row, the bottom one, at the lower
        // edge. For a frame 300 high, row 0 lands at y = 300 and the last row at the top, without
        // a flipped copy being made.
        p.setTransform(QTransform(1, 0, 0, -1, 0, size.height()));
        p.drawImage(QPointF(0, 0), frame);
    }
    void resizeEvent(QResizeEvent*) override {
        GL_State& s = gs();
        // Deleting the framebuffer needs the context current, hence the order of the tests. Only
        // the selected presenter may drop the shared frame. Until bind_target runs again,
        // frame_ready is false and anything drawn but not swapped is gone.
        if (s.presenter == this && make_current()) s.fbo.reset(); // remade at the new size on next use
        enqueue_size(window_, dialog_, frame_w(), frame_h());
    }
    // Scales before cutting to whole pixels, so no device pixel is skipped: (10.5, 20) at ratio 2
    // becomes (21, 40). Positions count from the top left, whereas GL counts rows from the bottom.
    Message base(int type, QPointF p) const {
        p *= ratio();
        Message m;
        m.type = type;
        m.win = window_;
        m.dialog = dialog_;
        m.gx = static_cast<int>(p.x());
        m.gy = static_cast<int>(p.y());
        m.x = p.x();
        m.y = p.y();
        return m;
    }
    static int button_of(Qt::MouseButton b) {
        return b == Qt::LeftButton ? 1 : b == Qt::MiddleButton ? 2 : b == Qt::RightButton ? 3 : 0;
    }
    void mousePressEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Down, e->position());
        m.value1 = button_of(e->button());
        detail::enqueue(m);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Up, e->position());
        m.value1 = button_of(e->button());
        detail::enqueue(m);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Move, e->position());
        // A move event carries no single button, so the state of all the buttons and modifiers
        // goes into value2, while presses and releases put one button number in value1.
        m.value2 = detail::move_key_state(e->buttons(), e->modifiers());
        detail::enqueue(m);
    }
    // A wheel step is sent as the press of button 4 or 5, and no Mouse_Up follows it. Code that
    // pairs presses with releases has to leave these two out.
    void wheelEvent(QWheelEvent* e) override {
        Message m = base(Mouse_Down, e->position());
        m.value1 = e->angleDelta().y() > 0 ? 4 : 5;
        detail::enqueue(m);
    }

private:
    // Fixed when the widget is made. present_in reuses a presenter it finds, and its messages then
    // still carry these first numbers.
    int window_, dialog_;
};

// The sizes are device pixels, width in value1 and height in value2, the same numbers that width()
// and height() report for a selected screen target.
void enqueue_size(int window, int dialog, int w, int h) {
    Message m;
    m.type = Resize;
    m.win = window;
    m.dialog = dialog;
    m.value1 = w;
    m.value2 = h;
    detail::enqueue(m);
}

// Asked of the widget each time, so a resize shows at once. A bitmap keeps the size it was
// selected with, and a destroyed widget gives 0.
int target_w() {
    GL_State& s = gs();
    if (s.target == 2) return s.bitmap_w;
    return s.presenter ? s.presenter->frame_w() : 0;
}
int target_h() {
    GL_State& s = gs();
    if (s.target == 2) return s.bitmap_h;
    return s.presenter ? s.presenter->frame_h() : 0;
}
double target_ratio() {
    GL_State& s = gs();
    return s.target != 2 && s.presenter ? s.presenter->ratio() : 1.0;
}

// Current context with the target's frame bound; the frame is made when missing or of another size.
bool bind_target() {
    GL_State& s = gs();
    if (s.target == 0 || !make_current()) return false;
    const int w = target_w(), h = target_h();
    // A widget that is gone, or one without an extent, ends here with no error text. A later
    // begin_frame tries again.
    if (w <= 0 || h <= 0) return false;
    // While the size is unchanged the same frame is bound again with its contents, so a program
    // may go on drawing over its last picture.
    if (!s.fbo || s.fbo->width() != w || s.fbo->height() != h) {
        s.fbo = make_fbo(w, h);
        if (!s.fbo) return refuse("WglSelect: no frame of " + std::to_string(w) + " x " + std::to_string(h) +
                                  " pixels could be made");
        // Done for a new frame only. A viewport that the program set itself therefore lasts from
        // frame to frame until the target's size changes.
        glViewport(0, 0, w, h);
    }
    return s.fbo->bind();
}

QWidget* placeholder_host(QWidget* host) {
    // Only a label can show the message. Another kind of widget is handed back as it was.
    if (auto* label = qobject_cast<QLabel*>(host)) {
        label->setText("OpenGL is not available");
        label->setAlignment(Qt::AlignCenter);
    }
    return host;
}

// Pass a null host to record the error alone. select_window does so, which leaves the window's
// canvas as it is.
bool no_context(const char* call, QWidget* host) {
    if (host != nullptr) placeholder_host(host);
    return refuse(std::string(call) + ": OpenGL is not available (" + gs().why + ")");
}

// Puts a presenter over the host widget, filling it.
void present_in(QWidget* host, int window, int dialog, bool mouse) {
    // A presenter already in the host is reused, so selecting the same field again stacks no
    // second widget and keeps the frame on show.
    GL_State& s = gs();
    Presenter* p = nullptr;
    // No moc here: the presenter is told from other widgets by its C++ type, not by Qt's casts.
    for (auto* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* q = dynamic_cast<Presenter*>(child)) p = q;
    if (p == nullptr) {
        p = new Presenter(host, window, dialog, mouse);
        if (host->layout() == nullptr) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(p);
        host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        gk::detail::let_grow(host);
        // Keeps the layout from squeezing the host to nothing, a size for which no frame can be
        // made. A larger minimum is left alone: a host with 200 stays at 200.
        host->setMinimumSize(std::max(host->minimumWidth(), 64), std::max(host->minimumHeight(), 64));
        if (auto* label = qobject_cast<QLabel*>(host)) label->clear();
    }
    p->show();
    if (QWidget* top = host->window()) {
        // Qt would otherwise lay the new widget out only when events are next handled. The callers
        // go on to bind_target at once, and it reads the presenter's size.
        if (QLayout* l = top->layout()) l->activate();
    }
    // Two widgets can have the same size, and bind_target compares sizes only. Without this the
    // new target would start with the other one's picture.
    if (s.presenter != p) s.fbo.reset();
    s.presenter = p;
}

// Hands position and normal to the fragment stage in eye space. Matrices and colours come from the
// fixed-function state, so draw_model feeds this shader with the same arrays and calls as its
// other methods.
const char* Vertex_Shader = R"(#version 120
varying vec3 n; varying vec3 p; varying vec4 c;
void main() {
  p = vec3(gl_ModelViewMatrix * gl_Vertex);
  n = gl_NormalMatrix * gl_Normal;
  c = gl_Color;
  gl_Position = ftransform();
})";
// The eye sits at the origin, so -p points at the viewer. A light with w = 1 is a point light and
// L runs from the surface to it. For a colour part of 0.5 facing a white light with N = H, the
// light set in draw_model gives 0.5 * (0.15 + 1) + 0.4 * 0.6 = 0.815. Normals of back faces are
// turned round, to match the two-sided lighting of the other methods.
const char* Fragment_Shader = R"(#version 120
varying vec3 n; varying vec3 p; varying vec4 c;
void main() {
  vec3 N = normalize(n);
  if (!gl_FrontFacing) N = -N;
  vec4 lp = gl_LightSource[0].position;
  vec3 L = normalize(lp.xyz - p * lp.w);
  vec3 H = normalize(L + normalize(-p));
  float d = max(dot(N, L), 0.0);
  float sp = d > 0.0 ? pow(max(dot(N, H), 0.0), 32.0) : 0.0;
  vec3 col = c.rgb * (gl_LightSource[0].ambient.rgb + d * gl_LightSource[0].diffuse.rgb)
             + 0.4 * sp * gl_LightSource[0].specular.rgb;
  gl_FragColor = vec4(col, c.a);
})";

bool build_phong() {
    GL_State& s = gs();
    if (s.phong_tried) return s.phong != nullptr;
    // Marked before the build, so a driver that fails to compile or link is not asked again on
    // every frame. The build needs a current context, which both callers have from frame_ready or
    // make_current.
    s.phong_tried = true;
    auto prog = std::make_unique<QOpenGLShaderProgram>();
    if (prog->addShaderFromSourceCode(QOpenGLShader::Vertex, Vertex_Shader) &&
        prog->addShaderFromSourceCode(QOpenGLShader::Fragment, Fragment_Shader) && prog->link())
        s.phong = std::move(prog);
    return s.phong != nullptr;
}

// Triangles of the store with flat and vertex normals and colours, kept while the store is unchanged.
struct Model_Arrays {
    // The address and the revision together identify the contents. An edit to the store that left
    // its revision unchanged would go on showing the old triangles.
    const void* key = nullptr;
    std::uint64_t revision = ~0ull;
    // The first four hold three floats for each triangle corner and run in step, so one index
    // reaches position, normals and colour alike. `edges` stands apart, with two points for each
    // edge.
    std::vector<float> pos, flat, smooth, colour, edges;
};

Model_Arrays& arrays_of(const model3d::Model_Store& m) {
    static Model_Arrays a;
    // There is room for one store only, so drawing two in turn rebuilds the arrays each time. The
    // returned reference stays the same object, and a call for another store changes its contents.
    if (a.key == &m && a.revision == m.revision) return a;
    a = Model_Arrays{};
    a.key = &m;
    a.revision = m.revision;
    // Each vertex adds up the area vectors of its facets, so a large facet pulls the smooth normal
    // more than a small one. Nothing is scaled to length 1 here. GL_NORMALIZE and the shader do
    // that when drawing.
    std::vector<double> vn(3 * m.vertices.size(), 0.0);
    std::vector<std::array<double, 3>> fn(m.facets.size());
    for (std::size_t f = 0; f < m.facets.size(); ++f) {
        const auto& v = m.facets[f].vertices;
        double nx = 0, ny = 0, nz = 0; // Newell's normal: the polygon's area vector
        for (std::size_t k = 0; k < v.size(); ++k) {
            // Facets count vertices from 1, hence the -1 here and below. The remainder on the next
            // line joins the last corner to the first.
            const auto& p = m.vertices[static_cast<std::size_t>(v[k] - 1)];
            const auto& q = m.vertices[static_cast<std::size_t>(v[(k + 1) % v.size()] - 1)];
            // The sums give twice the area as the length. For the unit square (0,0), (1,0), (1,1),
            // (0,1) in the plane z = 0, only the third edge contributes, (1 - 0) * (1 + 1) = 2, so
            // the normal is (0, 0, 2), towards a viewer who sees the corners run anticlockwise.
            nx += (p.y - q.y) * (p.z + q.z);
            ny += (p.z - q.z) * (p.x + q.x);
            nz += (p.x - q.x) * (p.y + q.y);
        }
        fn[f] = {nx, ny, nz};
        for (int k : v) {
            vn[3 * (k - 1)] += nx;
            vn[3 * (k - 1) + 1] += ny;
            vn[3 * (k - 1) + 2] += nz;
        }
    }
    auto put = [](std::vector<float>& out, double x, double y, double z) {
        out.push_back(static_cast<float>(x));
        out.push_back(static_cast<float>(y));
        out.push_back(static_cast<float>(z));
    };
    for (std::size_t f = 0; f < m.facets.size(); ++f) {
        const auto& facet = m.facets[f];
        const auto& v = facet.vertices;
        const std::size_t mi = static_cast<std::size_t>(facet.material - 1);
        // Materials also count from 1. A facet with material 0 wraps round to a huge index, fails
        // the comparison and is drawn in light grey, as is one with a number past the end.
        const int c = mi < m.materials.size() ? m.materials[mi].colour : 0xC0C0C0;
        const double r = (c & 255) / 255.0, g = ((c >> 8) & 255) / 255.0, b = ((c >> 16) & 255) / 255.0;
        // Cuts the facet into a fan round its first corner: five corners give 0-1-2, 0-2-3 and
        // 0-3-4. A facet of two corners gives no triangle but still adds its edges below.
        for (std::size_t k = 1; k + 1 < v.size(); ++k)
            for (int corner : {v[0], v[k], v[k + 1]}) {
                const auto& p = m.vertices[static_cast<std::size_t>(corner - 1)];
                put(a.pos, p.x, p.y, p.z);
                put(a.flat, fn[f][0], fn[f][1], fn[f][2]);
                const std::size_t i = 3 * static_cast<std::size_t>(corner - 1);
                put(a.smooth, vn[i], vn[i + 1], vn[i + 2]);
                put(a.colour, r, g, b);
            }
        // Each facet brings its whole outline, so an edge shared by two facets is in the list
        // twice and is drawn twice in the same place.
        for (std::size_t k = 0; k < v.size(); ++k) {
            const auto& p = m.vertices[static_cast<std::size_t>(v[k] - 1)];
            const auto& q = m.vertices[static_cast<std::size_t>(v[(k + 1) % v.size()] - 1)];
            put(a.edges, p.x, p.y, p.z);
            put(a.edges, q.x, q.y, q.z);
        }
    }
    return a;
}

// Packed colours keep red in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
void colour3(int c) { glColor3ub(static_cast<GLubyte>(c & 255), static_cast<GLubyte>((c >> 8) & 255), static_cast<GLubyte>((c >> 16) & 255)); }

// `ratio`: device pixels per pixel of the target; edges stay one pixel wide on a scaled screen.
void draw_model(const model3d::Model_Store& m, int method, int w, int h, double ratio) {
    // Expects a current context and a bound frame of w by h pixels. The viewport, both matrices
    // and the clear colour are set before the state is saved, so they remain after the call, and
    // the program can draw further things in the model's coordinates.
    const auto& v = m.view;
    const Model_Arrays& a = arrays_of(m);
    const auto bg = v.background;
    glViewport(0, 0, w, h);
    glClearColor((bg & 255) / 255.0f, ((bg >> 8) & 255) / 255.0f, ((bg >> 16) & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double d = std::sqrt(v.eye.x * v.eye.x + v.eye.y * v.eye.y + v.eye.z * v.eye.z);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The depth range follows the distance of the eye: at d = 50 the near plane lies at 1 and the
    // far plane at 600. Parts of the model outside that range are cut away.
    gluPerspective(15.0, static_cast<double>(w) / h, 0.02 * d, 10.0 * d + 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(v.eye.x, v.eye.y, v.eye.z, 0, 0, 0, 0, 1, 0);
    // From here to the two pops, server and client state may be changed freely. The client part
    // matters because the array pointers set below lead into the cached vectors, which a later
    // rebuild may move.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    const int lc = v.light_colour;
    const GLfloat diffuse[4] = {(lc & 255) / 255.0f, ((lc >> 8) & 255) / 255.0f, ((lc >> 16) & 255) / 255.0f, 1};
    const GLfloat ambient[4] = {0.15f, 0.15f, 0.15f, 1}, specular[4] = {0.6f, 0.6f, 0.6f, 1};
    const GLfloat position[4] = {static_cast<GLfloat>(v.light.x), static_cast<GLfloat>(v.light.y),
                                 static_cast<GLfloat>(v.light.z), 1};
    // GL multiplies the position by the model-view matrix of this moment, so it must follow
    // gluLookAt. The light then stays in place relative to the model while the eye moves.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // Facets may be wound either way, so both sides are lit, and culling is turned off below for
    // the same reason.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat mat_spec[4] = {0.3f, 0.3f, 0.3f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mat_spec);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32.0f);
    // Makes the current colour, or the colour array, act as the material. Without it lighting
    // would ignore the materials of the store.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Despite the name this is the number of corners, which is what glDrawArrays wants: two
    // triangles hold 18 floats and give 6.
    const GLsizei triangles = static_cast<GLsizei>(a.pos.size() / 3);
    const GLsizei lines = static_cast<GLsizei>(a.edges.size() / 3);
    glEnableClientState(GL_VERTEX_ARRAY);
    auto edges = [&] {
        glDisable(GL_LIGHTING);
        glLineWidth(static_cast<GLfloat>(ratio));
        colour3(v.edge_colour);
        glVertexPointer(3, GL_FLOAT, 0, a.edges.data());
        glDrawArrays(GL_LINES, 0, lines);
    };
    // With the depth test off every edge shows, those at the back included.
    if (method == Wireframe) {
        glDisable(GL_DEPTH_TEST);
        edges();
    } else if (method == Hidden_Lines) {
        glDisable(GL_LIGHTING);
        // The facets are filled in the background colour and pushed slightly back in depth. Edges
        // on visible facets then win the depth test, while those behind a facet lose it and
        // vanish. Without the offset the lines would break up where they lie in their own facets.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        colour3(bg);
        glVertexPointer(3, GL_FLOAT, 0, a.pos.data());
        glDrawArrays(GL_TRIANGLES, 0, triangles);
        glDisable(GL_POLYGON_OFFSET_FILL);
        edges();
    } else {
        glVertexPointer(3, GL_FLOAT, 0, a.pos.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, a.colour.data());
        if (method == Solid_Unlit) {
            glDisable(GL_LIGHTING);
        } else {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, method == Flat ? a.flat.data() : a.smooth.data());
            glShadeModel(method == Flat ? GL_FLAT : GL_SMOOTH);
            // A facet's fan of triangles shares its first corner: lit there, the facet is one colour.
            using Provoking = void (*)(GLenum);
            // Looked up once at run time, since the function came later than the GL version asked
            // for and a driver may lack it. It matters for Flat because the light is a point: the
            // corners of one facet get different light even with equal normals.
            static const auto provoking = reinterpret_cast<Provoking>(gs().context->getProcAddress("glProvokingVertex"));
            if (provoking != nullptr) provoking(method == Flat ? 0x8E4D : 0x8E4E); // first / last vertex convention
        }
        const bool phong = method == Phong && build_phong();
        if (method == Phong && !phong && !gs().phong_noted) {
            // Phong then runs on with the vertex lighting already set up above, and the message is
            // set once so that a redraw in a loop does not keep raising the error.
            gs().phong_noted = true;
            Err_GK.set("render_model: per-pixel lighting could not be built; Phong is drawn as Gouraud");
        }
        // Bound for this one draw only. Left in use, the program would also take over whatever the
        // caller draws next.
        if (phong) gs().phong->bind();
        glDrawArrays(GL_TRIANGLES, 0, triangles);
        if (phong) gs().phong->release();
    }
    glPopClientAttrib();
    glPopAttrib();
}

// The bitmap target's frame into the 2D graphics bitmap it was selected for, replacing what it held.
void fill_graphics_bitmap() {
    // Reads from the frame that is bound, so the callers make the context current first. The
    // bitmap is looked up again because the program may have destroyed it since selecting it.
    GL_State& s = gs();
    if (s.target != 2 || s.graphics_bitmap == 0 || !bitmap_exists(s.graphics_bitmap) || !s.fbo) return;
    const testing::Image img = to_image(read_back(s.bitmap_w, s.bitmap_h));
    graphics_select_bitmap(s.graphics_bitmap);
    // Clearing empties the bitmap's recording first. Without it each swap would add one more full
    // image to a list that only grows.
    graphics_clear(0);
    // The full area with units of 0 to 1 makes the image cover the bitmap whatever mapping the
    // program had set. This area, these units and the bitmap stay selected on the 2D side
    // afterwards.
    graphics_area(0, 0, 1, 1);
    graphics_units(0, 0, 1, 1);
    draw_image(img.pixels, img.width, img.height, 0, 0, 1, 1);
}

} // namespace

bool available() {
    GL_State& s = gs();
    if (s.probed) return *s.probed;
    if (QGuiApplication::instance() == nullptr) {
        s.why = "the layer is not started";
        return false; // probed again once the layer runs
    }
    // Set before the tests, so each early return below counts as a finished probe that failed.
    // Only the end of the function turns it to true.
    s.probed = false;
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        s.why = "the " + detail::from_qt(platform) + " platform has no GL";
        return false;
    }
    // Kept in locals until all the tests have passed. A failed probe destroys them on return and
    // leaves the shared state without a context.
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(wanted_format());
    if (!context->create()) {
        s.why = "no GL context on the " + detail::from_qt(platform) + " platform";
        return false;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format that the context really got, which may differ from the one
    // asked for. The two have to be compatible for makeCurrent to work.
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get())) {
        s.why = "the GL context cannot be made current";
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The version asked for is no guarantee. A driver that answers with a core profile has none of
    // the fixed-function calls used here, so it counts as having no usable GL.
    if (text == nullptr || context->format().profile() == QSurfaceFormat::CoreProfile) {
        s.why = "no compatibility-profile context";
        context->doneCurrent();
        return false;
    }
    s.version = text;
    s.context = std::move(context);
    s.surface = std::move(surface);
    s.probed = true;
    return true;
}

std::string version() { return available() ? gs().version : std::string(); }

bool select_field(int field, bool) {
    detail::Field* f = detail::field(field, "WglSelect");
    if (f == nullptr) return false;
    if (!available()) return no_context("WglSelect", f->w);
    const detail::Dialog* d = detail::dialog(current_dialog(), "WglSelect");
    // A dialog that sits inside a window reports the mouse and size under that window's number,
    // and another dialog under the current window's.
    const int host = d != nullptr && d->host_window >= 0 ? d->host_window : st().current_window;
    present_in(f->w, host, current_dialog(), true);
    gs().target = 3;
    // The result is left aside: a field that has no size yet still counts as selected, and
    // begin_frame makes the frame once there is one.
    bind_target();
    return true;
}

bool select_window(int window, bool) {
    detail::Window* w = detail::window(window, "WglSelect");
    if (w == nullptr) return false;
    // The 2D canvas is preferred as the host where there is one, and a window without it is
    // covered through its central widget.
    QWidget* host = w->canvas != nullptr ? w->canvas : w->w->centralWidget();
    if (host == nullptr) return refuse("WglSelect: window " + std::to_string(window) + " has no client area");
    if (!available()) return no_context("WglSelect", nullptr);
    present_in(host, window, 0, false);
    gs().target = 1;
    bind_target();
    return true;
}

bool select_bitmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > Max_Side || height > Max_Side)
        return refuse("WglSelect: a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels is refused (1 to 16384 a side)");
    if (!available()) return no_context("WglSelect", nullptr);
    GL_State& s = gs();
    if (!make_current()) return refuse("WglSelect: the GL context cannot be made current");
    GLint limit = 0;
    // The depth and stencil attachment is a renderbuffer, so this limit applies to it. A limit of
    // 0 means the driver gave no answer and the test is skipped.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (limit > 0 && (width > limit || height > limit))
        return refuse("WglSelect: a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels is beyond this driver's " + std::to_string(limit));
    // Every refusal above this line leaves the former target selected. From here it is gone, and
    // if the new frame cannot be made, nothing is selected at all.
    s.fbo.reset();
    s.presenter = nullptr;
    s.graphics_bitmap = 0;
    s.target = 2;
    s.bitmap_w = width;
    s.bitmap_h = height;
    if (!bind_target()) {
        s.target = 0;
        return false;
    }
    return true;
}

bool select_bitmap(int bitmap) {
    if (!bitmap_exists(bitmap)) return refuse("WglSelect: no bitmap " + std::to_string(bitmap));
    graphics_select_bitmap(bitmap); // the graphics target from here, as the kit does
    // Reads the size of the target selected on the line above, so the order matters. If GL then
    // refuses that size, the bitmap still remains the 2D target.
    const int w = target_width(), h = target_height();
    if (!select_bitmap(w, h)) return false;
    // Has to come after the call above, which sets it to 0.
    gs().graphics_bitmap = bitmap;
    return true;
}

void release() {
    GL_State& s = gs();
    // The last picture is copied out while the frame still exists, so a bitmap target needs no
    // swap before it is released.
    if (s.target == 2 && make_current()) fill_graphics_bitmap();
    s.graphics_bitmap = 0;
    if (s.target != 0 && make_current()) {
        if (s.fbo) s.fbo->release();
        s.fbo.reset();
        s.context->doneCurrent();
    }
    s.target = 0;
    // The widget itself stays in its host and goes on showing its last frame. Only the link to it
    // is dropped.
    s.presenter = nullptr;
}

int selected() { return gs().target; }
int width() { return gs().target != 0 ? target_w() : 0; }
int height() { return gs().target != 0 ? target_h() : 0; }
double pixel_ratio() { return gs().target != 0 ? target_ratio() : 1.0; }

bool begin_frame() { return bind_target(); }

bool frame_ready() {
    GL_State& s = gs();
    // Only looks and binds nothing. If another context has become current in the meantime the
    // answer is false, and begin_frame has to be called again.
    return s.target != 0 && s.context && QOpenGLContext::currentContext() == s.context.get() && s.fbo;
}

void swap() {
    GL_State& s = gs();
    if (!frame_ready()) {
        refuse("swap: no OpenGL frame is open");
        return;
    }
    if (s.target == 2) {
        glFinish();
        fill_graphics_bitmap();
        return;
    }
    if (s.presenter) {
        s.presenter->frame = read_back(s.fbo->width(), s.fbo->height());
        // Worked out from the two widths instead of asking the screen, so the frame spans the
        // widget exactly in spite of rounding: 501 pixels on a width of 401 give 501 / 401, not
        // 1.25.
        s.presenter->frame.setDevicePixelRatio(static_cast<double>(s.fbo->width()) / std::max(1, s.presenter->width()));
        // Only asks for a repaint. The picture appears when Qt next handles events.
        s.presenter->update();
    }
}

unsigned new_list() {
    // GL calls without a current context are undefined, so this is caught here. The 0 returned is
    // GL's own value for no list.
    if (!frame_ready()) {
        refuse("glGenLists: no OpenGL frame is open (select a field, window or bitmap first)");
        return 0;
    }
    return glGenLists(1);
}

GLUquadric* new_quadric() {
    if (!frame_ready()) {
        refuse("gluNewQuadric: no OpenGL frame is open (select a field, window or bitmap first)");
        return nullptr;
    }
    GLUquadric* q = gluNewQuadric();
    // Remembered in the state as well as returned to the caller.
    if (q != nullptr) gs().quadrics.push_back(q);
    return q;
}

testing::Image frame_image() {
    GL_State& s = gs();
    // A bitmap target is read live and shows drawing that has not been swapped yet. A screen
    // target gives the last swapped frame instead, even with no frame open.
    if (s.target == 2 && frame_ready()) return to_image(read_back(s.bitmap_w, s.bitmap_h));
    if (s.target != 0 && s.presenter && !s.presenter->frame.isNull()) return to_image(s.presenter->frame);
    return {};
}

void text_font(int code, double size) {
    // The comparison alone would let infinity pass, and isfinite catches NaN too. A refused size
    // leaves the former font and size in force.
    if (!std::isfinite(size) || size <= 0) {
        refuse("text_font: the size must be positive");
        return;
    }
    gs().text_code = code;
    gs().text_size = size;
}

double text_width(std::string_view text) { return detail::stroke_text_width(text, gs().text_size); }

void text_3d(std::string_view text) {
    if (!frame_ready()) {
        refuse("text_3d: no OpenGL frame is open");
        return;
    }
    // Saves the enable flags only, and those are all that is changed here. With lighting and
    // texture off, the letters take the current colour exactly, and without culling they can be
    // seen from behind.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // Each entry holds the x and y of four corners in turn. The text lies in the plane z = 0, and
    // the program's own matrices place it in space.
    for (const auto& q : detail::stroke_quads(text, gs().text_size))
        for (int k = 0; k < 4; ++k) glVertex3d(q[2 * k], q[2 * k + 1], 0);
    glEnd();
    glPopAttrib();
}

// The frame is tested first because the build needs a current context, and an attempt without one
// would be remembered as a failure.
bool phong_available() { return frame_ready() && build_phong(); }

bool render_model(const model3d::Model_Store& model, int method) {
    if (method < 0 || method > 5) return refuse("render_model: method " + std::to_string(method) + " is not 0 to 5");
    if (!frame_ready()) return refuse("render_model: no OpenGL frame is open");
    draw_model(model, method, target_w(), target_h(), target_ratio());
    return true;
}

bool hardcopy_model(const model3d::Model_Store& model, int method) {
    if (selected_target() != Target_Kind::Hardcopy) return refuse("hardcopy_model: no hardcopy is open");
    const Box frac = current_area(), area = current_units();
    // The image gets as many pixels as the area covers on the page: an area from 0.1 to 0.6 on a
    // page 1000 wide gives 500. The lower bound of 1 keeps a sliver of an area from being refused.
    const int w = std::max(1, static_cast<int>(std::lround(target_width() * (frac.x2 - frac.x1))));
    const int h = std::max(1, static_cast<int>(std::lround(target_height() * (frac.y2 - frac.y1))));
    const testing::Image img = render_model_image(model, method, w, h);
    // An empty image means the renderer has already recorded the reason, so no second text is
    // written over it.
    if (img.width == 0) return false;
    return draw_image(img.pixels, img.width, img.height, area.x1, area.y1, area.x2, area.y2);
}

testing::Image render_model_image(const model3d::Model_Store& model, int method, int width, int height) {
    if (method < 0 || method > 5) {
        refuse("render_model: method " + std::to_string(method) + " is not 0 to 5");
        return {};
    }
    if (width <= 0 || height <= 0 || width > Max_Side || height > Max_Side) {
        refuse("render_model: an image of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is refused (1 to 16384 a side)");
        return {};
    }
    if (!available() || !make_current()) {
        refuse("render_model: OpenGL is not available (" + gs().why + ")");
        return {};
    }
    auto fbo = make_fbo(width, height);
    if (!fbo || !fbo->bind()) {
        refuse("render_model: no frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        // Binding another framebuffer displaced the selected target's, so it is bound again here
        // and after a successful draw. With no target selected the call returns false and does
        // nothing.
        bind_target();
        return {};
    }
    // Works in a framebuffer of its own and needs no selected target. Ratio 1 keeps edges one
    // image pixel wide whatever the screen's scale is.
    draw_model(model, method, width, height, 1.0);
    testing::Image out = to_image(read_back(width, height));
    fbo->release();
    fbo.reset();
    bind_target();
    return out;
}

} // namespace gk::gl

namespace gk::detail {

QWidget* gl_drawing_area(int window) {
    auto it = st().windows.find(window);
    if (it == st().windows.end() || !it->second.w) return nullptr;
    for (auto* w : it->second.w->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<gl::Presenter*>(w);
            p != nullptr && p->isVisible() && !p->testAttribute(Qt::WA_TransparentForMouseEvents))
            return p;
    return nullptr;
}

} // namespace gk::detail
