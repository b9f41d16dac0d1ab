// The viewer's view state (orientation, pan, zoom, colours, light and material) and the frame: Draw_Scene
// sets the frame up through a frame device and draws the model's lists through its scene, in the fixed
// order, then lowers the change flags. The trackball turns mouse points into rotations.
#pragma once

#include <array>

#include "viewer/model.hpp"
#include "viewer/shapes.hpp"

namespace viewer {

struct View_State {
    Quaternion View_Quaternion{1, 0, 0, 0};
    Matrix4 View_Rotation = Identity_Matrix();
    Matrix4 Inverse_Rotation = Identity_Matrix();
    std::array<int, 2> View_Pan{0, 0};
    float View_Scale = 1;
    int Viewport_Width = 0, Viewport_Height = 0;
    Colour Clear_Colour{0.9f, 0.9f, 0.9f, 1};
    Colour Background_Colour{0, 0, 0, 1};
    Colour Material_Specular{1, 1, 1, 1};
    int Material_Shininess = 80;
    Colour Light_Ambient{0.05f, 0.05f, 0.05f, 1};
    Colour Light_Diffuse{0.9f, 0.9f, 0.9f, 1};
    Colour Light_Position{0, 0, 50, 0};
};

// What a frame sets before it draws: clear colour, material, the square viewport, the orthographic
// volume and light 0 (given while the model view is the identity, so the light follows the viewer).
struct Frame_Setup {
    Colour clear{}, specular{};
    int shininess = 0;
    std::array<int, 4> viewport{}; // x, y, width, height
    std::array<double, 6> ortho{}; // left, right, bottom, top, near, far
    Colour ambient{}, diffuse{}, light_position{};
};

// The window side of a frame: OpenGL applies the set-up and swaps; the recorder keeps it.
class Frame_Device {
public:
    virtual ~Frame_Device() = default;
    virtual void begin_frame(const Frame_Setup& setup) = 0;
    virtual void end_frame() = 0;
};

// Keeps the last set-up and counts frames; each frame starts the scene's immediate record afresh, so
// that replay(0) reads exactly what the last frame drew.
class Recording_Frame final : public Frame_Device {
public:
    explicit Recording_Frame(Recording_Scene& scene) : scene_(scene) {}
    void begin_frame(const Frame_Setup& setup) override;
    void end_frame() override { ++frames; }
    Frame_Setup last{};
    int frames = 0;

private:
    Recording_Scene& scene_;
};

Frame_Setup Frame_For(const View_State& view, const Viewer_Model& model);
void Draw_Scene(View_State& view, Viewer_Model& model, Frame_Device& device);

void Reset_Rotation(View_State& view);
// The orientation with its matrix and the inverse of its 3 x 3 block (a unit quaternion: the transpose).
void Set_View_Orientation(View_State& view, const Quaternion& q);
void Pan_View(View_State& view, int x0, int y0, int x1, int y1);
Vec3 Trackball_Point(int x, int y, int width, int height);
// Coincident points and points whose cross product vanishes (antipodal) give the identity: no NaN axis.
Quaternion Trackball_Rotation(const Vec3& p0, const Vec3& p1);
// One step of a rotating drag: the turn from p0 to p1 multiplied on the left of the orientation.
void Rotate_View(View_State& view, const Vec3& p0, const Vec3& p1);
// One step of a zooming drag: down the field shrinks the picture (a larger volume), up or level grows it.
void Zoom_View(View_State& view, int y, int last_y);

} // namespace viewer
