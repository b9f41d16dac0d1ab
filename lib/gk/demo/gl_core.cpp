// The OpenGL demo's resources, scene and loops: the viewer-like root window (dialog 101 as its client
// area, GL field 1001) drawn after every message, and the 3D model window with its own loop.
#include "gl_core.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/menus.hpp"

namespace gk_demo_gl {

namespace {

namespace m3 = gk::model3d;
using K = gk::Control_Kind;

gk::Control control(int number, K kind, std::string text = {}) {
    gk::Control x;
    x.number = number;
    x.kind = kind;
    x.text = std::move(text);
    return x;
}

gk::Menu_Item item(std::string text, int command, bool checkable = false, bool checked = false) {
    gk::Menu_Item i;
    i.text = std::move(text);
    i.command = command;
    i.checkable = checkable;
    i.checked = checked;
    return i;
}

// An entry that holds others and sets no command of its own. Popups nest, which is how Play and
// Direction sit inside Animate.
gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) {
    gk::Menu_Item i;
    i.text = std::move(text);
    i.items = std::move(items);
    return i;
}

// ---- The viewer-like scene -------------------------------------------------------------------------

struct Viewer {
    Scene scene;
    // Angles are in degrees, and zoom divides the visible size, so it must stay above zero; the
    // loop in run keeps it within 0.1 to 10.
    double rot_x = 20, rot_y = -30, zoom = 1.0;
    bool rotating = false, zooming = false;
    int last_x = 0, last_y = 0;
    // Display list names, 0 until build_lists has made them.
    unsigned sphere = 0, cylinder = 0;
};

// Runs in each frame but returns at once while the lists exist. glIsList asks the context that is
// current, so if the name is no list there, both are made again; the sphere's name is tested for
// the pair.
void build_lists(Viewer& v) {
    if (v.sphere != 0 && glIsList(v.sphere)) return;
    v.sphere = gk::gl::new_list();
    v.cylinder = gk::gl::new_list();
    GLUquadric* q = gk::gl::new_quadric();
    if (v.sphere == 0 || v.cylinder == 0 || q == nullptr) return;
    gluQuadricNormals(q, GLU_SMOOTH);
    glNewList(v.sphere, GL_COMPILE);
    // Unit radius, so that the scale set before glCallList is the radius drawn.
    gluSphere(q, 1.0, 24, 24);
    glEndList();
    glNewList(v.cylinder, GL_COMPILE); // radius 1 along +x from 0 to 1
    glPushMatrix();
    // gluCylinder builds along +z, and a quarter turn about y lays that on +x. The push and pop
    // are compiled into the list, so calling it leaves the caller's matrix as it was.
    glRotatef(90, 0, 1, 0);
    gluCylinder(q, 1.0, 1.0, 1.0, 12, 1);
    glPopMatrix();
    glEndList();
}

void draw_viewer(Viewer& v) {
    // Without a frame nothing below may touch GL, so the lists are not built either.
    if (!gk::gl::begin_frame()) return;
    build_lists(v);
    const int w = gk::gl::width(), h = gk::gl::height();
    const int s = std::max(w, h), m = std::min(w, h);
    // For the 600 x 480 export s is 600 and y is -60: 60 rows fall outside at the top and at the
    // bottom, and the scene keeps its proportions instead of being squashed.
    glViewport(0, (m - s) / 2, s, s); // the square viewport of the larger side
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Half the visible width in cell edges: 1.3 at zoom 1, 0.65 at zoom 2, which doubles the
    // picture.
    const double size = 1.3 / v.zoom;
    glOrtho(-size, size, -size, size, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    // glScalef shrinks the atoms and bonds, and the normals go through the same matrix; without
    // renormalising, the lighting would change with the radius.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat ambient[4] = {0.05f, 0.05f, 0.05f, 1}, diffuse[4] = {0.9f, 0.9f, 0.9f, 1};
    const GLfloat position[4] = {0, 0, 50, 0}; // from the viewer
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // Set while the modelview is still the identity, so the light stays with the viewer as the
    // cell turns; after the rotations it would turn with the cell. The fourth component 0 makes it
    // a direction, not a point.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_COLOR_MATERIAL);
    // From here on glColor sets the lit material, so atoms and bonds need no glMaterial calls.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glRotatef(static_cast<float>(v.rot_x), 1, 0, 0);
    glRotatef(static_cast<float>(v.rot_y), 0, 1, 0);
    // The last transform reaches the vertices first: the unit cell is centred on the origin, then
    // turned about y, then about x. Moved above the rotations, the cell would swing around its
    // corner.
    glTranslatef(-0.5f, -0.5f, -0.5f);
    // read_scene accepts 1 to 8, but a Scene can be filled in other ways; the clamp keeps the
    // division below from meeting zero and bounds the loops at 729 atoms.
    const int n = std::clamp(v.scene.cells, 1, 8);
    const float step = 1.0f / static_cast<float>(n);
    glColor3fv(v.scene.colour);
    // The loops include n because n cells have n + 1 points along an edge: 2 cells give 27 atoms.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) {
                glPushMatrix();
                glTranslatef(i * step, j * step, k * step);
                // The radius is in cell edges, so it shrinks as cells are added: 0.18 with 2 cells
                // is drawn as 0.09.
                const auto r = static_cast<float>(v.scene.radius * step);
                glScalef(r, r, r);
                glCallList(v.sphere);
                glPopMatrix();
            }
    // Bonds between neighbours along the three axes: the unit cylinder runs along +x.
    glColor3f(0.6f, 0.6f, 0.6f);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k)
                for (int axis = 0; axis < 3; ++axis) {
                    // A point on the far face has no neighbour along that axis. With 2 cells this
                    // leaves 18 bonds per axis, 54 in all.
                    if ((axis == 0 ? i : axis == 1 ? j : k) == n) continue;
                    glPushMatrix();
                    glTranslatef(i * step, j * step, k * step);
                    if (axis == 1) glRotatef(90, 0, 0, 1);  // x to y
                    if (axis == 2) glRotatef(-90, 0, 1, 0); // x to z
                    // Acts before the rotation, so x is still the cylinder's length: one step
                    // long, with a thickness that does not depend on the number of cells.
                    glScalef(step, 0.025f, 0.025f);
                    glCallList(v.cylinder);
                    glPopMatrix();
                }
    // Cell edges and axis labels, unlit.
    glDisable(GL_LIGHTING);
    // With lighting off glColor is shown as it is; the lines carry no normals to light them by.
    glColor3f(0, 0, 0);
    // GL counts line widths in device pixels: at a pixel ratio of 2 the width is 4, and the line
    // looks as thick as at ratio 1.
    glLineWidth(2 * static_cast<float>(gk::gl::pixel_ratio()));
    glBegin(GL_LINES);
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 4; ++c) {
            float p[3] = {0, 0, 0};
            // The two bits of c choose the corner in the other two axes, giving four parallel
            // edges for each axis. For a = 0 and c = 2 the edge runs from (0, 0, 1) to (1, 0, 1).
            p[(a + 1) % 3] = static_cast<float>(c & 1);
            p[(a + 2) % 3] = static_cast<float>(c >> 1);
            glVertex3fv(p);
            p[a] = 1;
            glVertex3fv(p);
        }
    glEnd();
    gk::gl::text_font(102, 0.1);
    const char* labels[3] = {"a", "b", "c"};
    const float colours[3][3] = {{0.8f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.8f}};
    for (int a = 0; a < 3; ++a) {
        glPushMatrix();
        float p[3] = {-0.05f, -0.05f, -0.05f};
        // Just past the end of its own axis and slightly outside the cell in the other two, so a
        // label clears the edges: b sits at (-0.05, 1.08, -0.05).
        p[a] = 1.08f;
        glTranslatef(p[0], p[1], p[2]);
        glScalef(1.5f, 1.5f, 1.5f);
        glColor3fv(colours[a]);
        gk::gl::text_3d(labels[a]);
        glPopMatrix();
    }
    glEnable(GL_LIGHTING);
    gk::gl::swap();
}

// put_string writes to the selected dialog, so Dialog_View is selected first, and it stays
// selected afterwards.
void show_status(bool continuous, const std::string& scene_path) {
    gk::dialog_select(Dialog_View);
    gk::put_string(Field_Status, continuous ? "READ CONTINUOUS" : scene_path);
}

// Returns GL output to the viewer's field after another target was used. The dialog is selected
// before the field because the field is named by its number in that dialog. Without this the next
// draw_viewer in run would not have the field as its target.
void reselect_field() {
    gk::gl::release();
    gk::select_window(0);
    gk::dialog_select(Dialog_View);
    gk::gl::select_field(Field_GL);
}

// Draws the current view, with its angles and zoom, into a bitmap and saves it three times; the
// extension tells the formats apart. If the bitmap can't be made or selected nothing is saved, but
// the field is still selected again.
void export_view(Viewer& v, const Options& o) {
    const int b = gk::bitmap_create(600, 480);
    if (b > 0 && gk::gl::select_bitmap(b)) {
        draw_viewer(v);
        for (const char* ext : {".bmp", ".pcx", ".jpg"}) gk::bitmap_save(b, o.export_base + ext);
    }
    // GL lets go of the bitmap before it is destroyed, so it is not still the target when it goes.
    gk::gl::release();
    if (b > 0) gk::bitmap_destroy(b);
    reselect_field();
}

// ---- The 3D model window ---------------------------------------------------------------------------

struct Model_View {
    // The render method, 0 to 5. The default must agree with the item that resources() marks as
    // checked, Gouraud shading.
    int method = 4;
    double elevation = 22.5, rotation = -45.0, distance = 20.0;
    double light_elevation = 45.0, light_rotation = 0.0, light_distance = 12.0;
    // Degrees added per timer tick; the sign is the direction. It is 0 until a Play item sets it.
    double step = 0;
    bool dragging = false;
    double last_x = 0, last_y = 0;
};

// Turns the angles and distances of eye and light into points, with y up and zero rotation on +z.
// The default light, elevation 45 and distance 12, lands at about (0, 8.49, 8.49). The model keeps
// the result, so this must run after v changes and before the model is drawn or printed.
void place(m3::Model_Store& m, const Model_View& v) {
    const double d2r = 3.14159265358979 / 180;
    auto at = [&](double e, double r, double d, double out[3]) {
        out[0] = d * std::cos(e * d2r) * std::sin(r * d2r);
        out[1] = d * std::sin(e * d2r);
        out[2] = d * std::cos(e * d2r) * std::cos(r * d2r);
    };
    double eye[3], light[3];
    at(v.elevation, v.rotation, v.distance, eye);
    at(v.light_elevation, v.light_rotation, v.light_distance, light);
    m3::eye(m, eye[0], eye[1], eye[2]);
    m3::light(m, light[0], light[1], light[2]);
}

// The loop changes only v; place carries that into the model before rendering. after_frame is
// called for finished frames alone, so a failed begin_frame goes unreported.
void draw_model(m3::Model_Store& m, const Model_View& v, int window, const Options& o) {
    if (!gk::gl::begin_frame()) return;
    place(m, v);
    gk::gl::render_model(m, v.method);
    gk::gl::swap();
    if (o.after_frame) o.after_frame(window, v.method);
}

void check_method(int method) {
    // Makes the six items act as one choice by checking one and clearing the rest. It relies on
    // their commands being consecutive, as the command handling in model_window does.
    for (int k = 0; k <= 5; ++k) gk::menu_check(Cmd_Wireframe + k, k == method);
}

void print_model(m3::Model_Store& m, const Model_View& v, const Options& o) {
    gk::hardcopy_select(gk::Driver_PostScript);
    gk::hardcopy_options(o.model_base + ".ps");
    if (!gk::hardcopy_begin()) return;
    // Placed afresh from v, so the page shows the angles of the last frame and uses the same
    // method.
    place(m, v);
    gk::gl::hardcopy_model(m, v.method);
    gk::hardcopy_end();
}

// Runs a loop of its own inside run's loop and returns when the window is left. Until then it
// takes the messages of the other windows too and drops them, so the viewer stands still.
void model_window(const Options& o) {
    gk::Window_Options wo;
    wo.title = "3D model";
    wo.width = 800;
    wo.height = 600;
    wo.menu = Menu_Model;
    const int win = gk::window_open_child(wo);
    // Returns before GL is released, so the viewer's field is still selected when the window can't
    // be opened.
    if (win < 0) return;
    gk::gl::release();
    gk::gl::select_window(win);
    m3::Model_Store m;
    // 40 points on each of 12 profiles, built once; later frames change just the eye, the light
    // and the method.
    build_model(m, 40, 12);
    Model_View v;
    check_method(v.method);
    draw_model(m, v, win, o);
    for (;;) {
        const gk::Message msg = gk::wait_message();
        const bool ours = msg.win == win;
        // Tested before the window number, so a tick counts whichever window it is sent to.
        if (msg.type == gk::Timer_Expired && msg.value1 == 1) {
            v.rotation += v.step;
            // Keeps the angle in range during a long animation: 179 plus a step of 5 is 184, which
            // restarts at -175. The next line does the same for a negative step.
            if (v.rotation > 180) v.rotation = -180 + v.step;
            if (v.rotation < -180) v.rotation = 180 + v.step;
        } else if (!ours) {
            // Skips the redraw as well, since nothing in this window has changed.
            continue;
        } else if (msg.type == gk::Close_Request || (msg.type == gk::Menu_Select && msg.value1 == Cmd_Leave_Model)) {
            break;
        } else if (msg.type == gk::Menu_Select) {
            const int c = msg.value1;
            if (c >= Cmd_Wireframe && c <= Cmd_Wireframe + 5) {
                // The offset in the command range is the method: 40053 gives 3, flat shading.
                v.method = c - Cmd_Wireframe;
                check_method(v.method);
            } else if (c == Cmd_Play_High || c == Cmd_Play_Medium || c == Cmd_Play_Low) {
                // Play gives a positive step, so it also returns the direction to clockwise.
                v.step = c == Cmd_Play_High ? 5.0 : c == Cmd_Play_Medium ? 2.0 : 1.0;
                gk::message_enable(gk::Timer_Expired, true);
                // Timer 1 is the number tested at the top of the loop and stopped by Stop and on
                // leaving.
                gk::timer_start(1, 30);
            } else if (c == Cmd_Clockwise) {
                v.step = std::abs(v.step);
            } else if (c == Cmd_Anticlockwise) {
                // Taking the absolute value first makes a repeated choice harmless: -5 stays -5
                // instead of flipping back.
                v.step = -std::abs(v.step);
            } else if (c == Cmd_Stop) {
                gk::timer_stop(1);
            } else if (c == Cmd_Save_W3D) {
                m3::save_dxf(m, o.model_base + ".w3d");
            } else if (c == Cmd_Print) {
                print_model(m, v, o);
            }
        } else if (msg.type == gk::Mouse_Down && msg.value1 == 1) {
            gk::message_enable(gk::Mouse_Up, true);
            v.dragging = true;
            v.last_x = msg.x;
            v.last_y = msg.y;
        } else if (msg.type == gk::Mouse_Down && (msg.value1 == 4 || msg.value1 == 5)) {
            // Button 4 moves the eye one unit away, up to 30, and button 5 one unit nearer, down
            // to 2, so it can't pass through the centre.
            v.distance = msg.value1 == 4 ? std::min(v.distance + 1, 30.0) : std::max(v.distance - 1, 2.0);
        } else if (msg.type == gk::Mouse_Up) {
            v.dragging = false;
        } else if (msg.type == gk::Mouse_Move && v.dragging) {
            // A move of 0.1 in msg.x turns the model by 18 degrees. The last position is updated
            // below, so each message adds just its own part of the drag.
            v.rotation += 180 * (v.last_x - msg.x);
            // Stops short of 90 degrees: there place puts the eye on the vertical axis, where the
            // rotation no longer moves it.
            v.elevation = std::clamp(v.elevation + 180 * (v.last_y - msg.y), -89.9, 89.9);
            v.last_x = msg.x;
            v.last_y = msg.y;
            while (v.rotation > 180) v.rotation -= 360;
            while (v.rotation < -180) v.rotation += 360;
        }
        draw_model(m, v, win, o);
    }
    // The timer stops before its window goes, and GL is released while the window still exists.
    // The viewer's field is selected last, because run draws into it as soon as this returns.
    gk::timer_stop(1);
    gk::gl::release();
    gk::window_close(win);
    reselect_field();
}

} // namespace

gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Resource main;
    main.number = Menu_Main;
    main.items = {popup("&File", {item("Export Graphics", Cmd_Export), item("OpenGL 3D model", Cmd_Model_Window),
                                  item("E&xit", Cmd_Exit)})};
    gk::Menu_Resource model;
    model.number = Menu_Model;
    // The Render items follow the order of the methods 0 to 5, and the fifth, method 4, starts
    // checked.
    model.items = {
        popup("&File", {item("Save as W3D file", Cmd_Save_W3D), item("Print...(low quality)", Cmd_Print),
                        item("Exit 3D OpenGL Model", Cmd_Leave_Model)}),
        popup("&Render", {item("Wireframe", Cmd_Wireframe, true), item("Wireframe / Hidden lines", Cmd_Wireframe + 1, true),
                          item("Solid / unlit", Cmd_Wireframe + 2, true), item("Lit / Flat shading", Cmd_Wireframe + 3, true),
                          item("Lit / Gouraud shading", Cmd_Wireframe + 4, true, true),
                          item("Lit / Phong shading", Cmd_Wireframe + 5, true)}),
        popup("&Animate", {popup("Play", {item("High", Cmd_Play_High), item("Medium", Cmd_Play_Medium),
                                          item("Low", Cmd_Play_Low)}),
                           popup("Direction", {item("Clockwise", Cmd_Clockwise), item("Anti Clockwise", Cmd_Anticlockwise)}),
                           item("Stop", Cmd_Stop)})};
    r.menus = {main, model};
    gk::Dialog_Resource d;
    d.number = Dialog_View;
    d.caption = "View";
    gk::Control check = control(Check_Continuous, K::Check_Box, "READ CONTINUOUS");
    gk::Control status = control(Field_Status, K::Read_Only);
    status.width = 40;
    d.controls = {control(Field_GL, K::Picture), check, status};
    r.dialogs = {d};
    return r;
}

// Returns false with the scene untouched when the file can't be opened. Otherwise each good line
// replaces its value and a bad one leaves the old value, so a file caught half-written changes
// just what it holds.
bool read_scene(const std::string& path, Scene& scene) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "cells") {
            int n = 0;
            // A value out of range is ignored, not clamped: "cells 9" keeps the former count.
            if (s >> n && n >= 1 && n <= 8) scene.cells = n;
        } else if (key == "radius") {
            double r = 0;
            if (s >> r && r > 0 && r < 1) scene.radius = r;
        } else if (key == "colour") {
            float c[3];
            // All three numbers must be read before one is stored, so a short line can't mix two
            // colours. Here values are clamped: 1.5 becomes 1.
            if (s >> c[0] >> c[1] >> c[2])
                for (int k = 0; k < 3; ++k) scene.colour[k] = std::clamp(c[k], 0.0f, 1.0f);
        }
    }
    // Counts openings, including those of a file without a usable line.
    ++scene.reads;
    return true;
}

// np and nprof must be at least 2, because the fractions below divide by np - 1 and nprof - 1.
void build_model(m3::Model_Store& m, int np, int nprof) {
    const double lx = 3, lz = 2, hgt = 2.5, base = hgt / 3;
    m3::init(m, 3 * np * nprof + 2000, 9 * np * nprof + 2000, 30);
    std::vector<double> x, y, z;
    for (int j = 0; j < nprof; ++j)
        for (int i = 0; i < np; ++i) {
            const double u = static_cast<double>(i) / (np - 1), w = static_cast<double>(j) / (nprof - 1);
            // A broad ridge of height 1 whose centre moves from u = 0.3 on the first profile to
            // 0.6 on the last, plus a narrow one of height 0.5 that stays at 0.75.
            const double a = std::exp(-std::pow((u - 0.3 - 0.3 * w) / 0.15, 2)) + 0.5 * std::exp(-std::pow((u - 0.75) / 0.05, 2));
            x.push_back(-lx / 2 + u * lx);
            z.push_back(-lz / 2 + w * lz);
            // Drops the surface by a third of its height, so its zero level is y = -base, where
            // the labels lie too.
            y.push_back(a / 1.0 * hgt - base);
        }
    m3::add_vertices(m, x, y, z);
    m3::select_material(m, 1);
    for (int j = 1; j < nprof; ++j)
        for (int i = 1; i < np; ++i) {
            // Vertices count from 1, profile after profile. With np = 40 the first facet is 1, 2,
            // 42, 41 and back to 1; the highest number reached is np * nprof. A change in the
            // order of the pushes above must be matched here.
            const int a = (j - 1) * np + i;
            const int f[5] = {a, a + 1, a + np + 1, a + np, a};
            m3::add_facet(m, f);
        }
    // The X ruler in front of the surface, and its end labels flat on the floor.
    m3::select_material(m, 6);
    const double l = lx;
    // Radii paired by index with the heights in h, so both lists need the same length. Revolved,
    // they form a thin rod with wider discs at both ends, the quarters and the middle.
    const std::vector<double> r = {0, 0.025, 0.025, 0.005, 0.005, 0.025, 0.025, 0.005, 0.005, 0.025,
                                   0.025, 0.005, 0.005, 0.025, 0.025, 0.005, 0.005, 0.025, 0.025, 0};
    const std::vector<double> h = {-l / 2, -l / 2, -l / 2 + 0.005, -l / 2 + 0.005, -l / 4, -l / 4, -l / 4 + 0.005,
                                   -l / 4 + 0.005, -0.0025, -0.0025, 0.0025, 0.0025, l / 4, l / 4, l / 4 - 0.005,
                                   l / 4 - 0.005, l / 2, l / 2, l / 2 - 0.005, l / 2 - 0.005};
    m3::transform_reset(m);
    m3::rotate(m, 3, -90);
    m3::translate(m, base, 0, 0.55 * lz);
    m3::revolve(m, r, h, 8);
    const char* labels[3] = {"10.0", "30.0", "50.0"};
    for (int k = 0; k < 3; ++k) {
        m3::transform_reset(m);
        // The x positions are -1.5, 0 and 1.5, under the two ends and the middle of the ruler. The
        // reset before it keeps one label's transforms from adding to the next.
        m3::translate(m, -lx / 2 + k * lx / 2, -base, 0.68 * lz);
        m3::rotate(m, 1, -90);
        m3::text_font(m, 102, 0.12);
        m3::text_align(m, 1);
        m3::text(m, labels[k]);
    }
    m3::transform_reset(m);
    // Materials 1 and 6 are the ones selected above for the surface and for the ruler with its
    // labels. A colour packs three values of 0 to 255, the first in the lowest byte.
    m3::material(m, 1, 160 + 256 * 50 + 65536 * 192);
    m3::material(m, 2, 30 + 256 * 212 + 65536 * 192);
    m3::material(m, 3, 192);
    m3::material(m, 4, 256 * 192);
    m3::material(m, 5, 65536 * 192);
    m3::material(m, 6, 0);
    m3::background(m, 0xC0C0C0);
    m3::edge_colour(m, 0);
}

int run(const Options& o) {
    // Installed before the window opens, because the window names its menu and its client dialog
    // by resource number.
    gk::install_resources(resources());
    gk::Window_Options w;
    w.title = "gk_demo_gl";
    w.width = 640;
    w.height = 520;
    w.menu = Menu_Main;
    w.client_dialog = Dialog_View;
    gk::window_open(w);
    // The loop below needs the releases and moves for dragging, and Field_Changed to notice the
    // check box.
    gk::message_enable(gk::Mouse_Up, true);
    gk::message_enable(gk::Mouse_Move, true);
    gk::message_enable(gk::Field_Changed, true);
    gk::process_pending();
    Viewer v;
    // The result is not needed: without a file the defaults of Scene are drawn.
    read_scene(o.scene_path, v.scene);
    bool continuous = false;
    show_status(continuous, o.scene_path);
    gk::dialog_select(Dialog_View);
    gk::gl::select_field(Field_GL); // a placeholder and a message where there is no GL
    draw_viewer(v);
    // The method is -1 because the viewer has no render method.
    if (o.after_frame) o.after_frame(0, -1);
    for (;;) {
        // While reading continuously the loop must not block: peek_message yields Nothing_Pending
        // when the queue is empty, and that turn reads the file again. Otherwise the loop sleeps
        // until a message comes.
        const gk::Message msg = continuous ? gk::peek_message() : gk::wait_message();
        if (msg.type == gk::Nothing_Pending) {
            gk::dialog_select(Dialog_View);
            // The box is asked again in every idle turn, so clearing it ends the reading and the
            // next turn waits.
            continuous = gk::get_check(Check_Continuous) == 1;
            if (continuous) read_scene(o.scene_path, v.scene);
            show_status(continuous, o.scene_path);
        } else if (msg.type == gk::Close_Request && msg.win == 0) {
            break;
        } else if (msg.type == gk::Menu_Select) {
            if (msg.value1 == Cmd_Exit) break;
            if (msg.value1 == Cmd_Export) export_view(v, o);
            // Does not return until the model window is left; the draw at the end of this turn
            // then refreshes the field.
            if (msg.value1 == Cmd_Model_Window) model_window(o);
        } else if (msg.type == gk::Field_Changed) {
            gk::dialog_select(Dialog_View);
            // Ticking the box is what switches the loop from waiting to peeking.
            continuous = gk::get_check(Check_Continuous) == 1;
            show_status(continuous, o.scene_path);
        } else if (msg.type == gk::Mouse_Down) {
            if (msg.value1 == 1) v.rotating = true;
            if (msg.value1 == 3) v.zooming = true;
            if (msg.value1 == 4) v.zoom = std::min(v.zoom * 1.1, 10.0);
            if (msg.value1 == 5) v.zoom = std::max(v.zoom / 1.1, 0.1);
            v.last_x = msg.gx;
            v.last_y = msg.gy;
        } else if (msg.type == gk::Mouse_Up) {
            // The release of any button ends both kinds of drag.
            v.rotating = v.zooming = false;
        } else if (msg.type == gk::Mouse_Move && (v.rotating || v.zooming)) {
            // half a degree per pixel of the screen, whose pixels the field counts in device pixels
            const double per = 1 / gk::gl::pixel_ratio();
            if (v.rotating) {
                // With a pixel ratio of 2, a drag of 20 device pixels is 10 on the screen and
                // turns the cell by 5 degrees. Moving sideways turns it about y, moving up or down
                // about x.
                v.rot_y += 0.5 * per * (msg.gx - v.last_x);
                v.rot_x += 0.5 * per * (msg.gy - v.last_y);
            } else {
                // The exponential makes equal moves multiply the zoom equally, so dragging back
                // the same way restores it unless a limit was hit. 100 screen pixels upwards
                // enlarge about 2.7 times.
                v.zoom = std::clamp(v.zoom * std::exp(0.01 * per * (v.last_y - msg.gy)), 0.1, 10.0);
            }
            v.last_x = msg.gx;
            v.last_y = msg.gy;
        }
        draw_viewer(v); // after every message, as the viewer does
        if (o.after_frame) o.after_frame(0, -1);
    }
    gk::gl::release();
    return 0;
}

} // namespace gk_demo_gl
