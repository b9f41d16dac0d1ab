// The 3D model window of the plotted profiles: the model in the layer's store, its loop (drags, wheel,
// animation), render methods, colours, scale factors, the view and light dialogs and the .w3d file.
#include <algorithm>
#include <cmath>
#include <spawn.h>
#include <sys/wait.h>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/menus.hpp"
#include "math/fortran_format.hpp"
#include "plot/detector/detector_window.hpp"

// Three layers of data drive the window. The angles, distances, scales and colours in Model3D()
// are the source, the model store holds geometry computed from them and from the profile map, and
// the picture is rendered from the store. A change of scale, colour or map goes through build()
// and then redraw(), while a change of angle or distance needs only update_view() or
// update_light() before redraw(). Model3D_Main resets most of the state, runs the message loop and
// passes menu choices to Model3D_Command, whose view and light dialogs run a nested loop on the
// same state.
extern char** environ;

namespace quintaro::detector::window {

namespace m3 = gk::model3d;

// The state is built on first use and outlives the window. Colours, the rotation step and the last
// file name therefore carry over to the next opening, while Model3D_Main resets the angles, scales
// and render method.
Model3D_State& Model3D() {
    static Model3D_State s;
    return s;
}

// Refills the store from the start, so it can be called again after any change. Vertices go in
// before the facets that connect them. The surface uses material 1, the rulers and labels material
// 6. With 120 points and smaller limits in the geometry, the room asked for is 3 * 120 + 20000 =
// 20360 vertices and 9 * 120 + 20000 = 21080 facets.
void Fill_Model_Store(const Model_Geometry& g, int edge_colour, m3::Model_Store& st) {
    const int n = static_cast<int>(g.X.size());
    // the rulers and texts need room beside the surface
    m3::init(st, std::max(g.max_vertices, 3 * n) + 20000, std::max(g.max_facets, 9 * n) + 20000, 30);
    m3::edge_colour(st, edge_colour);
    std::vector<double> x(g.X.begin(), g.X.end()), y(g.Y.begin(), g.Y.end()), z(g.Z.begin(), g.Z.end());
    m3::add_vertices(st, x, y, z);
    m3::select_material(st, 1);
    for (const auto& f : g.facets) m3::add_facet(st, f);
    m3::select_material(st, 6);
    // A ruler is a solid of revolution: twenty pairs of radius and height, turned about an axis.
    // The transform is reset first, so that the placement of the previous ruler does not add to
    // this one.
    auto ruler = [&](const std::array<std::array<float, 2>, 20>& p, const std::array<float, 3>& at, int axis, double deg) {
        std::vector<double> r, h;
        for (const auto& q : p) r.push_back(q[0]), h.push_back(q[1]);
        m3::transform_reset(st);
        m3::translate(st, at[0], at[1], at[2]);
        m3::rotate(st, axis, deg);
        m3::revolve(st, r, h, 8);
    };
    // An empty geometry gets no rulers or labels, but its store is still initialised and given its
    // materials.
    if (n > 0) {
        ruler(g.x_ruler, g.x_ruler_at, 3, -90.0);
        ruler(g.z_ruler, g.z_ruler_at, 1, 90.0);
        for (const auto& l : g.labels) {
            if (l.text.empty()) continue;
            m3::transform_reset(st);
            m3::translate(st, l.position[0], l.position[1], l.position[2]);
            // Two turns can apply to a label: -90 degrees about axis 1 for each one, then a
            // further -90 about axis 3 for those that run along z. Titles get larger scale factors
            // than the other labels.
            m3::rotate(st, 1, -90.0);
            if (l.along_z) m3::rotate(st, 3, -90.0);
            if (l.title) m3::scale(st, 0.08, 0.15, 0.10);
            else m3::scale(st, 0.05, 0.12, 0.08);
            m3::text_font(st, 102, 1.0);
            m3::text_align(st, l.alignment);
            m3::text(st, l.text);
        }
        // Leaves no label placement behind in the store for whatever is added or drawn next.
        m3::transform_reset(st);
    }
    // Material numbers in the store start at 1 and the array at 0, so materials[5] becomes number
    // 6, the one selected for rulers and labels.
    for (int k = 0; k < 6; ++k) m3::material(st, k + 1, g.materials[static_cast<std::size_t>(k)]);
}

namespace {

// Recomputes geometry and store but draws nothing; callers follow it with redraw(). The model
// colour is an input of the geometry, which is why a new colour needs a rebuild.
void build(Profile_Map& map, int loaded) {
    auto& s = Model3D();
    const auto g = Model3D_Geometry(map, s.scale_x, s.scale_y, s.scale_z, loaded, s.model_colour);
    Fill_Model_Store(g, s.edge_colour, s.store);
}

// Light, eye and edge colour are copied into the store on each call, so moving the view costs no
// rebuild. The copying happens even without an OpenGL context; only the rendering is skipped then.
void redraw() {
    auto& s = Model3D();
    m3::light(s.store, s.light[0], s.light[1], s.light[2]);
    m3::eye(s.store, s.eye[0], s.eye[1], s.eye[2]);
    m3::edge_colour(s.store, s.edge_colour);
    if (s.window > 0 && gk::gl::available() && gk::gl::select_window(s.window)) {
        gk::gl::render_model(s.store, s.render_method);
        gk::gl::swap();
    }
}

// The eye is derived from the two angles and the distance, so change those and call this, or the
// next call overwrites the eye. The header's starting values show the relation: elevation 22.5,
// rotation -45 and distance 20 go with y = 20 sin 22.5 = 7.65 and x = 20 cos 22.5 sin(-45) =
// -13.07.
void update_view() {
    auto& s = Model3D();
    s.eye = Orbit_Position(s.view_elevation, s.view_rotation, s.view_distance);
}
void update_light() {
    auto& s = Model3D();
    s.light = Orbit_Position(s.light_elevation, s.light_rotation, s.light_distance);
}

void error_box(const std::string& t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, "Error Message"); }

// Eight characters wide with two decimals, padded on the left: -13.0656 gives two blanks and
// -13.07. The status bar texts trim the padding.
std::string f82(float v) { return Tessera::fmt_F(v, 8, 2); }

// The nested loop of a control dialog: trackbar moves redraw at once, every other message is dropped.
void control_dialog(int dialog, bool view) {
    auto& s = Model3D();
    gk::dialog_load(dialog);
    gk::dialog_select(dialog);
    // The trackbars take whole numbers, so an elevation of 22.5 shows as 22. The state keeps 22.5
    // until that trackbar is moved.
    if (view) {
        gk::put_trackbar(id::Trk_View_Rotation, static_cast<int>(s.view_rotation));
        gk::put_trackbar(id::Trk_View_Distance, static_cast<int>(s.view_distance));
        gk::put_trackbar(id::Trk_View_Elevation, static_cast<int>(s.view_elevation));
        update_view();
    } else {
        gk::put_trackbar(id::Trk_Light_Elevation, static_cast<int>(s.light_elevation));
        gk::put_trackbar(id::Trk_Light_Rotation, static_cast<int>(s.light_rotation));
        update_light();
    }
    gk::dialog_show(dialog, gk::Show_Mode::Semi_Modeless);
    // Shows the current state in the dialog: position fields first, then the picture. The
    // selections matter, because the fields belong to the dialog and the status texts to the model
    // window, so the dialog is selected anew on each call.
    auto fill = [&] {
        gk::dialog_select(dialog);
        if (view) {
            gk::put_string(id::Fld_View_X, f82(s.eye[0])), gk::put_string(id::Fld_View_Y, f82(s.eye[1])),
                gk::put_string(id::Fld_View_Z, f82(s.eye[2]));
            gk::select_window(s.window);
            gk::status_text(3, " Rotation : " + Tessera::trim_both(f82(s.view_rotation)));
            gk::status_text(4, " Elevation : " + Tessera::trim_both(f82(s.view_elevation)));
        } else {
            gk::put_string(id::Fld_Light_X, f82(s.light[0])),
                gk::put_string(id::Fld_Light_Y, f82(s.light[1])),
                gk::put_string(id::Fld_Light_Z, f82(s.light[2]));
        }
        // the top and side views of the direction
        gk::graphics_select_field(dialog, view ? id::Pic_View : id::Pic_Light);
        gk::graphics_area(0, 0, 1, 1);
        // The picture is 300 by 100 units, split into two panels of 150: the view from above on
        // the left, centred at (75, 50), and the side view on the right, centred at (225, 50).
        gk::graphics_units(0, 0, 300, 100);
        gk::graphics_clear(view ? gk::rgb(194, 162, 156) : gk::rgb(100, 162, 80));
        gk::colour_rgb(0);
        gk::fill_style(gk::Fill_Outline);
        gk::rectangle(0, 0, 150, 100), gk::rectangle(150, 0, 300, 100);
        gk::line(75, 5, 75, 95), gk::line(20, 50, 130, 50);
        gk::text_font(101, 0, 0.04, 0.16);
        gk::text(135, 60, "+X"), gk::text(100, 10, "+Z"), gk::text(205, 90, "+Y"), gk::text(205, 10, "-Y");
        gk::circle(75, 50, 40);
        gk::arc(225, 50, 40, 270, 180);
        const double r = (view ? s.view_rotation : s.light_rotation) * M_PI / 180;
        const double e = (view ? s.view_elevation : s.light_elevation) * M_PI / 180;
        const int dot = view ? gk::rgb(255, 50, 50) : gk::rgb(220, 220, 220);
        for (auto [x, y] : {std::pair{75.0, 50.0}, std::pair{225.0, 50.0}}) {
            gk::colour_rgb(s.model_colour), gk::fill_style(gk::Fill_Solid), gk::rectangle(x - 6, y - 4, x + 6, y + 4);
            gk::colour_rgb(gk::rgb(0, 0, 255)), gk::fill_style(gk::Fill_Outline), gk::rectangle(x - 6, y - 4, x + 6, y + 4);
        }
        // The first dot shows the rotation, the second the elevation, both on circles of radius
        // 40. Rotation -45 gives (75 - 28.3, 50 - 28.3) = (46.7, 21.7), and elevation 22.5 gives
        // (225 + 37.0, 50 + 15.3) = (262.0, 65.3). Rotation 0 points down, towards the +Z label.
        for (auto [x, y] : {std::pair{75 + 40 * std::sin(r), 50 - 40 * std::cos(r)}, std::pair{225 + 40 * std::cos(e), 50 + 40 * std::sin(e)}}) {
            gk::colour_rgb(dot), gk::fill_style(gk::Fill_Solid), gk::circle(x, y, 5);
            gk::colour_rgb(gk::rgb(0, 0, 255)), gk::fill_style(gk::Fill_Outline), gk::circle(x, y, 5);
        }
    };
    fill();
    // Field changes are reported only while this dialog is open; they are switched off again after
    // it is unloaded.
    gk::message_enable(gk::Field_Changed, true);
    for (;;) {
        const gk::Message msg = gk::wait_message();
        // Tested after every message, because the steps below select the dialog and read its
        // trackbars.
        if (!gk::dialog_loaded(dialog)) break;
        if (msg.type == gk::Push_Button && msg.win == dialog &&
            (msg.value1 == id::Button_Cancel || msg.value1 == id::Button_Close_Control))
            break;
        // Passes only messages of this dialog whose two values name the same field; value1 then
        // serves as the field number.
        if (msg.type != gk::Field_Changed || msg.win != dialog || msg.value1 != msg.value2) continue;
        gk::dialog_select(dialog);
        const int f = msg.value1;
        if (view) {
            // A trackbar value of 90 is stored as 89.9. At exactly 90 the horizontal part of the
            // eye position would vanish and the rotation would no longer move it.
            if (f == id::Trk_View_Elevation)
                s.view_elevation = std::clamp(float(gk::get_trackbar(id::Trk_View_Elevation)), -89.9f, 89.9f);
            else if (f == id::Trk_View_Rotation)
                s.view_rotation = float(gk::get_trackbar(id::Trk_View_Rotation));
            else if (f == id::Trk_View_Distance)
                s.view_distance = float(gk::get_trackbar(id::Trk_View_Distance));
            else continue;
            update_view();
        } else {
            if (f == id::Trk_Light_Elevation)
                s.light_elevation = float(gk::get_trackbar(id::Trk_Light_Elevation));
            else if (f == id::Trk_Light_Rotation)
                s.light_rotation = float(gk::get_trackbar(id::Trk_Light_Rotation));
            else continue;
            update_light();
        }
        // Both calls read the position just updated above, so the dialog and the model window show
        // the same direction.
        fill();
        redraw();
    }
    gk::dialog_unload(dialog);
    gk::message_enable(gk::Field_Changed, false);
}

// The factors are taken over all together or not at all: one value out of range leaves the three
// old ones and the model as they were. The fields are read after the modal dialog returns but
// before it is unloaded.
void scale_dialog(Profile_Map& map, int loaded) {
    auto& s = Model3D();
    gk::dialog_load(id::Scale_Dialog);
    gk::dialog_select(id::Scale_Dialog);
    gk::put_real(id::Fld_Scale_X, s.scale_x), gk::put_real(id::Fld_Scale_Y, s.scale_y),
        gk::put_real(id::Fld_Scale_Z, s.scale_z);
    gk::dialog_show(id::Scale_Dialog, gk::Show_Mode::Modal);
    if (gk::dialog_result() == 1) {
        gk::dialog_select(id::Scale_Dialog);
        const double x = gk::get_real(id::Fld_Scale_X), y = gk::get_real(id::Fld_Scale_Y),
                     z = gk::get_real(id::Fld_Scale_Z);
        // The limits 0.2 and 5.0 are included, with a margin of 1e-9 for rounding: 0.1999999995
        // passes, 0.19 does not. A NaN fails the comparisons and is refused.
        auto ok = [](double v) { return v >= 0.2 - 1e-9 && v <= 5.0 + 1e-9; };
        if (ok(x) && ok(y) && ok(z)) {
            s.scale_x = float(x), s.scale_y = float(y), s.scale_z = float(z);
            build(map, loaded);
            redraw();
        } else {
            error_box("Invalid value. Try again.");
        }
    }
    gk::dialog_unload(id::Scale_Dialog);
}

void save_w3d() {
    auto& s = Model3D();
    gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                    "This option saves the image to the disk as a file with extension .w3d. The file can be visualized "
                    "with the utility: Spatiel. From Spatiel you can change the orientation and save the image in "
                    "various formats",
                    "Information");
    // The chooser works on a copy, so cancelling keeps the name of the last save.
    std::string name = s.save_name;
    if (gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Winteracter 3D model files|*.w3d|", "Save 3D model file", name,
                         nullptr, 250) != 1)
        return;
    s.save_name = name;
    if (!m3::save_dxf(s.store, W3D_File_Name(name))) error_box(gk::Err_GK.message());
}

// The method is the offset from Render_Wireframe, so the six menu numbers must stay consecutive
// and in this order. Command 40054 gives 4, and the loop then checks that item and unchecks the
// other five.
void set_render(int method) {
    auto& s = Model3D();
    s.render_method = method;
    for (int k = 0; k <= 5; ++k) gk::menu_check(id::Render_Wireframe + k, k == method);
    redraw();
}

void print_model() {
    auto& s = Model3D();
    gk::hardcopy_select(gk::Driver_PostScript);
    const std::string name = gk::hardcopy_options("filename.ps", true);
    // A blank name ends the printing before any output is begun.
    if (Tessera::trim(name).empty()) {
        error_box("Incorrect Filename ");
        return;
    }
    if (!gk::hardcopy_begin()) return;
    // The page is rendered from the same store as the window, with the current light and eye.
    // Without OpenGL it carries only the caption text.
    m3::light(s.store, s.light[0], s.light[1], s.light[2]);
    m3::eye(s.store, s.eye[0], s.eye[1], s.eye[2]);
    if (gk::gl::available()) gk::gl::hardcopy_model(s.store, s.render_method);
    gk::colour_rgb(0);
    gk::text_font(101, 0, 0.01, 0.02);
    gk::text(0.02, 0.02, "Quintaro-2006");
    if (!gk::hardcopy_end()) error_box(gk::Err_GK.message());
}

// The browser from an argument vector: its words, then the address; never through a shell.
void open_web_site() {
    auto& s = Model3D();
    std::vector<std::string> words;
    std::string w;
    // The added blank closes the last word, and runs of blanks give no empty words. Quotes have no
    // special meaning here, so a program path containing a blank is split.
    for (char c : s.browser + " ") {
        if (c == ' ') {
            if (!w.empty()) words.push_back(w), w.clear();
        } else {
            w += c;
        }
    }
    if (words.empty() || Tessera::trim(s.web_site).empty()) {
        error_box("No browser is set in the preferences");
        return;
    }
    words.push_back(Tessera::trim(s.web_site));
    std::vector<char*> argv;
    // The pointers refer to the buffers of the strings in words, so the address is appended before
    // this loop and words must not change until the spawn has returned. The null pointer ends the
    // list, as posix_spawnp requires.
    for (auto& x : words) argv.push_back(x.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up through PATH and inherits this process's environment. The call does
    // not wait for the browser to finish, so the model window goes on serving messages.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        error_box("The browser " + words[0] + " cannot be started");
}

} // namespace

// Carries out one menu choice on the shared state. Exit_Model is absent because the loop in
// Model3D_Main catches it first; here it would fall to the default and do nothing.
void Model3D_Command(Profile_Map& map, int loaded, int c) {
    auto& s = Model3D();
    switch (c) {
    case id::Save_As:
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                        "This option is not working presently, please use the W3D option. ", "Information");
        break;
    case id::Save_W3D:
        save_w3d();
        break;
    case id::Render_Wireframe:
    case id::Render_Hidden_Lines:
    case id::Render_Solid:
    case id::Render_Flat:
    case id::Render_Gouraud:
    case id::Render_Phong:
        set_render(c - id::Render_Wireframe);
        break;
    case id::Light_Position:
        control_dialog(id::Light_Dialog, false);
        break;
    case id::View_Position:
        control_dialog(id::View_Dialog, true);
        break;
    case id::Scale_Factor:
        scale_dialog(map, loaded);
        break;
    case id::Low_Pass_Filter:
        // Smooths the map itself, so each choice acts on already smoothed data, on top of the pass
        // made at opening. The rebuild brings the new values into the store.
        Model3D_LowPass(map);
        build(map, loaded);
        redraw();
        break;
    case id::Model_Colour:
    case id::Edge_Colour: {
        gk::Colour_Choice ch;
        if (gk::colour_chooser(c == id::Model_Colour ? s.model_colour : s.edge_colour, ch) == 1) {
            (c == id::Model_Colour ? s.model_colour : s.edge_colour) = ch.rgb;
            build(map, loaded);
            redraw();
        }
        break;
    }
    case id::Play_High:
    case id::Play_Medium:
    case id::Play_Low:
        // The three speeds are positive steps, so starting to play also undoes an earlier
        // Anti_Clockwise. The direction has to be chosen after the speed.
        s.rotation_step = c == id::Play_High ? 5.0f : c == id::Play_Medium ? 2.0f : 1.0f;
        gk::message_enable(gk::Timer_Expired, true);
        gk::timer_start(1, 30);
        break;
    case id::Clockwise:
        // Taking the absolute value first makes a repeated choice harmless: the sign is set, not
        // flipped, and the speed is kept.
        s.rotation_step = std::fabs(s.rotation_step);
        break;
    case id::Anti_Clockwise:
        s.rotation_step = -std::fabs(s.rotation_step);
        break;
    case id::Stop_Animation:
        gk::timer_stop(1);
        break;
    case id::Print_Model:
        print_model();
        break;
    case id::Web_Site:
        open_web_site();
        break;
    case id::Info_Model: {
        gk::dialog_load(id::Info_Dialog);
        gk::dialog_select(id::Info_Dialog);
        // The selectors 1 and 2 fill the fields for vertices and facets in use, 3 and 4 those for
        // their maxima.
        gk::put_integer(id::Fld_Vertices, m3::count(s.store, 1));
        gk::put_integer(id::Fld_Facets, m3::count(s.store, 2));
        gk::put_integer(id::Fld_Max_Vertices, m3::count(s.store, 3));
        gk::put_integer(id::Fld_Max_Facets, m3::count(s.store, 4));
        gk::dialog_show(id::Info_Dialog, gk::Show_Mode::Modal);
        gk::dialog_unload(id::Info_Dialog);
        break;
    }
    case id::About_Model: {
        // the main window's About dialog with the program's texts
        const auto& t = Main_Link().program_title;
        // If the dialog cannot be loaded, the command ends without showing anything.
        if (!gk::dialog_load(id::About_Dialog)) break;
        gk::dialog_select(id::About_Dialog);
        gk::put_string(id::Fld_About_Program, t[0]);
        gk::put_string(id::Fld_About_Version, Tessera::trim(t[1]) + " " + Tessera::trim(t[2]));
        gk::dialog_show(id::About_Dialog, gk::Show_Mode::Modal);
        gk::dialog_unload(id::About_Dialog);
        break;
    }
    default: break;
    }
}

// Opens the window and returns only when it is closed, or at once if it cannot be opened. The
// caller's map stays smoothed afterwards, and a second opening smooths it again.
void Model3D_Main(Profile_Map& map, int loaded) {
    Ensure_Detector_Resources();
    auto& s = Model3D();
    gk::Window_Options o;
    const auto& t = Main_Link().program_title;
    o.title = Tessera::trim(t[0]) + " " + Tessera::trim(t[1]);
    o.width = 800, o.height = 600;
    o.menu = id::Model_Menu;
    // Five parts, numbered from 1 in the status calls: the view dialog writes the rotation to part
    // 3 and the elevation to part 4, and part 5 holds the fixed text below.
    o.status_parts = {45, 15, 15, 15, 10};
    s.window = gk::window_open_child(o);
    if (s.window < 0) return;
    gk::select_window(s.window);
    // Units from 0 to 1 make pointer positions fractions of the window, in keeping with the two
    // extents of 1.0 passed to Model_Drag.
    gk::set_user_units(s.window, 0, 0, 1, 1);
    gk::menu_enable(id::Render_Hidden_Lines, false);
    gk::menu_enable(id::Render_Phong, false);
    gk::status_text(5, "Model 3D");
    s.render_method = 4;
    gk::menu_check(id::Render_Gouraud, true);
    s.light_elevation = 45, s.light_rotation = 0, s.light_distance = 12;
    s.view_elevation = 22.5f, s.view_rotation = -45, s.view_distance = 20;
    s.scale_x = s.scale_y = s.scale_z = 1;
    // Eye and light must be derived from the reset angles before the first redraw, or it would use
    // the positions left from the previous opening.
    update_view();
    update_light();
    Model3D_LowPass(map);
    build(map, loaded);
    redraw();
    s.last_pointer = {0, 0};
    gk::message_enable(gk::Mouse_Down, true);
    gk::message_enable(gk::Mouse_Move, true);
    for (;;) {
        const gk::Message msg = gk::wait_message();
        // Handled ahead of the window test below, so an animation tick counts whatever window its
        // message names.
        if (msg.type == gk::Timer_Expired && msg.value1 == 1) {
            s.view_rotation = Animation_Step(s.view_rotation, s.rotation_step);
            update_view();
            redraw();
            continue;
        }
        if (msg.win != s.window) continue;
        if (msg.type == gk::Close_Request || (msg.type == gk::Menu_Select && msg.value1 == id::Exit_Model))
            break;
        switch (msg.type) {
        case gk::Menu_Select: Model3D_Command(map, loaded, msg.value1); break;
        case gk::Mouse_Down:
            // Button 1 starts a drag, and Mouse_Up is enabled only while one lasts. Values 4 and 5
            // are the wheel, which changes the distance of the eye and leaves the angles alone.
            if (msg.value1 == 1) {
                gk::message_enable(gk::Mouse_Up, true);
                s.dragging = true;
                s.last_pointer = {msg.x, msg.y};
            } else if (msg.value1 == 4 || msg.value1 == 5) {
                s.view_distance = Wheel_Distance(s.view_distance, msg.value1);
                update_view();
                redraw();
            }
            break;
        case gk::Mouse_Up:
            gk::message_enable(gk::Mouse_Up, false);
            s.dragging = false;
            break;
        case gk::Mouse_Move:
            if (s.dragging) {
                Model_Drag(s.view_rotation, s.view_elevation, float(s.last_pointer[0]), float(s.last_pointer[1]),
                           float(msg.x), float(msg.y), 1.0f, 1.0f);
                // The pointer is stored after each move, so the next drag step covers only the
                // distance since this one, not since the button went down.
                s.last_pointer = {msg.x, msg.y};
                update_view();
                redraw();
            }
            break;
        case gk::Resize: redraw(); break;
        default: break;
        }
    }
    // leaving ends the animation and releases the context with the window
    gk::timer_stop(1);
    gk::message_enable(gk::Timer_Expired, false);
    // The context is released while its window still exists, then the window is closed. Setting
    // the number to -1 makes a later redraw() skip the rendering.
    if (gk::gl::available()) gk::gl::release();
    gk::window_close(s.window);
    s.window = -1;
    gk::message_enable(gk::Mouse_Move, false);
    // Hands the selection back to window 0 if there is one, since the selected window has just
    // been closed.
    if (gk::window_exists(0)) gk::select_window(0);
}

} // namespace quintaro::detector::window
