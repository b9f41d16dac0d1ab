// One frame of the scene and the mouse's turns, pans and zooms.
#include "viewer/view_state.hpp"

#include <algorithm>
#include <cmath>

namespace viewer {

// Turns the view state and the model into a frame's viewport, projection and light, then draws the
// model between the device's begin and end calls. The mouse functions draw nothing: they change
// the View_State they are given, and the next Draw_Scene shows the result. A rotation drag maps
// two window positions to trackball points, whose turn is multiplied into the stored quaternion.
void Recording_Frame::begin_frame(const Frame_Setup& setup) {
    last = setup;
    scene_.clear_immediate();
}

Frame_Setup Frame_For(const View_State& view, const Viewer_Model& model) {
    Frame_Setup f;
    f.clear = view.Clear_Colour;
    f.specular = view.Material_Specular;
    f.shininess = view.Material_Shininess;
    const int s = std::max(view.Viewport_Width, view.Viewport_Height);
    const int m = std::min(view.Viewport_Width, view.Viewport_Height);
    // The square of the larger side, corrected only vertically.
    f.viewport = {view.View_Pan[0], view.View_Pan[1] + (m - s) / 2, s, s};
    const double h = double(view.View_Scale) * model.View_Size;
    f.ortho = {-h, h, -h, h, -10 * h, 10 * h};
    f.ambient = view.Light_Ambient;
    f.diffuse = view.Light_Diffuse;
    f.light_position = view.Light_Position;
    return f;
}

void Draw_Scene(View_State& view, Viewer_Model& model, Frame_Device& device) {
    device.begin_frame(Frame_For(view, model));
    Scene& scene = model.scene();
    const Vec3 c = model.View_Centre;
    // Stays outside the push: with the three calls below, the net effect is a turn about
    // View_Centre that leaves that centre at the origin, the middle of the ortho volume.
    scene.translate(-c[0], -c[1], -c[2]);
    scene.push_matrix();
    scene.translate(c[0], c[1], c[2]);
    scene.mult_matrix(view.View_Rotation);
    scene.translate(-c[0], -c[1], -c[2]);
    if(!model.Molecule_Mode) {
        model.Draw_Cell();
        model.Draw_Axes();
    }
    model.Draw_Atoms();
    model.Draw_Bonds();
    model.Draw_Magnetic_Atoms();
    model.Draw_Polyhedra();
    scene.pop_matrix();
    device.end_frame();
    model.Lower_Flags();
}

void Reset_Rotation(View_State& view) {
    view.View_Rotation = Identity_Matrix();
    view.Inverse_Rotation = Identity_Matrix();
}

void Set_View_Orientation(View_State& view, const Quaternion& q) {
    view.View_Quaternion = q;
    view.View_Rotation = Quaternion_To_Matrix(q);
    Matrix4 inv = Identity_Matrix();
    for(int i = 0; i < 3; ++i)
        for(int j = 0; j < 3; ++j) inv[4 * j + i] = view.View_Rotation[4 * i + j];
    view.Inverse_Rotation = inv;
}

void Pan_View(View_State& view, int x0, int y0, int x1, int y1) {
    view.View_Pan[0] += x1 - x0;
    view.View_Pan[1] += y0 - y1; // window y runs down, GL y up
}

Vec3 Trackball_Point(int x, int y, int w, int h) {
    float px = x < 0 ? -1.0f : x > w ? 1.0f : w > 0 ? float(2 * x - w) / float(w) : 0.0f;
    float py = y < 0 ? 1.0f : y > h ? -1.0f : h > 0 ? float(h - 2 * y) / float(h) : 0.0f;
    const float d2 = px * px + py * py;
    float pz = 0;
    if(std::sqrt(d2) > 1) {
        const float d = std::sqrt(d2);
        px /= d;
        py /= d;
    } else {
        pz = std::sqrt(1 - d2);
    }
    return {px, py, pz};
}

Quaternion Trackball_Rotation(const Vec3& p0, const Vec3& p1) {
    const float d = Vector_Norm({p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]});
    // Written negated so that a NaN distance also gives the identity.
    if(!(d > 1e-8f)) return {1, 0, 0, 0};
    const Vec3 axis = Cross_Product(p0, p1);
    // Opposite points are far apart yet have no cross product, hence no axis to normalise.
    if(!(Vector_Norm(axis) > 1e-8f)) return {1, 0, 0, 0};
    const Vec3 a = Unit_Vector(axis);
    // Half the turn's angle in radians: d = 1 gives about 0.982, a turn of 112.5 degrees.
    const float t = 112.5f * d * 0.008726646f;
    const float s = std::sin(t);
    return {std::cos(t), s * a[0], s * a[1], s * a[2]};
}

void Rotate_View(View_State& view, const Vec3& p0, const Vec3& p1) {
    Set_View_Orientation(view, Quaternion_Product(Trackball_Rotation(p0, p1), view.View_Quaternion));
}

// A larger scale widens the ortho volume, so moving down the window shrinks the scene.
void Zoom_View(View_State& view, int y, int last_y) { view.View_Scale *= y > last_y ? 1.05f : 0.95f; }

} // namespace viewer
